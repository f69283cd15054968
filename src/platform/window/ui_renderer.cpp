#include "platform/window/ui_renderer.h"

#include <cmath>
#include <cstddef>

#include "platform/assets/texture.h"
#include "platform/engine/engine.h"
#include "platform/log/log.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/raw_image.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_rect.h"
#include "platform/window/frame_digest.h"
#include "platform/window/ui_geometry.h"

namespace rh {
namespace {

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

// Plain colour: no texture to read. Opaque (nothing to blend with), these are the cheapest
// pixels a software renderer can draw; blended, still a fraction of a textured pixel's cost.
const char* kPlainFragment = R"(
in vec4 vColour;
out vec4 fragColour;
void main() { fragColour = vColour; }
)";

// The batch "textures" of large plain-coloured images, opaque and see-through (no texture is
// bound for them, and no texture is ever given these names).
constexpr GLuint kOpaquePlain = 0;
constexpr GLuint kBlendedPlain = ~0u;

const void* offset(size_t bytes) {
  return reinterpret_cast<const void*>(bytes);
}

// Covers smaller than this share of the screen are not worth testing every item against, nor
// plain images worth a draw of their own.
constexpr float kLeastCoverShare = 0.05f;
// Textures up to this many texels are read for a see-through texel; bigger ones count as
// see-through.
constexpr int kMostTexelsScanned = 256;

bool inside(const ScreenRect& r, const ScreenRect& cover) {
  return r.x >= cover.x && r.y >= cover.y && r.x + r.width <= cover.x + cover.width &&
         r.y + r.height <= cover.y + cover.height;
}

bool opaqueTexture(const Texture* t) {
  if (!t) return true;  // drawn with the white texel
  if (t->width * t->height > kMostTexelsScanned) return false;
  for (size_t a = 3; a < t->rgba.size(); a += 4) {
    if (t->rgba[a] != 255) return false;
  }
  return true;
}

// Texture coordinates of a region given bottom-up (x, y, width, height in 0..1), for pixel rows
// stored top down.
void regionUv(const glm::vec4& region, glm::vec2& uvMin, glm::vec2& uvMax) {
  uvMin = {region.x, 1.0f - region.y};
  uvMax = {region.x + region.z, 1.0f - (region.y + region.w)};
}

}  // namespace

UiRenderer::UiRenderer(GpuTextureCache& textures, FontAtlas& fonts)
    : textures_(textures), fonts_(fonts) {}

UiRenderer::~UiRenderer() {
  if (vao_) glDeleteVertexArrays(1, &vao_);
  if (vertexBuffer_) glDeleteBuffers(1, &vertexBuffer_);
  if (atlasTexture_) glDeleteTextures(1, &atlasTexture_);
  if (clampSampler_) glDeleteSamplers(1, &clampSampler_);
}

