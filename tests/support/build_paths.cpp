#include "support/build_paths.h"

namespace testing_support {

std::string gameBinary() {
  return RAZEHOLD_BINARY;
}

}  // namespace testing_support
