#pragma once
// Command-line options of the razehold executable.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/adsdk/ad_network_settings.h"
#include "platform/log/log.h"

namespace rh {

struct HostOptions {
  bool headless = false;
  bool help = false;
  bool version = false;
  std::optional<std::string> dataDir;
  std::optional<std::string> cloudTable;  // the cloud data connector's table (--cloud-table)
  std::string scene;                      // name or build index; empty: build index 0
  std::optional<int64_t> frames;          // stop after this many frames; otherwise run until quit
  double dt = 1.0 / 60.0;                 // fixed frame time for headless runs
  std::optional<uint64_t> seed;
  std::optional<std::string> logFile;  // the whole log; default: razehold.log in the data dir
  // The least level shown on the terminal (--log-level, -q); nullopt shows none.
  std::optional<LogLevel> terminalLevel = LogLevel::Warning;
  std::optional<std::string> inputFile;
  std::optional<AdNetworkSettings> ads;  // how the local ad network behaves (--ads)
  bool autoplay = false;                 // the game's bot plays (--autoplay)
  std::string autoplayPlan;  // what the bot is to do, in the game's words (--autoplay-plan)
  // The window (and the offscreen picture of --headless screenshots and benchmarks).
  int width = 1280;
  int height = 720;
  bool fullscreen = false;
  std::optional<std::string> screenshot;  // PNG written after frame atFrame
  int64_t atFrame = 1;
  bool benchmark = false;       // time every frame and print the median; vsync off
  bool frameReport = false;     // headless: time each frame's work and print the report at the end
  bool frameBreakdown = false;  // headless: the report, and what each slow frame spent its time on

  // Whether this run draws pictures (a window, or offscreen for a screenshot or benchmark).
  bool draws() const { return !headless || screenshot.has_value() || benchmark; }
};

struct ParsedOptions {
  HostOptions options;
  std::string error;  // one line; empty when the arguments are good
};

ParsedOptions parseHostOptions(const std::vector<std::string>& args);

// Whether a window can be shown: a display server is named ($DISPLAY or $WAYLAND_DISPLAY), or
// $SDL_VIDEODRIVER picks a video driver on purpose. Without one, SDL would fall back to its
// offscreen driver and the "window" would run unseen and never end.
bool displayAvailable();
std::string hostUsage();

}  // namespace rh
