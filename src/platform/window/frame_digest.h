#pragma once
// A fast 64-bit digest of bytes, for telling whether two frames would draw the same picture.
// Not for security: only equal inputs are meant to give equal digests.

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace rh {

inline uint64_t digest(const void* data, size_t bytes, uint64_t seed = 0x9e3779b97f4a7c15ull) {
  const auto* p = static_cast<const unsigned char*>(data);
  uint64_t h = seed ^ (bytes * 0xff51afd7ed558ccdull);
  const auto mix = [&h](uint64_t word) {
    h ^= word * 0xc4ceb9fe1a85ec53ull;
    h = (h << 31 | h >> 33) * 0x9e3779b97f4a7c15ull;
  };
  size_t i = 0;
  for (; i + 8 <= bytes; i += 8) {
    uint64_t word;
    std::memcpy(&word, p + i, 8);
    mix(word);
  }
  if (i < bytes) {
    uint64_t word = 0;
    std::memcpy(&word, p + i, bytes - i);
    mix(word);
  }
  return h ^ (h >> 29);
}

}  // namespace rh
