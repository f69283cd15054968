/*
 * Reads input scripts: text with one JSON object per line, each saying when something happens and
 * what. A line goes through parseLine, which reads the clock, then the action, and throws
 * LineError at the first thing wrong. parse catches that line by line, so one pass can report many
 * bad lines, but a single bad line refuses the whole script. Events stay in the order of the text;
 * nothing here sorts them by time. load adds the file reading, and install hands the finished
 * script to InputScriptPlayer.
 */
#include "platform/input/input_script.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <stdexcept>
#include <system_error>

#include "platform/engine/fields.h"
#include "platform/engine/fields_json.h"
#include "platform/input/gamepad.h"
#include "platform/input/input_script_player.h"
#include "platform/log/log.h"
#include "platform/math/text.h"

namespace rh {
namespace {

using Event = InputScriptEvent;

// Bad lines beyond this number are counted but not listed.
constexpr int kMaxReportedErrors = 20;

// Carries the reason one line was refused; parse puts the label and line number in front. It is
// the one exception type parse catches, so a helper reports bad script content by throwing this.
struct LineError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The reference points into j and is valid only as long as j is.
const Json& member(const Json& j, const char* key) {
  auto it = j.find(key);
  if (it == j.end()) throw LineError(std::string("missing \"") + key + "\"");
  return *it;
}

std::string stringMember(const Json& j, const char* key) {
  const Json& v = member(j, key);
  if (!v.is_string() || v.get<std::string>().empty()) {
    throw LineError(std::string("\"") + key + "\" must be a non-empty string");
  }
  return v.get<std::string>();
}

double nonNegativeNumber(const Json& v, const char* key) {
  // The type is tested first, so that a value is converted only when it is a number.
  if (!v.is_number() || v.get<double>() < 0.0) {
    throw LineError(std::string("\"") + key + "\" must be a number of seconds >= 0");
  }
  return v.get<double>();
}

void readWhen(const Json& j, Event& e) {
  // The clocks are counted instead of stopping at the first match, so a line with two of them is
  // refused just like a line with none.
  int clocks = 0;
  if (auto it = j.find("at"); it != j.end()) {
    e.clock = Event::Clock::RealTime;
    e.time = nonNegativeNumber(*it, "at");
    ++clocks;
  }
  if (auto it = j.find("gameTime"); it != j.end()) {
    e.clock = Event::Clock::GameTime;
    e.time = nonNegativeNumber(*it, "gameTime");
    ++clocks;
  }
  if (auto it = j.find("frame"); it != j.end()) {
    if (!it->is_number_integer() || it->get<long long>() < 0) {
      throw LineError("\"frame\" must be a whole number >= 0");
    }
    e.clock = Event::Clock::Frame;
    e.frame = it->get<uint64_t>();
    ++clocks;
  }
  if (clocks != 1) {
    throw LineError("needs exactly one of \"at\", \"gameTime\" or \"frame\" to say when");
  }
}

// allowMove is true for pointer events only; for the others "move" is an error and the message
// does not offer it.
Event::Phase readState(const Json& j, bool allowMove) {
  const std::string s = stringMember(j, "state");
  if (s == "down") return Event::Phase::Down;
  if (s == "up") return Event::Phase::Up;
  if (allowMove && s == "move") return Event::Phase::Move;
  throw LineError("\"state\" must be " +
                  std::string(allowMove ? "\"down\", \"move\" or \"up\"" : "\"down\" or \"up\"") +
                  ", found \"" + s + "\"");
}

// The fields each action allows besides its own key and the time.
bool allowedField(Event::Action a, const std::string& key) {
  if (key == "at" || key == "gameTime" || key == "frame") return true;
  switch (a) {
    case Event::Action::Button:
      return key == "button" || key == "state";
    case Event::Action::Axis:
      return key == "axis" || key == "value";
    case Event::Action::Key:
      return key == "key" || key == "state";
    case Event::Action::Click:
      return key == "click";
    case Event::Action::Pointer:
      return key == "pointer" || key == "state" || key == "id";
    case Event::Action::Read:
      return key == "read";
    case Event::Action::Pad:
      return key == "pad" || key == "state" || key == "value" || key == "name";
  }
  return false;
}

// A game-controller event: connect / disconnect, a button with a state or an axis with a value.
void readPad(const Json& j, Event& e) {
  e.pad = stringMember(j, "pad");
  // allowedField accepts "state", "value" and "name" for every pad event. This narrows them to
  // what the named control takes: "pad": "leftX" with a "state" is refused, as an axis needs a
  // "value".
  const auto only = [&](std::initializer_list<const char*> allowed) {
    for (const char* key : {"state", "value", "name"}) {
      const bool ok = std::find_if(allowed.begin(), allowed.end(), [&](const char* a) {
                        return std::string_view(a) == key;
                      }) != allowed.end();
      if (!ok && j.contains(key)) {
        throw LineError(std::string("\"") + key + "\" does not go with \"pad\": \"" + e.pad + "\"");
      }
    }
  };
  if (e.pad == "connect") {
    only({"name"});
    e.name = j.contains("name") ? stringMember(j, "name") : "Scripted pad";
  } else if (e.pad == "disconnect") {
    only({});
  } else if (Gamepad::buttonFromName(e.pad)) {
    only({"state"});
    e.phase = readState(j, false);
  } else if (Gamepad::axisFromName(e.pad)) {
    only({"value"});
    const Json& v = member(j, "value");
    // The range is tested on the double, because casting a value that a float cannot hold has no
    // defined result.
    if (!v.is_number() || !fitsFloat(v.get<double>())) {
      throw LineError("\"value\" must be a number within the range of a float");
    }
    e.value = static_cast<float>(v.get<double>());
  } else {
    throw LineError("unknown pad control \"" + e.pad + "\"");
  }
}

void readWhat(const Json& j, Event& e) {
  static constexpr std::pair<const char*, Event::Action> kActions[] = {
      {"button", Event::Action::Button},   {"axis", Event::Action::Axis},
      {"key", Event::Action::Key},         {"click", Event::Action::Click},
      {"pointer", Event::Action::Pointer}, {"read", Event::Action::Read},
      {"pad", Event::Action::Pad}};
  int actions = 0;
  // Goes through all the keys even after a match, so that a line with both "button" and "key"
  // counts 2 and is refused. Past the check below, e.action is the line's single action.
  for (const auto& [key, action] : kActions) {
    if (j.contains(key)) {
      e.action = action;
      ++actions;
    }
  }
  if (actions != 1) {
    throw LineError(
        "needs exactly one of \"button\", \"axis\", \"key\", \"click\", \"pointer\", \"read\" or "
        "\"pad\" "
        "to say what");
  }
  // Without this check a misspelt "id" on a pointer event would go unnoticed and leave pointerId
  // at its default.
  for (auto it = j.begin(); it != j.end(); ++it) {
    if (!allowedField(e.action, it.key())) {
      throw LineError("unknown field \"" + it.key() + "\" for this kind of event");
    }
  }
  switch (e.action) {
    case Event::Action::Button:
      e.name = stringMember(j, "button");
      e.phase = readState(j, false);
      break;
    case Event::Action::Axis: {
      e.name = stringMember(j, "axis");
      const Json& v = member(j, "value");
      if (!v.is_number() || !fitsFloat(v.get<double>())) {
        throw LineError("\"value\" must be a number within the range of a float");
      }
      e.value = static_cast<float>(v.get<double>());
      break;
    }
    case Event::Action::Key: {
      const std::string name = stringMember(j, "key");
      // Looked up while parsing, so an unknown key is reported with its line before the script is
      // played.
      const auto key = keyCodeFromName(name);
      if (!key) throw LineError("unknown key \"" + name + "\"");
      e.key = *key;
      e.phase = readState(j, false);
      break;
    }
    case Event::Action::Click:
      e.name = stringMember(j, "click");
      break;
    case Event::Action::Read:
      e.name = stringMember(j, "read");
      break;
    case Event::Action::Pointer: {
      const Json& p = member(j, "pointer");
      // The order matters: the size is checked before the two elements are read, and their type
      // before they are converted.
      if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number() ||
          !fitsFloat(p[0].get<double>()) || !fitsFloat(p[1].get<double>())) {
        throw LineError("\"pointer\" must be [x, y] in screen pixels");
      }
      e.position = {static_cast<float>(p[0].get<double>()), static_cast<float>(p[1].get<double>())};
      e.phase = readState(j, true);
      if (auto it = j.find("id"); it != j.end()) {
        if (!it->is_number_integer() || it->get<long long>() < 0 || it->get<long long>() > 999) {
          throw LineError("\"id\" must be a whole number from 0 to 999");
        }
        e.pointerId = it->get<int>();
      }
      break;
    }
    case Event::Action::Pad:
      readPad(j, e);
      break;
  }
}

Event parseLine(std::string_view text, int line) {
  Json j;
  std::string error;
  if (!parseJsonText(text, j, error)) {
    // Each script line is parsed on its own, so its place is a column.
    const size_t column = error.find("column ");
    // Drops what the message says before the column; if it names no column, the whole message is
    // kept.
    throw LineError("not valid JSON (" +
                    (column == std::string::npos ? error : error.substr(column)) + ")");
  }
  if (!j.is_object()) throw LineError("each line must be one JSON object");
  Event e;
  e.line = line;
  readWhen(j, e);
  readWhat(j, e);
  return e;
}

}  // namespace

