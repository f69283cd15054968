#pragma once
// Pictures from the network: PNG, JPEG and the other formats the image decoder reads, turned
// into RGBA8 pixels. The size in the header is checked before anything is decoded, so a small
// file that claims a huge picture is refused instead of eating memory.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rh {

struct DecodedImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;  // width * height * 4 bytes, top row first
};

// The picture in `bytes`, or nullopt with `why` set: not a picture the decoder reads, or more
// than `maxPixels` pixels (width times height).
std::optional<DecodedImage> decodeImage(std::string_view bytes, size_t maxPixels, std::string* why);

}  // namespace rh
