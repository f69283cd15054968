/*
 * Turns the command line into a HostOptions value, or into one line saying what is wrong with it.
 * parseHostOptions walks the arguments once, with a small helper that takes an option's value from
 * the next argument and two strict number parsers that refuse trailing text. The first bad
 * argument ends the walk, and rules that involve two options are checked after it, so the order of
 * the arguments does not matter to them. The usage text and the display test stand apart from the
 * parser.
 */
#include "app/host_options.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace rh {
namespace {

// The whole text must be the number: "12x" stops before its end and is refused, as are spaces and
// a leading plus sign. A value too large for T is an error and leaves `out` unchanged. For an
// unsigned T a minus sign is refused too.
template <class T>
bool parseInteger(const std::string& text, T& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end && !text.empty();
}

// Both limits are inclusive and hold for the width and the height alike.
constexpr int kMinWindowSide = 16;
constexpr int kMaxWindowSide = 16384;

// strtod stops at the first character it cannot use, so the end pointer must reach the end of the
// text: "1/60" stops after the 1 and is refused. The finite test turns down "inf", "nan" and
// numbers that overflow.
bool parseDouble(const std::string& text, double& out) {
  if (text.empty()) return false;
  char* end = nullptr;
  out = std::strtod(text.c_str(), &end);
  return end == text.c_str() + text.size() && std::isfinite(out);
}

}  // namespace

// This looks at names in the environment and opens no connection, so a true result does not prove
// that the display answers. A variable that is set but empty counts as missing.
bool displayAvailable() {
#if defined(__linux__)
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
    const char* value = std::getenv(name);
    if (value && *value) return true;
  }
  return false;
#else
  return true;  // desktops elsewhere always have a screen
#endif
}

// The option names and defaults here are typed by hand. A new branch in parseHostOptions or a
// changed default in HostOptions needs the matching change in this text.
std::string hostUsage() {
  return "Usage: razehold [options]\n"
         "  --headless          run without a window\n"
         "  --data-dir DIR      where the saved game lives (default: $RAZEHOLD_DATA_DIR, else\n"
         "                      $XDG_DATA_HOME/razehold or ~/.local/share/razehold)\n"
         "  --cloud-table ADDR  the remote table of cross-promotion and version data (http,\n"
         "                      https; default: the table shipped in the assets folder)\n"
         "  --scene NAME|INDEX  scene to start with (default: build index 0)\n"
         "  --frames N          stop after N frames\n"
         "  --dt SECONDS        fixed frame time of a headless run (default: 1/60)\n"
         "  --seed N            seed of the random numbers\n"
         "  --log FILE          write the whole log to FILE (default: razehold.log in the\n"
         "                      data directory, the run before kept as razehold.log.1)\n"
         "  --log-level LEVEL   the least level shown on the terminal: debug, info,\n"
         "                      warning (default), error or none\n"
         "  -q, --quiet         show only errors on the terminal (--log-level error)\n"
         "  --input FILE        play a JSON-lines script of timed input\n"
         "  --ads SETTINGS      local ad network, e.g. fill=0.5,latency=2,viewer=watch|close|fail\n"
         "  --autoplay          a bot plays the game like a player: menus, levels, open world\n"
         "  --autoplay-plan P   the bot's plan (implies --autoplay), e.g. "
         "gun=2,levels=2,then=home\n"
         "  --width N           window width in pixels (default 1280)\n"
         "  --height N          window height in pixels (default 720)\n"
         "  --fullscreen        start in fullscreen (F11 switches)\n"
         "  --screenshot FILE   write a PNG of frame --at-frame (with --headless: drawn\n"
         "                      offscreen, no display needed; the run ends after it)\n"
         "  --at-frame N        the frame the screenshot shows (default 1)\n"
         "  --benchmark         time each frame (vsync off) and print the median frame time,\n"
         "                      the median processor time and the last frame's drawing work;\n"
         "                      runs --frames frames (default 600) even if the game quits\n"
         "  --frame-report      (headless) time each frame's work and print at the end the\n"
         "                      median, the slowest frame and every frame over 8 ms after\n"
         "                      the first (start-up) frame, with its scene\n"
         "  --frame-breakdown   (headless) the frame report, and for each of those frames the\n"
         "                      time of each phase of the frame and of the five costliest\n"
         "                      sources of work (component types, systems, named tasks);\n"
         "                      timing every callback makes the frames a little slower\n"
         "  --help              show this text\n"
         "  --version           show the version\n"
         "Environment:\n"
         "  RAZEHOLD_DATA_DIR   the data directory when --data-dir is not given\n"
         "  RAZEHOLD_ASSETS_DIR where scenes and templates are read from (default: the\n"
         "                      assets folder of the source tree)\n"
         "Without a display (no DISPLAY or WAYLAND_DISPLAY, no SDL_VIDEODRIVER), only\n"
         "--headless runs.\n";
}

