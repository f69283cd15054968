/*
 * Turns command-line words into HostOptions and supplies the help text. parseHostOptions goes
 * through the words once from left to right and returns at the first error with its message in
 * result.error; options read before it stay set. Numbers must fill their whole word, and a
 * repeated option takes its last value.
 */
#include "platform/host/host_options.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace rh {
namespace {

// Refuses "12x", because parsing stops before the end, as well as blanks, a leading plus and
// numbers too large for T. For an unsigned T a minus sign is refused too.
template <class T>
bool parseInteger(const std::string& text, T& out) {
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out);
  return ec == std::errc() && ptr == end && !text.empty();
}

// strtod also reads "inf" and "nan" and turns "1e999" into infinity; the finite test rejects all
// three.
bool parseDouble(const std::string& text, double& out) {
  if (text.empty()) return false;
  char* end = nullptr;
  out = std::strtod(text.c_str(), &end);
  return end == text.c_str() + text.size() && std::isfinite(out);
}

}  // namespace

// The defaults named here are plain text, so a changed default or option has to be edited here as
// well.
std::string hostUsage() {
  return "Usage: razehold [options]\n"
         "  --headless          run without a window\n"
         "  --data-dir DIR      where the saved game lives (default: $XDG_DATA_HOME/razehold)\n"
         "  --scene NAME|INDEX  scene to start with (default: build index 0)\n"
         "  --frames N          stop after N frames\n"
         "  --dt SECONDS        fixed frame time of a headless run (default: 1/60)\n"
         "  --seed N            seed of the random numbers\n"
         "  --log FILE          also write the log to FILE\n"
         "  --input FILE        play a JSON-lines script of timed input\n"
         "  --help              show this text\n"
         "  --version           show the version\n";
}

ParsedOptions parseHostOptions(const std::vector<std::string>& args) {
  ParsedOptions result;
  HostOptions& o = result.options;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Takes the next word whatever it looks like, so "--frames -5" reaches the range check with
    // "-5". Advancing i keeps the loop from reading that word as an option.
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
      // Parsing goes on after this flag, so a bad option later in the line still gives an error.
      o.help = true;
    } else if (a == "--version") {
      o.version = true;
    } else if (a == "--data-dir") {
      if (!value(v)) return result;
      // A shell can pass an empty word, which counts as a value above. The comma expression sets
      // the error and then returns the result.
      if (v.empty()) return result.error = "--data-dir needs a directory", result;
      o.dataDir = v;
    } else if (a == "--scene") {
      if (!value(v)) return result;
      if (v.empty()) return result.error = "--scene needs a scene name or build index", result;
      // Kept as text; whether it is a name or a build index is not decided here.
      o.scene = v;
    } else if (a == "--frames") {
      if (!value(v)) return result;
      int64_t n = 0;
      // Zero is accepted and stored like other counts.
      if (!parseInteger(v, n) || n < 0) {
        return result.error = "--frames needs a whole number >= 0, not \"" + v + "\"", result;
      }
      o.frames = n;
    } else if (a == "--dt") {
      if (!value(v)) return result;
      double dt = 0;
      // Zero is refused and exactly 1 is allowed.
      if (!parseDouble(v, dt) || dt <= 0.0 || dt > 1.0) {
        return result.error = "--dt needs seconds in (0, 1], not \"" + v + "\"", result;
      }
      o.dt = dt;
    } else if (a == "--seed") {
      if (!value(v)) return result;
      uint64_t s = 0;
      if (!parseInteger(v, s)) return result.error = "--seed needs a whole number, not \"" + v + "\"", result;
      o.seed = s;
    } else if (a == "--log") {
      if (!value(v)) return result;
      if (v.empty()) return result.error = "--log needs a file name", result;
      o.logFile = v;
    } else if (a == "--input") {
      if (!value(v)) return result;
      if (v.empty()) return result.error = "--input needs a file name", result;
      o.inputFile = v;
    } else {
      // Words without dashes end up here too, so the program's own name must not be among args.
      result.error = "unknown option \"" + a + "\" (see --help)";
      return result;
    }
  }
  return result;
}

}  // namespace rh
