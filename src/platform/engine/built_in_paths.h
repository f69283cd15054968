#pragma once
// Paths fixed when the game was built. They live in one source file, so the rest of the code
// compiles the same wherever the checkout sits (and the compiler cache can share objects).

#include <string>

namespace rh {

// The source tree's assets folder: the default when neither a setting nor the environment
// names another.
std::string builtInAssetsDir();

}  // namespace rh
