#pragma once
// Runs the game in a window: SDL2, OpenGL, the sound card. With --headless the same renderer
// draws on SDL's offscreen driver instead (no display needed), for --screenshot and
// --benchmark runs.
//
// Frame time: the measured time between frames in a window (capped at 0.1 s so a stall does
// not tunnel objects through walls); the fixed --dt offscreen and in benchmarks, so those runs
// play the same every time.

#include <functional>

#include "app/headless_host.h"
#include "app/host_options.h"

namespace rh {

class Engine;

// Exit codes as runHeadless, and 1 also when no window or OpenGL context can be had.
// `installAutoplay` puts the game's bot in with --autoplay, as for runHeadless.
int runWindowed(const HostOptions& options, const std::function<void()>& registerGame,
                const AutoplayInstaller& installAutoplay = {});

// Frames a benchmark runs without --frames.
inline constexpr int64_t kDefaultBenchmarkFrames = 600;

}  // namespace rh
