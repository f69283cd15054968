#pragma once
// Reading back what was drawn and saving it as a PNG (stb_image_write).

#include <cstdint>
#include <string>
#include <vector>

namespace rh {

// The current framebuffer's pixels, RGBA with the top row first.
void readFramebuffer(int width, int height, std::vector<uint8_t>& rgba);
// False with `error` when the file cannot be written.
bool writePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba,
              std::string& error);

}  // namespace rh
