// Scene files: any text handed to the scene loader builds a scene or is refused with a line.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_start.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene_loader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzing::startOnce();
  rh::Engine engine;
  rh::SceneLoader loader(engine);
  std::vector<rh::SceneObject*> roots;
  // What was built is never placed: the engine frees it without running a callback when it goes.
  loader.buildSceneText("fuzz", std::string(reinterpret_cast<const char*>(data), size), roots);
  return 0;
}