std::optional<InputScript> InputScript::parse(std::string_view text, const std::string& label,
                                              std::string& error) {
  InputScript script;
  script.label_ = label;
  std::vector<std::string> errors;
  int bad = 0;
  int line = 0;
  size_t start = 0;
  // The <= lets text that ends in a newline yield one last empty line, which is skipped. For
  // "a\nb", of size 3, start goes 0, 2, 4 and the loop ends.
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view content = trim(text.substr(start, end - start));
    // Counted before blank lines and # lines are skipped, so the numbers match those an editor
    // shows.
    ++line;
    start = end + 1;
    if (content.empty() || content.front() == '#') continue;
    try {
      script.events_.push_back(parseLine(content, line));
    } catch (const LineError& ex) {
      // With 23 bad lines the first 20 get their own message, and the rest become "3 more bad
      // lines" below.
      if (++bad <= kMaxReportedErrors) {
        errors.push_back(label + ":" + std::to_string(line) + ": " + ex.what());
      }
    }
  }
  // On success error is left as the caller passed it; the return value tells the outcome.
  if (bad == 0) return script;
  error.clear();
  for (const auto& e : errors) error += (error.empty() ? "" : "\n") + e;
  if (bad > kMaxReportedErrors) {
    error += "\n" + label + ": " + std::to_string(bad - kMaxReportedErrors) + " more bad lines";
  }
  return std::nullopt;
}

std::optional<InputScript> InputScript::load(const std::string& path, std::string& error) {
  // A directory opens as a stream that reads nothing, which would pass for an empty script.
  std::error_code ec;
  // With ec a failed check returns false instead of throwing, and the open below then reports the
  // problem.
  if (std::filesystem::is_directory(path, ec)) {
    error = "input script \"" + path + "\" is a directory, not a file";
    return std::nullopt;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "input script \"" + path + "\" cannot be opened";
    return std::nullopt;
  }
  std::stringstream text;
  text << in.rdbuf();
  // An empty file does not set the bad bit on the input stream, so it passes as a script without
  // events.
  if (in.bad()) {
    error = "input script \"" + path + "\" cannot be read";
    return std::nullopt;
  }
  // The path serves as the label, so a message starts with path and line number.
  return parse(text.str(), path, error);
}

bool InputScript::install(Engine& engine, const std::string& path, std::string& error) {
  std::optional<InputScript> script = load(path, error);
  if (!script) return false;
  // The events are counted here because the script is moved away in the next step.
  Log::info("Input script \"" + path + "\": " + std::to_string(script->events().size()) +
            " events");
  InputScriptPlayer::install(engine, std::move(*script));
  return true;
}

}  // namespace rh
