/*
 * Draws a full-screen advert card with OpenGL and handles presses on it. Each frame prepare must
 * come first: it asks the ad network for the shown advert, lays the card out and fills two vertex
 * lists, solid quads and glyph quads. Then submit uploads both lists, and the font atlas when it
 * is stale, and draws them. press works out the same layout again from the advert's present state,
 * so the areas it tests follow the same rules as those drawn. init must have succeeded before
 * anything is submitted.
 */
#include "platform/window/advert_card.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>

#include "platform/engine/engine.h"

namespace rh {
namespace {

// Positions are pixels counted from the bottom left. On a screen 1000 wide, x 250 becomes 250 /
// 1000 * 2 - 1 = -0.5 in clip space.
const char* kVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColour;
layout(location = 3) in float aAlphaOnly;
uniform vec2 uScreenSize;
out vec2 vUv;
out vec4 vColour;
out float vAlphaOnly;
void main() {
  vUv = aUv;
  vColour = aColour;
  vAlphaOnly = aAlphaOnly;
  gl_Position = vec4(aPosition / uScreenSize * 2.0 - 1.0, 0.0, 1.0);
}
)";

// One program serves both lists. For glyphs the red channel is coverage that scales the alpha;
// solid quads multiply by the texel, which is white and so leaves their colour as it is.
const char* kFragment = R"(
in vec2 vUv;
in vec4 vColour;
in float vAlphaOnly;
uniform sampler2D uTexture;
out vec4 fragColour;
void main() {
  vec4 t = texture(uTexture, vUv);
  fragColour = vAlphaOnly > 0.5 ? vec4(vColour.rgb, vColour.a * t.r) : vColour * t;
}
)";

// With a buffer bound, glVertexAttribPointer reads its pointer argument as a byte offset into that
// buffer.
const void* offset(size_t bytes) {
  return reinterpret_cast<const void*>(bytes);
}

const char* titleFor(AdFormat format) {
  switch (format) {
    case AdFormat::Rewarded:
      return "REWARDED ADVERT";
    case AdFormat::AppOpen:
      return "APP OPEN ADVERT";
    default:
      return "ADVERT";
  }
}

// Never less than 1, so a tiny window cannot ask for a font size of 0.
int pixels(float value) {
  return std::max(1, static_cast<int>(std::lround(value)));
}

}  // namespace

// Depends on nothing but its arguments and rewrites every field of `out`, so one layout object can
// be reused. y grows upwards: at 1000 x 500 the panel starts at (150, 90), is 700 x 300, and its
// title line sits at y 90 + 234 = 324.
void advertCardLayout(const ShownAd& ad, glm::vec2 size, AdvertCardLayout& out) {
  const float w = size.x, h = size.y;
  out.card = {0.0f, 0.0f, w, h};
  out.panel = {w * 0.15f, h * 0.18f, w * 0.7f, h * 0.6f};
  const ScreenRect& p = out.panel;
  out.titleLine = {p.x, p.y + p.height * 0.78f, p.width, p.height * 0.18f};
  out.countdownLine = {p.x, p.y + p.height * 0.3f, p.width, p.height * 0.44f};
  out.hintLine = {p.x, p.y + p.height * 0.06f, p.width, p.height * 0.18f};
  out.titleSize = pixels(h * 0.07f);
  out.countdownSize = pixels(h * 0.2f);
  out.hintSize = pixels(h * 0.045f);
  out.closeSize = pixels(h * 0.045f);

  out.title.assign(titleFor(ad.format));
  const bool rewarded = ad.format == AdFormat::Rewarded;
  // An earned reward counts as played out even with seconds left, which blanks the countdown and
  // drops the warning from the close label.
  const bool playedOut = ad.rewardEarned || ad.secondsLeft <= 0.0;
  if (playedOut) {
    out.countdown.clear();
  } else {
    char digits[16];
    // Rounded up, so 0.2 seconds left still reads 1; a 0 is not shown because the countdown is
    // blank by then.
    const int seconds = static_cast<int>(std::ceil(ad.secondsLeft));
    const auto end = std::to_chars(digits, digits + sizeof digits, seconds).ptr;
    out.countdown.assign(digits, static_cast<size_t>(end - digits));
  }
  if (rewarded) {
    out.hint.assign(playedOut ? "REWARD EARNED" : "WATCH TO THE END FOR YOUR REWARD");
  } else {
    out.hint.assign("THE GAME GOES ON AFTER THE ADVERT");
  }
  if (ad.closeable) {
    out.closeLabel.assign(rewarded && !playedOut ? "CLOSE - NO REWARD" : "CLOSE");
    // Puts the button in the top right corner: at 1000 x 500 it is 360 x 50 with a margin of 15,
    // starting at (625, 435).
    const float bw = w * 0.36f, bh = h * 0.1f, margin = h * 0.03f;
    out.closeButton = {w - bw - margin, h - bh - margin, bw, bh};
  } else {
    out.closeLabel.clear();
    // Wipes the button of an earlier layout, so addQuad finds an empty rectangle and skips it.
    out.closeButton = {};
  }
}

