// The command line and the settings texts: lines of the input are the arguments; each line is
// also tried as --ads and review settings text.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/host_options.h"
#include "platform/adsdk/ad_network_settings.h"
#include "platform/review/review_settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> args;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    args.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  rh::parseHostOptions(args);
  for (const std::string& a : args) {
    std::string error;
    rh::parseAdNetworkSettings(a, error);
    rh::parseReviewSettings(a, error);
  }
  return 0;
}
