/*
 * Hands out the RAZEHOLD_ASSETS_DIR macro as a string, without checking the folder.
 */
#include "platform/engine/built_in_paths.h"

namespace rh {

std::string builtInAssetsDir() {
  return RAZEHOLD_ASSETS_DIR;
}

}  // namespace rh
