/*
 * Parses comma-separated key=value settings text, passing the trimmed halves of each pair to a
 * caller's handler, and offers a strict number reader.
 */
#include "platform/math/settings_text.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/math/text.h"

namespace rh {

std::string applySettingPairs(std::string_view text, std::string_view what,
                              const SettingPairHandler& apply) {
  if (trim(text).empty()) return std::string(what) + "s are empty (expected key=value pairs)";
  size_t start = 0;
  // The `<=` gives a trailing comma its own empty pair: in "a=1," start becomes 4, equal to the
  // size, and that pass returns the not key=value error, after a=1 has already been applied.
  while (start <= text.size()) {
    const size_t comma = std::min(text.find(',', start), text.size());
    const std::string_view pair = trim(text.substr(start, comma - start));
    const size_t eq = pair.find('=');
    if (eq == std::string_view::npos || eq == 0) {
      return std::string(what) + " \"" + std::string(pair) + "\" is not key=value";
    }
    std::string error = apply(trim(pair.substr(0, eq)), trim(pair.substr(eq + 1)));
    if (!error.empty()) return error;
    start = comma + 1;
  }
  return {};
}

bool parseFiniteNumber(std::string_view text, double& out) {
  if (text.empty()) return false;
  // strtod needs a terminated string, which a view does not promise.
  const std::string copy(text);
  char* end = nullptr;
  out = std::strtod(copy.c_str(), &end);
  return end == copy.c_str() + copy.size() && std::isfinite(out);
}

}  // namespace rh
