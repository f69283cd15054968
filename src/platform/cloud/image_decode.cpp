/*
 * Checks a picture's size from its header, then decodes it to four bytes per pixel and copies the
 * result into a vector. Each refusal gives a reason if the caller passed a place for it.
 */
#include "platform/cloud/image_decode.h"

#include <stb/stb_image.h>

#include <climits>

namespace rh {

std::optional<DecodedImage> decodeImage(std::string_view bytes, size_t maxPixels,
                                        std::string* why) {
  // The decoder takes its length as an int, so larger input is refused before the cast.
  if (bytes.empty() || bytes.size() > static_cast<size_t>(INT_MAX)) {
    if (why) *why = "no picture data";
    return std::nullopt;
  }
  const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
  const int length = static_cast<int>(bytes.size());
  int width = 0;
  int height = 0;
  int channels = 0;
  if (!stbi_info_from_memory(data, length, &width, &height, &channels) || width <= 0 ||
      height <= 0) {
    if (why) *why = "not a picture";
    return std::nullopt;
  }
  const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
  if (pixels > maxPixels) {
    if (why) {
      *why = "the picture is " + std::to_string(width) + " x " + std::to_string(height) +
             ", more than " + std::to_string(maxPixels) + " pixels";
    }
    return std::nullopt;
  }
  // The 4 asks for RGBA whatever the source holds; channels still reports the source's own count.
  // A 2 x 3 picture gives 24 bytes.
  stbi_uc* decoded = stbi_load_from_memory(data, length, &width, &height, &channels, 4);
  if (!decoded) {
    if (why) *why = std::string("the picture cannot be decoded (") + stbi_failure_reason() + ")";
    return std::nullopt;
  }
  DecodedImage image;
  image.width = width;
  image.height = height;
  image.rgba.assign(decoded, decoded + pixels * 4);
  stbi_image_free(decoded);
  return image;
}

}  // namespace rh
