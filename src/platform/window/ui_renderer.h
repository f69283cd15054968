#pragma once
// Draws the engine's UI over the 3D picture, in the order of UiDrawList (so what is on top is
// what the pointer hits): images with their sprite, colour and fill, raw images through their
// UV window, and text from the glyph atlas. Every graphic's colour already carries the alpha
// of its canvas groups. Consecutive items on the same texture share one draw call; plain-coloured
// images are drawn from the glyph atlas's white block, so they share the texts' draws, and large
// ones without a texture read (and the opaque ones without blending): on a software renderer
// the cheapest pixels.
//
// What an opaque image covers is not drawn: an image or raw image that lies wholly under a
// large opaque image (alpha 1, a texture with no see-through texel, not a partial fill) drawn
// later is skipped, and everything under one that covers the whole screen, the 3D world
// included (coversScreen()). Texts are skipped only under a whole-screen cover, since their
// glyphs may spill out of their rect.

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
  int hidden = 0;  // under an opaque image: not drawn
  int faded = 0;   // folded into the world's copy: not drawn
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
  // Lays the UI of a `size` pixels screen out into vertices (on the processor; glyphs new to
  // the atlas are rasterised).
  void prepare(Engine& engine, glm::ivec2 size);
  // Draws the prepared UI over the bound framebuffer of `size` pixels (the Screen's size).
  void submit(glm::ivec2 size);
  void render(Engine& engine, glm::ivec2 size) {
    prepare(engine, size);
    submit(size);
  }
  const UiRenderStats& stats() const { return stats_; }
  // A digest of the prepared UI (every vertex and draw): equal digests draw equal pictures.
  uint64_t fingerprint() const;
  // The prepared UI has an opaque image over the whole screen: nothing under it shows.
  bool coversScreen() const { return coversScreen_; }
  // Lets the first see-through plain image over the whole screen (the dimming behind a dialog)
  // be folded into the copy of the world's picture instead of drawn: fade() then gives its
  // colour and alpha, the world is copied mixed towards it, and what the UI draws before it is
  // drawn in the colours the dimming would have given it. Worth it where every pixel is dear.
  void setFadeIntoWorld(bool allowed) { fadeAllowed_ = allowed; }
  // The dimming the world's copy must apply this frame (alpha 0: none).
  glm::vec4 fade() const { return fade_; }
  // The largest opaque image of the prepared UI (min x, min y, max x, max y in pixels; empty
  // when there is none): whatever is drawn under it before the UI never shows.
  glm::vec4 largestCover() const;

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
  void addPlainImage(const UiDrawItem& item, const Image& image, glm::vec4 colour);
  // The batch a plain image of rect `r` and `colour` goes in.
  GLuint plainBatch(const ScreenRect& r, glm::vec4 colour) const;
  void addRawImage(const UiDrawItem& item, const RawImage& raw, glm::vec4 colour);
  void addText(const UiDrawItem& item, const Text& text, glm::vec4 colour);
  // uvMin / uvMax are the texture coordinates at the rect's bottom-left and top-right corners.
  void addQuad(GLuint texture, const ScreenRect& r, glm::vec2 uvMin, glm::vec2 uvMax,
               glm::vec4 colour, float alphaOnly);
  void addTriangle(GLuint texture, const Vertex& a, const Vertex& b, const Vertex& c);
  void useTexture(GLuint texture);
  // Marks in hidden_ the items an opaque image drawn later covers.
  void findHidden(glm::ivec2 size);
  // The item folded into the world's copy (see setFadeIntoWorld), or the item count for none.
  size_t findFade(glm::ivec2 size);
  bool isOpaqueCover(const UiDrawItem& item) const;
  // A plain image (no art, or a one-texel texture): its colour as drawn.
  bool plainColour(const UiDrawItem& item, glm::vec4& colour) const;
  void uploadAtlas();
  // Text names a font of its own: only the default fonts exist, which is said once per name.
  void noteFontName(const std::string& name);

  GpuTextureCache& textures_;
  FontAtlas& fonts_;
  GlProgram program_;
  GlProgram plainProgram_;  // plain colour: no texture (blended or not)
  GLint screenSize_ = -1, texture_ = -1, plainScreenSize_ = -1;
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
  static constexpr int kMaxCovers = 8;  // the large opaque images looked at, topmost first
  std::vector<uint8_t> hidden_;         // parallel to the draw list's items
  ScreenRect covers_[kMaxCovers];
  int coverCount_ = 0;
  float leastCoverArea_ = 0.0f;  // pixels: smaller images are neither covers nor drawn alone
  bool coversScreen_ = false;
  size_t screenCover_ = 0;        // the item covering the screen, when one does
  bool clearsWithCover_ = false;  // that item is plain: the screen is cleared to its colour
  glm::vec4 coverColour_{0.0f};
  bool fadeAllowed_ = false;
  glm::vec4 fade_{0.0f};
  std::vector<std::string> unknownFonts_;
  UiRenderStats stats_;
};

}  // namespace rh
