/*
 * Turns two path macros set by the build into strings.
 */
#include "support/build_paths.h"

namespace testing_support {

std::string gameBinary() {
  return RAZEHOLD_BINARY;
}

std::string testsSourceDir() {
  return RAZEHOLD_TESTS_DIR;
}

}  // namespace testing_support