bool UiRenderer::init(const char* header, std::string& error) {
  if (!program_.build("UI shader", header, kVertex, kFragment, error)) return false;
  screenSize_ = program_.uniform("uScreenSize");
  texture_ = program_.uniform("uTexture");
  if (!plainProgram_.build("UI plain shader", header, kVertex, kPlainFragment, error)) {
    return false;
  }
  plainScreenSize_ = plainProgram_.uniform("uScreenSize");
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vertexBuffer_);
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

  // UI images must not wrap: a texture that also tiles on meshes (repeat) would bleed its
  // opposite edge into an image's border.
  glGenSamplers(1, &clampSampler_);
  glSamplerParameteri(clampSampler_, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glSamplerParameteri(clampSampler_, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glSamplerParameteri(clampSampler_, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glSamplerParameteri(clampSampler_, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

  glGenTextures(1, &atlasTexture_);
  glBindTexture(GL_TEXTURE_2D, atlasTexture_);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

  vertices_.reserve(6 * 2048);
  batches_.reserve(128);
  glyphQuads_.reserve(1024);
  codePoints_.reserve(256);
  return true;
}

void UiRenderer::useTexture(GLuint texture) {
  const GLsizei at = static_cast<GLsizei>(vertices_.size());
  if (batches_.empty() || batches_.back().texture != texture) batches_.push_back({texture, at, 0});
}

void UiRenderer::addTriangle(GLuint texture, const Vertex& a, const Vertex& b, const Vertex& c) {
  useTexture(texture);
  vertices_.push_back(a);
  vertices_.push_back(b);
  vertices_.push_back(c);
  batches_.back().count += 3;
}

void UiRenderer::addQuad(GLuint texture, const ScreenRect& r, glm::vec2 uvMin, glm::vec2 uvMax,
                         glm::vec4 colour, float alphaOnly) {
  if (r.width <= 0.0f || r.height <= 0.0f || colour.a <= 0.0f) return;
  const Vertex bl{{r.x, r.y}, uvMin, colour, alphaOnly};
  const Vertex br{{r.x + r.width, r.y}, {uvMax.x, uvMin.y}, colour, alphaOnly};
  const Vertex tr{{r.x + r.width, r.y + r.height}, uvMax, colour, alphaOnly};
  const Vertex tl{{r.x, r.y + r.height}, {uvMin.x, uvMax.y}, colour, alphaOnly};
  addTriangle(texture, bl, br, tr);
  addTriangle(texture, bl, tr, tl);
}

void UiRenderer::addImage(const UiDrawItem& item, const Image& image, glm::vec4 colour) {
  const Sprite* sprite = image.sprite.get();
  const Texture* art = sprite ? sprite->texture.get() : nullptr;
  // A one-texel texture (a sprite without art) is a plain colour: drawn from the atlas's white
  // block, in the same draw as the texts and plain images around it.
  if (!art || (art->width == 1 && art->height == 1 && art->rgba.size() == 4)) {
    if (art) colour *= glm::vec4(art->rgba[0], art->rgba[1], art->rgba[2], art->rgba[3]) / 255.0f;
    addPlainImage(item, image, colour);
    return;
  }
  const GLuint texture = textures_.get(sprite->texture);
  glm::vec4 region = sprite->rect;
  const ScreenRect& full = item.rect;
  if (image.imageType == ImageType::Filled && image.fillMethod == FillMethod::Radial360) {
    std::array<glm::vec2, 6> outline;
    const int n = radialFillOutline(full, image.fillAmount(), outline);
    if (n < 2 || colour.a <= 0.0f) return;
    glm::vec2 uvMin, uvMax;
    regionUv(region, uvMin, uvMax);
    auto vertexAt = [&](glm::vec2 p) {
      const glm::vec2 t((p.x - full.x) / full.width, (p.y - full.y) / full.height);
      return Vertex{p, uvMin + (uvMax - uvMin) * t, colour, 0.0f};
    };
    const Vertex centre = vertexAt(full.centre());
    for (int i = 0; i + 1 < n; ++i) {
      addTriangle(texture, centre, vertexAt(outline[i]), vertexAt(outline[i + 1]));
    }
    return;
  }
  const ScreenRect r = image.filledRect(full);
  // A linear fill shows the matching part of the sprite rather than squashing all of it.
  if (full.width > 0.0f) region.z *= r.width / full.width;
  if (full.height > 0.0f) region.w *= r.height / full.height;
  glm::vec2 uvMin, uvMax;
  regionUv(region, uvMin, uvMax);
  addQuad(texture, r, uvMin, uvMax, colour, 0.0f);
}

void UiRenderer::addPlainImage(const UiDrawItem& item, const Image& image, glm::vec4 colour) {
  const glm::vec2 white(FontAtlas::whiteTexel());
  const ScreenRect& full = item.rect;
  if (image.imageType == ImageType::Filled && image.fillMethod == FillMethod::Radial360) {
    std::array<glm::vec2, 6> outline;
    const int n = radialFillOutline(full, image.fillAmount(), outline);
    if (n < 2 || colour.a <= 0.0f) return;
    const Vertex centre{full.centre(), white, colour, 1.0f};
    const GLuint texture = plainBatch(full, colour);
    for (int i = 0; i + 1 < n; ++i) {
      addTriangle(texture, centre, {outline[i], white, colour, 1.0f},
                  {outline[i + 1], white, colour, 1.0f});
    }
    return;
  }
  const ScreenRect r = image.filledRect(full);
  addQuad(plainBatch(r, colour), r, white, white, colour, 1.0f);
}

GLuint UiRenderer::plainBatch(const ScreenRect& r, glm::vec4 colour) const {
  // Large ones (panels, backdrops, the dimming behind a dialog) are drawn without a texture
  // read, each run in a draw of its own; small ones (buttons) stay in the atlas's draws with
  // the texts around them.
  if (r.width * r.height < leastCoverArea_) return atlasTexture_;
  return colour.a >= 1.0f ? kOpaquePlain : kBlendedPlain;
}

void UiRenderer::addRawImage(const UiDrawItem& item, const RawImage& raw, glm::vec4 colour) {
  glm::vec2 uvMin, uvMax;
  regionUv(raw.uvRect, uvMin, uvMax);
  addQuad(textures_.get(raw.texture), item.rect, uvMin, uvMax, colour, 0.0f);
}

void UiRenderer::addText(const UiDrawItem& item, const Text& text, glm::vec4 colour) {
  if (text.text.empty() || colour.a <= 0.0f) return;
  if (!text.fontName.empty()) noteFontName(text.fontName);
  codePoints_.clear();
  text.codePoints(codePoints_);
  // Font sizes are in the element's layout units, like its rect.
  const float unitScale = std::abs(uiFrameOf(text.object()).unitScale.y);
  const int pixelSize =
      static_cast<int>(std::lround(static_cast<float>(text.fontSize) * unitScale));
  if (pixelSize <= 0) return;
  glyphQuads_.clear();
  layout_.layout(fonts_, codePoints_, item.rect, pixelSize, text.alignment, glyphQuads_);
  for (const GlyphQuad& q : glyphQuads_) {
    addQuad(atlasTexture_, q.rect, {q.u0, q.v1}, {q.u1, q.v0}, colour, 1.0f);
  }
  stats_.glyphs += static_cast<int>(glyphQuads_.size());
}

void UiRenderer::noteFontName(const std::string& name) {
  for (const std::string& said : unknownFonts_) {
    if (said == name) return;
  }
  unknownFonts_.push_back(name);
  Log::info("Text: font \"" + name + "\" is not available; drawing with the default fonts");
}

void UiRenderer::uploadAtlas() {
  int first = 0, end = 0;
  glBindTexture(GL_TEXTURE_2D, atlasTexture_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  if (!atlasAllocated_) {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, FontAtlas::kSize, FontAtlas::kSize, 0, GL_RED,
                 GL_UNSIGNED_BYTE, fonts_.pixels());
    atlasAllocated_ = true;
    fonts_.takeDirtyRows(first, end);
    return;
  }
  if (!fonts_.takeDirtyRows(first, end)) return;
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, first, FontAtlas::kSize, end - first, GL_RED,
                  GL_UNSIGNED_BYTE,
                  fonts_.pixels() + static_cast<size_t>(first) * FontAtlas::kSize);
}

bool UiRenderer::plainColour(const UiDrawItem& item, glm::vec4& colour) const {
  const auto* image = dynamic_cast<const Image*>(item.graphic);
  if (!image || image->imageType != ImageType::Simple) return false;
  const Sprite* sprite = image->sprite.get();
  const Texture* art = sprite ? sprite->texture.get() : nullptr;
  if (art && !(art->width == 1 && art->height == 1 && art->rgba.size() == 4)) return false;
  colour = item.colour;
  if (art) colour *= glm::vec4(art->rgba[0], art->rgba[1], art->rgba[2], art->rgba[3]) / 255.0f;
  return true;
}

bool UiRenderer::isOpaqueCover(const UiDrawItem& item) const {
  const auto* image = dynamic_cast<const Image*>(item.graphic);
  if (!image || item.colour.a < 1.0f || image->imageType != ImageType::Simple) return false;
  const Sprite* sprite = image->sprite.get();
  return opaqueTexture(sprite ? sprite->texture.get() : nullptr);
}

void UiRenderer::findHidden(glm::ivec2 size) {
  const std::vector<UiDrawItem>& items = drawList_.items();
  hidden_.assign(items.size(), 0);
  coverCount_ = 0;
  coversScreen_ = false;
  clearsWithCover_ = false;
  const ScreenRect screen{0.0f, 0.0f, static_cast<float>(size.x), static_cast<float>(size.y)};
  const float leastArea = screen.width * screen.height * kLeastCoverShare;
  leastCoverArea_ = leastArea;
  for (size_t i = items.size(); i-- > 0;) {
    const UiDrawItem& item = items[i];
    if (coversScreen_) {
      hidden_[i] = 1;
      continue;
    }
    if (!dynamic_cast<const Text*>(item.graphic)) {
      bool covered = false;
      for (int c = 0; c < coverCount_ && !covered; ++c) covered = inside(item.rect, covers_[c]);
      if (covered) {
        hidden_[i] = 1;
        continue;
      }
    }
    if (coverCount_ < kMaxCovers && item.rect.width * item.rect.height >= leastArea &&
        isOpaqueCover(item)) {
      covers_[coverCount_++] = item.rect;
      coversScreen_ = inside(screen, item.rect);
      if (coversScreen_) screenCover_ = i;
    }
  }
}

glm::vec4 UiRenderer::largestCover() const {
  glm::vec4 largest(0.0f);
  float area = 0.0f;
  for (int c = 0; c < coverCount_; ++c) {
    const ScreenRect& r = covers_[c];
    if (r.width * r.height <= area) continue;
    area = r.width * r.height;
    largest = glm::vec4(r.min(), r.max());
  }
  return largest;
}

size_t UiRenderer::findFade(glm::ivec2 size) {
  fade_ = glm::vec4(0.0f);
  const std::vector<UiDrawItem>& items = drawList_.items();
  if (!fadeAllowed_ || coversScreen_) return items.size();
  const ScreenRect screen{0.0f, 0.0f, static_cast<float>(size.x), static_cast<float>(size.y)};
  bool texturedBefore = false;
  for (size_t i = 0; i < items.size(); ++i) {
    if (hidden_[i]) continue;
    const UiDrawItem& item = items[i];
    glm::vec4 colour;
    if (plainColour(item, colour)) {
      if (colour.a > 0.0f && colour.a < 1.0f && inside(screen, item.rect)) {
        // A textured image drawn before it keeps its texture's colours: the dimming's colour can
        // only be folded into it when it is black (a darkening).
        if (texturedBefore && glm::vec3(colour) != glm::vec3(0.0f)) return items.size();
        fade_ = colour;
        ++stats_.faded;
        return i;
      }
    } else if (!dynamic_cast<const Text*>(item.graphic)) {
      texturedBefore = true;
    }
  }
  return items.size();
}

void UiRenderer::prepare(Engine& engine, glm::ivec2 size) {
  stats_ = {};
  vertices_.clear();
  batches_.clear();
  drawList_.build(engine);
  findHidden(size);
  const size_t faded = findFade(size);
  const std::vector<UiDrawItem>& items = drawList_.items();
  for (size_t i = 0; i < items.size(); ++i) {
    const UiDrawItem& item = items[i];
    if (hidden_[i]) {
      ++stats_.hidden;
      continue;
    }
    if (i == faded) continue;
    // A plain-coloured cover of the whole screen is the clear colour: clearing costs a software
    // renderer a fraction of drawing the same pixels.
    if (coversScreen_ && i == screenCover_ && plainColour(item, coverColour_)) {
      clearsWithCover_ = true;
      continue;
    }
    glm::vec4 colour = item.colour;
    if (const Button* b = item.graphic->object().getComponent<Button>(); b && b->isPressed()) {
      colour = glm::vec4(glm::vec3(colour) * kPressedShade, colour.a);
    }
    // Under the folded dimming: drawn as the dimming would leave it. Blending a colour c with
    // alpha s over the dimmed world gives (world * (1 - s) + c * s) mixed towards the dimming by
    // its alpha, the same as drawing c, then the dimming. (A textured image's colour is scaled,
    // its texture's own colours with it; the dimming is black then, see findFade().)
    if (i < faded)
      colour = glm::vec4(glm::mix(glm::vec3(colour), glm::vec3(fade_), fade_.a), colour.a);
    if (const auto* image = dynamic_cast<const Image*>(item.graphic)) {
      addImage(item, *image, colour);
    } else if (const auto* text = dynamic_cast<const Text*>(item.graphic)) {
      addText(item, *text, colour);
    } else if (const auto* raw = dynamic_cast<const RawImage*>(item.graphic)) {
      addRawImage(item, *raw, colour);
    }
    ++stats_.items;
  }
}

uint64_t UiRenderer::fingerprint() const {
  return digest(&fade_, sizeof fade_,
                digest(batches_.data(), batches_.size() * sizeof(Batch),
                       digest(vertices_.data(), vertices_.size() * sizeof(Vertex))));
}

void UiRenderer::submit(glm::ivec2 size) {
  if (clearsWithCover_) {
    glClearColor(coverColour_.r, coverColour_.g, coverColour_.b, coverColour_.a);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  if (vertices_.empty()) return;

  uploadAtlas();
  glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
  const size_t bytes = vertices_.size() * sizeof(Vertex);
  if (bytes > vertexCapacity_) vertexCapacity_ = std::max(bytes, vertexCapacity_ * 2);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertexCapacity_), nullptr, GL_STREAM_DRAW);
  glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), vertices_.data());

  glViewport(0, 0, size.x, size.y);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  const glm::vec2 screen(static_cast<float>(size.x), static_cast<float>(size.y));
  plainProgram_.use();
  glUniform2f(plainScreenSize_, screen.x, screen.y);
  program_.use();
  glUniform2f(screenSize_, screen.x, screen.y);
  glUniform1i(texture_, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindSampler(0, clampSampler_);
  glBindVertexArray(vao_);
  auto isPlain = [](GLuint texture) { return texture == kOpaquePlain || texture == kBlendedPlain; };
  for (size_t i = 0; i < batches_.size(); ++i) {
    const Batch& b = batches_[i];
    const bool plain = isPlain(b.texture);
    const bool blended = b.texture != kOpaquePlain;
    // The shader and blending change only where they differ from the batch before.
    if (i == 0 || plain != isPlain(batches_[i - 1].texture)) {
      (plain ? plainProgram_ : program_).use();
    }
    if (i == 0 || blended != (batches_[i - 1].texture != kOpaquePlain)) {
      if (blended) {
        glEnable(GL_BLEND);
      } else {
        glDisable(GL_BLEND);
      }
    }
    if (!plain) glBindTexture(GL_TEXTURE_2D, b.texture);
    glDrawArrays(GL_TRIANGLES, b.first, b.count);
    ++stats_.drawCalls;
  }
  glBindVertexArray(0);
  glBindSampler(0, 0);
  glDisable(GL_BLEND);
}

}  // namespace rh
