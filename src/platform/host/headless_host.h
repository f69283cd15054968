#pragma once
// Runs the game without a window: fixed frame time, as fast as the machine allows.

#include <functional>

#include "platform/host/host_options.h"

namespace rh {

class Engine;

// Exit codes: 0 done, 1 the game could not start (bad scene data), 2 bad arguments or files.
int runHeadless(const HostOptions& options, const std::function<void()>& registerGame);

// Where scenes and templates are read from: $RAZEHOLD_ASSETS_DIR, else the source tree's assets.
std::string assetsDirectory();
// Reads assets/build.json (an array of scene names, index = build index) into the engine.
bool loadBuildList(Engine& engine);

}  // namespace rh
