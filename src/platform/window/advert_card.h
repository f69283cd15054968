#pragma once
// The local ad network's full-screen advert as the window shows it: an opaque card over the
// whole game with the advert's format, a count-down to its end and, once the advert may be
// closed, a close button. Closing a rewarded advert before its end forfeits the reward; the
// button says so. While the card is up the window's presses go to the card and nowhere else
// (the engine is covered, see Engine::setCovered).
//
// The layout is plain data (advertCardLayout), so it is tested without a window; AdvertCard
// draws it with its own small shader and the UI's font atlas.

#include <glm/glm.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/adsdk/ad_network.h"
#include "platform/ui/screen_rect.h"
#include "platform/window/font_atlas.h"
#include "platform/window/gl_program.h"
#include "platform/window/text_layout.h"

namespace rh {

class Engine;

struct AdvertCardLayout {
  ScreenRect card;   // the whole screen
  ScreenRect panel;  // the advert itself, in the middle
  ScreenRect titleLine;
  ScreenRect countdownLine;
  ScreenRect hintLine;
  ScreenRect closeButton;  // empty (zero size) while the advert cannot be closed
  std::string title;       // "REWARDED ADVERT", "ADVERT", "APP OPEN ADVERT"
  std::string countdown;   // whole seconds left ("5", "4", ...), "" once played to its end
  std::string hint;        // what watching (or closing) gets the player
  std::string closeLabel;  // "" while there is no close button
  int titleSize = 0;       // text heights in pixels
  int countdownSize = 0;
  int hintSize = 0;
  int closeSize = 0;
};

// Fills `out` for `ad` on a screen of `size` pixels (origin bottom-left). Reuses the strings'
// storage, so redrawing a card each frame does not allocate.
void advertCardLayout(const ShownAd& ad, glm::vec2 size, AdvertCardLayout& out);

class AdvertCard {
 public:
  static constexpr glm::vec4 kBackground{0.05f, 0.06f, 0.08f, 1.0f};
  static constexpr glm::vec4 kPanel{0.16f, 0.2f, 0.3f, 1.0f};
  static constexpr glm::vec4 kCloseButton{0.75f, 0.2f, 0.18f, 1.0f};
  static constexpr glm::vec4 kText{1.0f, 1.0f, 1.0f, 1.0f};

  AdvertCard() = default;
  ~AdvertCard();
  AdvertCard(const AdvertCard&) = delete;
  AdvertCard& operator=(const AdvertCard&) = delete;

  bool init(const char* shaderHeader, std::string& error);

  // The advert on screen in `engine`, if any (without installing a network).
  static std::optional<ShownAd> shownAdvert(Engine& engine);
  // Lays the card out for this frame; false (nothing to draw) when no advert is on screen.
  bool prepare(Engine& engine, FontAtlas& fonts, glm::ivec2 size);
  // Draws the prepared card over the bound framebuffer.
  void submit(const FontAtlas& fonts, glm::ivec2 size);
  bool showing() const { return showing_; }
  const AdvertCardLayout& layout() const { return layout_; }

  // A press at a screen position while the card is up: on the close button it closes the
  // advert (true); anywhere else on the advert it is a click on the advert. Nothing gets
  // through to the game either way.
  bool press(Engine& engine, glm::vec2 screenPoint, glm::ivec2 size);

 private:
  struct Vertex {
    glm::vec2 position;
    glm::vec2 uv;
    glm::vec4 colour;
    float alphaOnly;
  };
  void addQuad(const ScreenRect& r, glm::vec2 uvMin, glm::vec2 uvMax, glm::vec4 colour,
               float alphaOnly);
  void addText(FontAtlas& fonts, const std::string& text, const ScreenRect& rect, int pixelSize);

  GlProgram program_;
  GLint screenSize_ = -1, texture_ = -1;
  GLuint vao_ = 0, vertexBuffer_ = 0, atlasTexture_ = 0, whiteTexture_ = 0;
  bool showing_ = false;
  bool atlasStale_ = true;  // the card's text changed: its glyphs go up again
  AdvertCardLayout layout_;
  // The texts the atlas was last uploaded for.
  std::string uploadedCountdown_, uploadedClose_, uploadedHint_;
  std::vector<Vertex> solids_;
  std::vector<Vertex> glyphs_;
  TextLayout textLayout_;
  std::vector<char32_t> codePoints_;
  std::vector<GlyphQuad> glyphQuads_;
};

}  // namespace rh
