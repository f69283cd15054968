// Template files: the input is a template that may name itself or the game's own templates,
// through uses and through fields; loading it builds it or refuses it with a line.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz_start.h"
#include "platform/engine/built_in_paths.h"
#include "platform/engine/engine.h"

namespace {

// A copy of the game's templates with the input beside them as templates/fuzz.json.
const std::string& assetsCopy() {
  static const std::string dir = [] {
    const std::string root =
        (std::filesystem::temp_directory_path() / ("razehold-fuzz-" + std::to_string(getpid())))
            .string();
    std::filesystem::create_directories(root);
    std::filesystem::copy(rh::builtInAssetsDir() + "/templates", root + "/templates",
                          std::filesystem::copy_options::recursive);
    return root;
  }();
  return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::startOnce();
  const std::string& assets = assetsCopy();
  std::ofstream(assets + "/templates/fuzz.json", std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  rh::Engine engine(assets);
  std::string error;
  engine.loadTemplate("templates/fuzz", &error);
  return 0;
}
