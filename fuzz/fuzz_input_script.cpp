// Input scripts (--input): any text parses to events or to error lines naming the bad lines.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/input/input_script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  rh::InputScript::parse(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz",
                         error);
  return 0;
}
