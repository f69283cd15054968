#pragma once
// Where the build put the game executable; defined in one source file (see build_paths.cpp).

#include <string>

namespace testing_support {

std::string gameBinary();
// The tests' source folder (helper scripts live in its support/).
std::string testsSourceDir();

}  // namespace testing_support