// On an error the options read so far stay in the result, so a caller must look at `error` before
// using them. When a single-valued option is repeated, the last one wins. --help and --version do
// not end the walk, so a bad argument after them is still reported.
ParsedOptions parseHostOptions(const std::vector<std::string>& args) {
  ParsedOptions result;
  HostOptions& o = result.options;
  bool atFrameGiven = false;
  for (size_t i = 0; i < args.size(); ++i) {
    // This reference stays on the option's own name even after the helper below has moved `i` on
    // to the value, so messages can go on naming the option.
    const std::string& a = args[i];
    // Takes the next argument whatever it looks like: "--scene --headless" asks for a scene called
    // "--headless". Moving `i` here keeps the loop from reading the value as an option.
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) {
        result.error = "option " + a + " needs a value";
        return false;
      }
      out = args[++i];
      return true;
    };
    std::string v;
    if (a == "--headless") {
      o.headless = true;
    } else if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--version") {
      o.version = true;
    } else if (a == "--data-dir") {
      if (!value(v)) return result;
      // The assignment binds tighter than the comma, so this stores the message and then returns
      // `result`. The other one-line refusals work the same way.
      if (v.empty()) return result.error = "--data-dir needs a directory", result;
      o.dataDir = v;
    } else if (a == "--cloud-table") {
      if (!value(v)) return result;
      if (v.empty()) return result.error = "--cloud-table needs an address", result;
      o.cloudTable = v;
    } else if (a == "--scene") {
      if (!value(v)) return result;
      if (v.empty()) return result.error = "--scene needs a scene name or build index", result;
      // All digits is a build index; one that does not fit an int would wrap to another scene.
      int index = 0;
      // The parsed index is thrown away after this check; the text itself is stored, and
      // startScene converts it again once the build list is loaded.
      if (v.find_first_not_of("0123456789") == std::string::npos && !parseInteger(v, index)) {
        return result.error = "--scene: build index " + v + " is out of range", result;
      }
      o.scene = v;
    } else if (a == "--frames") {
      if (!value(v)) return result;
      int64_t n = 0;
      // The type is signed, so "-1" parses and needs the second test. Zero is allowed and means
      // that no frame is run.
      if (!parseInteger(v, n) || n < 0) {
        return result.error = "--frames needs a whole number >= 0, not \"" + v + "\"", result;
      }
      o.frames = n;
    } else if (a == "--dt") {
      if (!value(v)) return result;
      double dt = 0;
      // Zero is refused and exactly 1 is accepted.
      if (!parseDouble(v, dt) || dt <= 0.0 || dt > 1.0) {
        return result.error = "--dt needs seconds in (0, 1], not \"" + v + "\"", result;
      }
      o.dt = dt;
    } else if (a == "--seed") {
      if (!value(v)) return result;
      uint64_t s = 0;
      // The type is unsigned, so the parser itself refuses a negative seed such as "-5".
      if (!parseInteger(v, s))
        return result.error = "--seed needs a whole number, not \"" + v + "\"", result;
      o.seed = s;
    } else if (a == "--log") {
      if (!value(v)) return result;
      if (v.empty()) return result.error = "--log needs a file name", result;
      o.logFile = v;
    } else if (a == "--log-level") {
      if (!value(v)) return result;
      if (v == "none") {
        // An empty optional means no terminal output. The default is Warning, so "none" has to
        // clear it. This and -q write the same field, and the later of the two on the command line
        // counts.
        o.terminalLevel.reset();
      } else if (const std::optional<LogLevel> level = logLevelFromName(v)) {
        o.terminalLevel = level;
      } else {
        return result.error =
                   "--log-level needs debug, info, warning, error or none, not \"" + v + "\"",
               result;
      }
    } else if (a == "-q" || a == "--quiet") {
      o.terminalLevel = LogLevel::Error;
    } else if (a == "--input") {
      if (!value(v)) return result;
      if (v.empty()) return result.error = "--input needs a file name", result;
      o.inputFile = v;
    } else if (a == "--autoplay") {
      o.autoplay = true;
    } else if (a == "--autoplay-plan") {
      if (!value(v)) return result;
      if (v.empty()) return result.error = "--autoplay-plan needs a plan", result;
      // The plan's text is stored without a look at its contents; the autoplay installer is what
      // accepts or refuses it.
      o.autoplay = true;
      o.autoplayPlan = v;
    } else if (a == "--ads") {
      if (!value(v)) return result;
      std::string error;
      o.ads = parseAdNetworkSettings(v, error);
      // A failed parse leaves the optional empty, and the parser's own reason becomes the message.
      if (!o.ads) return result.error = "--ads: " + error, result;
    } else if (a == "--width" || a == "--height") {
      if (!value(v)) return result;
      int n = 0;
      if (!parseInteger(v, n) || n < kMinWindowSide || n > kMaxWindowSide) {
        return result.error = a + " needs whole pixels from " + std::to_string(kMinWindowSide) +
                              " to " + std::to_string(kMaxWindowSide) + ", not \"" + v + "\"",
               result;
      }
      (a == "--width" ? o.width : o.height) = n;
    } else if (a == "--fullscreen") {
      o.fullscreen = true;
    } else if (a == "--screenshot") {
      if (!value(v)) return result;
      // Five characters is the least that leaves one before the ending, so a bare ".png" is
      // refused. The comparison is exact, which refuses "a.PNG" as well.
      if (v.size() < 5 || v.compare(v.size() - 4, 4, ".png") != 0) {
        return result.error = "--screenshot needs a file name ending in .png, not \"" + v + "\"",
               result;
      }
      o.screenshot = v;
    } else if (a == "--at-frame") {
      if (!value(v)) return result;
      int64_t n = 0;
      if (!parseInteger(v, n) || n < 1) {
        return result.error = "--at-frame needs a frame number >= 1, not \"" + v + "\"", result;
      }
      o.atFrame = n;
      atFrameGiven = true;
    } else if (a == "--benchmark") {
      o.benchmark = true;
    } else if (a == "--frame-report") {
      o.frameReport = true;
    } else if (a == "--frame-breakdown") {
      o.frameBreakdown = true;
    } else {
      result.error = "unknown option \"" + a + "\" (see --help)";
      return result;
    }
  }
  // Checked after the loop because --at-frame may come before --screenshot. The flag is needed
  // because atFrame has a default of 1, which cannot be told from a given 1.
  if (atFrameGiven && !o.screenshot) {
    // With --frames 5 a screenshot at frame 5 is fine and one at frame 6 is refused. Since atFrame
    // defaults to 1, --frames 0 with a screenshot is refused too.
    result.error = "--at-frame needs --screenshot FILE";
  } else if (o.screenshot && o.frames && *o.frames < o.atFrame) {
    result.error = "--frames " + std::to_string(*o.frames) +
                   " ends before the screenshot at frame " + std::to_string(o.atFrame);
  }
  return result;
}

}  // namespace rh