// Needs the GL context current if init made anything; handles that are still zero are passed over.
AdvertCard::~AdvertCard() {
  if (vao_) glDeleteVertexArrays(1, &vao_);
  if (vertexBuffer_) glDeleteBuffers(1, &vertexBuffer_);
  if (atlasTexture_) glDeleteTextures(1, &atlasTexture_);
  if (whiteTexture_) glDeleteTextures(1, &whiteTexture_);
}

// Needs a current GL context. A shader failure returns before any buffer or texture is made.
bool AdvertCard::init(const char* header, std::string& error) {
  if (!program_.build("advert card shader", header, kVertex, kFragment, error)) return false;
  screenSize_ = program_.uniform("uScreenSize");
  texture_ = program_.uniform("uTexture");
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vertexBuffer_);
  // The vertex array records the buffer bound at each glVertexAttribPointer call, so both are
  // bound first. The attribute numbers must match the locations in the vertex shader.
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                        offset(offsetof(Vertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), offset(offsetof(Vertex, uv)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), offset(offsetof(Vertex, colour)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                        offset(offsetof(Vertex, alphaOnly)));
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);

  const uint8_t white[4] = {255, 255, 255, 255};
  glGenTextures(1, &whiteTexture_);
  glBindTexture(GL_TEXTURE_2D, whiteTexture_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  // The default minifying filter expects mipmaps; without this setting the single-level texture
  // would be incomplete and not sample as white.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

  glGenTextures(1, &atlasTexture_);
  glBindTexture(GL_TEXTURE_2D, atlasTexture_);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindTexture(GL_TEXTURE_2D, 0);

  // Six vertices per quad: room for 8 solid quads and 128 glyphs before a list has to grow.
  solids_.reserve(6 * 8);
  glyphs_.reserve(6 * 128);
  codePoints_.reserve(64);
  glyphQuads_.reserve(64);
  for (std::string* s : {&layout_.title, &layout_.countdown, &layout_.hint, &layout_.closeLabel,
                         &uploadedCountdown_, &uploadedClose_, &uploadedHint_}) {
    s->reserve(96);
  }
  return true;
}

std::optional<ShownAd> AdvertCard::shownAdvert(Engine& engine) {
  const AdNetwork* network = engine.findService<AdNetwork>();
  return network ? network->shownAd() : std::nullopt;
}

void AdvertCard::addQuad(const ScreenRect& r, glm::vec2 uvMin, glm::vec2 uvMax, glm::vec4 colour,
                         float alphaOnly) {
  if (r.width <= 0.0f || r.height <= 0.0f) return;
  std::vector<Vertex>& out = alphaOnly > 0.5f ? glyphs_ : solids_;
  const Vertex bl{{r.x, r.y}, uvMin, colour, alphaOnly};
  const Vertex br{{r.x + r.width, r.y}, {uvMax.x, uvMin.y}, colour, alphaOnly};
  const Vertex tr{{r.x + r.width, r.y + r.height}, uvMax, colour, alphaOnly};
  const Vertex tl{{r.x, r.y + r.height}, {uvMin.x, uvMax.y}, colour, alphaOnly};
  // Two triangles that share the diagonal from bottom left to top right, with no index buffer.
  out.insert(out.end(), {bl, br, tr, bl, tr, tl});
}

void AdvertCard::addText(FontAtlas& fonts, const std::string& text, const ScreenRect& rect,
                         int pixelSize) {
  if (text.empty()) return;
  codePoints_.clear();
  for (char c : text) codePoints_.push_back(static_cast<unsigned char>(c));  // the card is ASCII
  glyphQuads_.clear();
  textLayout_.layout(fonts, codePoints_, rect, pixelSize, TextAlignment::MiddleCenter, glyphQuads_);
  // v1 goes in as the lower edge's coordinate and v0 as the upper's, because addQuad gives uvMin
  // to the bottom of the quad.
  for (const GlyphQuad& q : glyphQuads_) addQuad(q.rect, {q.u0, q.v1}, {q.u1, q.v0}, kText, 1.0f);
}

