/*
 * Turns the framebuffer's pixels into a tightly packed, opaque RGBA buffer, the layout the PNG
 * writer then expects.
 */
#include "platform/window/screenshot.h"

#include <stb/stb_image_write.h>

#include <algorithm>
#include <cstring>

#include "platform/window/gl_api.h"

namespace rh {

void readFramebuffer(int width, int height, std::vector<uint8_t>& rgba) {
  const size_t row = static_cast<size_t>(width) * 4;
  rgba.resize(row * static_cast<size_t>(height));
  // Rows must follow each other without padding: at an alignment of 8, an odd width would overrun
  // the buffer.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  // OpenGL reads bottom row first.
  for (int y = 0; y < height / 2; ++y) {
    // With height 5, rows 0 and 1 swap with 4 and 3; row 2 stays.
    uint8_t* a = rgba.data() + row * static_cast<size_t>(y);
    uint8_t* b = rgba.data() + row * static_cast<size_t>(height - 1 - y);
    std::swap_ranges(a, a + row, b);
  }
  // The picture is opaque whatever the framebuffer's alpha ended up as.
  for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
}

bool writePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba,
              std::string& error) {
  // A 2 x 2 picture needs exactly 16 bytes, so the encoder cannot read past the buffer.
  if (width < 1 || height < 1 || rgba.size() != static_cast<size_t>(width) * height * 4) {
    error = "no picture to write";
    return false;
  }
  if (!stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4)) {
    error = "cannot write \"" + path + "\"";
    return false;
  }
  return true;
}

}  // namespace rh
