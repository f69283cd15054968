#pragma once
// Runs the game without a window: fixed frame time, as fast as the machine allows.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "app/host_options.h"

namespace rh {

class Engine;

// Puts the game's bot into the engine for --autoplay. `plan` is the --autoplay-plan text (empty
// without one); the installer returns false, after writing why to stderr, when it cannot use it.
using AutoplayInstaller = std::function<bool(Engine& engine, const std::string& plan)>;

// Exit codes: 0 done, 1 the game could not start (bad scene data), 2 bad arguments or files;
// otherwise the code the game quit with (Engine::quit), e.g. 3 for a bot that got stuck.
// `installAutoplay` puts the game's bot into the engine when --autoplay is given.
int runHeadless(const HostOptions& options, const std::function<void()>& registerGame,
                const AutoplayInstaller& installAutoplay = {});

// The start-up every host shares: log sinks, the random seed, component registration, the
// engine with its build list and store, the input script, then the host's own `prepare` (its
// screen size, sound device...), the bot with --autoplay, then the first scene. --autoplay
// without an `installAutoplay` fails the start with exit code 2.
struct StartedGame {
  std::unique_ptr<Engine> engine;  // null when the game did not start
  int exitCode = 0;                // then: 1 or 2, as for runHeadless
};
StartedGame startGame(const HostOptions& options, const std::function<void()>& registerGame,
                      const std::function<void(Engine&)>& prepare = {},
                      const AutoplayInstaller& installAutoplay = {});

// Where scenes and templates are read from: $RAZEHOLD_ASSETS_DIR, else the source tree's assets.
std::string assetsDirectory();
// Reads assets/build.json (an array of scene names, index = build index) into the engine.
bool loadBuildList(Engine& engine);

}  // namespace rh