bool AdvertCard::prepare(Engine& engine, FontAtlas& fonts, glm::ivec2 size) {
  const std::optional<ShownAd> ad = shownAdvert(engine);
  showing_ = ad.has_value();
  // Cleared before the early return too, so no quads of a closed advert linger.
  solids_.clear();
  glyphs_.clear();
  if (!showing_) return false;
  advertCardLayout(*ad, glm::vec2(size), layout_);
  // Order matters: there is no depth test, so later quads cover earlier ones.
  addQuad(layout_.card, {0, 0}, {1, 1}, kBackground, 0.0f);
  addQuad(layout_.panel, {0, 0}, {1, 1}, kPanel, 0.0f);
  addQuad(layout_.closeButton, {0, 0}, {1, 1}, kCloseButton, 0.0f);
  addText(fonts, layout_.title, layout_.titleLine, layout_.titleSize);
  addText(fonts, layout_.countdown, layout_.countdownLine, layout_.countdownSize);
  addText(fonts, layout_.hint, layout_.hintLine, layout_.hintSize);
  addText(fonts, layout_.closeLabel, layout_.closeButton, layout_.closeSize);
  // A changed text may have drawn new glyphs into the atlas: it goes up again then.
  if (uploadedCountdown_ != layout_.countdown || uploadedClose_ != layout_.closeLabel ||
      uploadedHint_ != layout_.hint) {
    uploadedCountdown_.assign(layout_.countdown);
    uploadedClose_.assign(layout_.closeLabel);
    uploadedHint_.assign(layout_.hint);
    atlasStale_ = true;
  }
  return true;
}

void AdvertCard::submit(const FontAtlas& fonts, glm::ivec2 size) {
  if (!showing_) {
    atlasStale_ = true;  // the next card uploads the atlas afresh
    return;
  }
  if (atlasStale_) {
    glBindTexture(GL_TEXTURE_2D, atlasTexture_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, FontAtlas::kSize, FontAtlas::kSize, 0, GL_RED,
                 GL_UNSIGNED_BYTE, fonts.pixels());
    atlasStale_ = false;
  }
  const size_t count = solids_.size() + glyphs_.size();
  glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
  // Allocates fresh storage without data, so the driver need not wait for draws still reading the
  // old one. Solids go in first and glyphs straight behind, which the start vertex of the second
  // draw relies on.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(count * sizeof(Vertex)), nullptr,
               GL_STREAM_DRAW);
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(solids_.size() * sizeof(Vertex)),
                  solids_.data());
  glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(solids_.size() * sizeof(Vertex)),
                  static_cast<GLsizeiptr>(glyphs_.size() * sizeof(Vertex)), glyphs_.data());

  glViewport(0, 0, size.x, size.y);
  // Depth test and culling stay off after this call, while blending is switched off again at the
  // end.
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Alpha has its own factors so that an opaque target stays opaque: source alpha 0.5 over 1 gives
  // 0.5 + 0.5 = 1, where SRC_ALPHA would give 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  program_.use();
  glUniform2f(screenSize_, static_cast<float>(size.x), static_cast<float>(size.y));
  glUniform1i(texture_, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(vao_);
  glBindTexture(GL_TEXTURE_2D, whiteTexture_);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(solids_.size()));
  glBindTexture(GL_TEXTURE_2D, atlasTexture_);
  glDrawArrays(GL_TRIANGLES, static_cast<GLint>(solids_.size()),
               static_cast<GLsizei>(glyphs_.size()));
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glDisable(GL_BLEND);
}

// Takes the point in the layout's own pixels, from the bottom left. The result is that of
// closeShownAd; a press on the panel is passed on as a click but still returns false.
bool AdvertCard::press(Engine& engine, glm::vec2 screenPoint, glm::ivec2 size) {
  AdNetwork* network = engine.findService<AdNetwork>();
  const std::optional<ShownAd> ad = network ? network->shownAd() : std::nullopt;
  if (!ad) return false;
  advertCardLayout(*ad, glm::vec2(size), layout_);
  if (layout_.closeButton.contains(screenPoint)) return network->closeShownAd();
  if (layout_.panel.contains(screenPoint)) network->clickShownAd();
  return false;
}

}  // namespace rh
