#pragma once
// Draws the engine's UI over the 3D picture, in the order of UiDrawList (so what is on top is
// what the pointer hits): images with their sprite, colour and fill, raw images through their
// UV window, and text from the glyph atlas. Every graphic's colour already carries the alpha
// of its canvas groups. Consecutive items on the same texture share one draw call.

#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "platform/ui/ui_draw_list.h"
#include "platform/window/font_atlas.h"
#include "platform/window/gl_program.h"
#include "platform/window/gpu_texture_cache.h"
#include "platform/window/text_layout.h"

namespace rh {

class Engine;
class Image;
class RawImage;
class Text;

struct UiRenderStats {
  int items = 0;
  int drawCalls = 0;
  int glyphs = 0;
};

class UiRenderer {
 public:
  // How much darker a graphic is drawn while its button is held down.
  static constexpr float kPressedShade = 0.78f;

  UiRenderer(GpuTextureCache& textures, FontAtlas& fonts);
  ~UiRenderer();
  UiRenderer(const UiRenderer&) = delete;
  UiRenderer& operator=(const UiRenderer&) = delete;

  bool init(const char* shaderHeader, std::string& error);
  // Lays the UI out into vertices (on the processor; glyphs new to the atlas are rasterised).
  void prepare(Engine& engine);
  // Draws the prepared UI over the bound framebuffer of `size` pixels (the Screen's size).
  void submit(glm::ivec2 size);
  void render(Engine& engine, glm::ivec2 size) {
    prepare(engine);
    submit(size);
  }
  const UiRenderStats& stats() const { return stats_; }

 private:
  struct Vertex {
    glm::vec2 position;
    glm::vec2 uv;
    glm::vec4 colour;
    float alphaOnly;  // 1: the texture's red channel is coverage (glyph atlas)
  };
  struct Batch {
    GLuint texture;
    GLsizei first;
    GLsizei count;
  };

  void addImage(const UiDrawItem& item, const Image& image, glm::vec4 colour);
  void addRawImage(const UiDrawItem& item, const RawImage& raw, glm::vec4 colour);
  void addText(const UiDrawItem& item, const Text& text, glm::vec4 colour);
  // uvMin / uvMax are the texture coordinates at the rect's bottom-left and top-right corners.
  void addQuad(GLuint texture, const ScreenRect& r, glm::vec2 uvMin, glm::vec2 uvMax,
               glm::vec4 colour, float alphaOnly);
  void addTriangle(GLuint texture, const Vertex& a, const Vertex& b, const Vertex& c);
  void useTexture(GLuint texture);
  void uploadAtlas();
  // Text names a font of its own: only the default fonts exist, which is said once per name.
  void noteFontName(const std::string& name);

  GpuTextureCache& textures_;
  FontAtlas& fonts_;
  GlProgram program_;
  GLint screenSize_ = -1, texture_ = -1;
  GLuint vao_ = 0, vertexBuffer_ = 0, atlasTexture_ = 0, clampSampler_ = 0;
  size_t vertexCapacity_ = 0;
  bool atlasAllocated_ = false;

  // Reused every frame.
  UiDrawList drawList_;
  TextLayout layout_;
  std::vector<char32_t> codePoints_;
  std::vector<GlyphQuad> glyphQuads_;
  std::vector<Vertex> vertices_;
  std::vector<Batch> batches_;
  std::vector<std::string> unknownFonts_;
  UiRenderStats stats_;
};

}  // namespace rh
