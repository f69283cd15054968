/*
 * Brings the game up from its options and runs it without a window. startGame builds everything in
 * a fixed order: log sinks, random seed, component types, engine, build list, store, then whatever
 * needs the data directory, and last the first scene. It hands the engine over at the very end, so
 * a start that fails part-way returns a null engine with an exit code. runHeadless calls it, then
 * steps frames until the game quits, a signal arrives or the frame limit is reached, and saves the
 * store before it returns.
 */
#include "app/headless_host.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <system_error>

#include "app/demo_components.h"
#include "app/engine_services.h"
#include "app/frame_report.h"
#include "app/game_store_opening.h"
#include "app/platform_components.h"
#include "platform/adsdk/ad_network.h"
#include "platform/analytics/analytics.h"
#include "platform/browser/browser.h"
#include "platform/cloud/cloud_data_connector.h"
#include "platform/engine/engine.h"
#include "platform/engine/engine_start_hooks.h"
#include "platform/engine/scene_loader.h"
#include "platform/input/input_script.h"
#include "platform/log/log.h"
#include "platform/math/random.h"
#include "platform/store/data_dir.h"
#include "platform/store/key_value_store.h"
#include "platform/store/key_value_store_opener.h"
#include "platform/ui/screen_capture.h"

namespace rh {

// A variable that is set but empty counts as unset and falls through to the built-in directory.
std::string assetsDirectory() {
  if (const char* env = std::getenv("RAZEHOLD_ASSETS_DIR"); env && *env) return env;
  return builtInAssetsDir();
}

// The names are gathered in a local list and handed over once every entry has proved to be a
// string, so a bad file leaves the engine's list as it was. An empty array passes here; startScene
// then finds no index 0 and fails.
bool loadBuildList(Engine& engine) {
  Json doc;
  std::string error;
  const std::string path = engine.assetsDir() + "/build.json";
  if (!SceneLoader::readJsonFile(path, doc, error)) {
    Log::error("Build list not loaded: " + error);
    return false;
  }
  if (!doc.is_array()) {
    Log::error("Build list not loaded: " + path + ": expected an array of scene names");
    return false;
  }
  std::vector<std::string> names;
  for (const Json& n : doc) {
    if (!n.is_string()) {
      Log::error("Build list not loaded: " + path + ": every entry must be a scene name");
      return false;
    }
    names.push_back(n.get<std::string>());
  }
  engine.setBuildList(std::move(names));
  return true;
}

namespace {

// "0 Boot, 1 Main, ...": what --scene accepts, for its error lines.
std::string sceneChoices(const Engine& engine) {
  std::string out;
  const std::vector<std::string>& names = engine.buildList();
  for (size_t i = 0; i < names.size(); ++i) {
    out += (i ? ", " : "") + std::to_string(i) + " " + names[i];
  }
  return out.empty() ? "none" : out;
}

// Resolves --scene: a build index when it is all digits, else a name in the build list. The
// options parser has already refused indices beyond int.
bool startScene(Engine& engine, const std::string& scene) {
  std::string name;
  // An empty scene means index 0. Because digits are taken as an index, "2" picks the third entry
  // even if a scene is called "2", and "02" picks the same one.
  if (scene.empty() || scene.find_first_not_of("0123456789") == std::string::npos) {
    const int index = scene.empty() ? 0 : std::atoi(scene.c_str());
    // With three scenes the good indices are 0 to 2; the check has to come before buildList() is
    // indexed below.
    if (index < 0 || index >= static_cast<int>(engine.buildList().size())) {
      Log::error("No scene with build index " + (scene.empty() ? std::string("0") : scene) +
                 "; the scenes are: " + sceneChoices(engine));
      return false;
    }
    name = engine.buildList()[index];
  } else {
    if (engine.buildIndexOf(scene) < 0) {
      Log::error("Scene \"" + scene +
                 "\" is not in the build list; the scenes are: " + sceneChoices(engine));
      return false;
    }
    name = scene;
  }
  Log::info("Loading scene \"" + name + "\"");
  return engine.loadSceneNow(name);
}

// The whole log of a run goes to razehold.log in the data directory unless --log names a file;
// the run before is kept as razehold.log.1.
void openDefaultLog(const std::optional<std::string>& dataDir) {
  if (!dataDir) return;
  const std::string path = *dataDir + "/razehold.log";
  std::error_code ec;
  // file_size is evaluated first and fills ec. For a missing file it returns the largest unsigned
  // value, which is above 0, so the test of ec is what prevents a rename then. An empty log is not
  // renamed either, and so does not replace the older run's copy.
  if (std::filesystem::file_size(path, ec) > 0 && !ec) {
    std::filesystem::rename(path, path + ".1", ec);
  }
  auto file = std::make_shared<FileSink>(path);
  if (!file->isOpen()) {
    Log::warning("Log: cannot write " + path + "; the log goes to the terminal only");
    return;
  }
  Log::addSink(file);
}

// SIGINT and SIGTERM end a headless run between frames, so it saves and logs its end as a
// closed window does, instead of dying mid-frame.
volatile std::sig_atomic_t stopSignal = 0;

// A signal handler may do very little, so this one stores the number in a sig_atomic_t and leaves
// the rest to the frame loop, which looks at it between frames.
extern "C" void noteStopSignal(int signal) {
  stopSignal = signal;
}

// Holds the two signal handlers for as long as it lives and puts back the previous ones when it
// goes. The received number sits in a file-wide variable, so two of these alive at once would
// share it; copying is ruled out because the copy would restore the handlers a second time.
class StopSignals {
 public:
  StopSignals() {
    // Cleared before the handlers go in; clearing it afterwards could wipe out a signal that had
    // just arrived.
    stopSignal = 0;
    previousInt_ = std::signal(SIGINT, noteStopSignal);
    previousTerm_ = std::signal(SIGTERM, noteStopSignal);
  }
  ~StopSignals() {
    std::signal(SIGINT, previousInt_);
    std::signal(SIGTERM, previousTerm_);
  }
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;
  // The number of the last signal noted, or 0 when none has come, which lets callers use it as a
  // condition.
  int received() const { return stopSignal; }

 private:
  void (*previousInt_)(int) = SIG_DFL;
  void (*previousTerm_)(int) = SIG_DFL;
};

}  // namespace

StartedGame startGame(const HostOptions& options, const std::function<void()>& registerGame,
                      const std::function<void(Engine&)>& prepare,
                      const AutoplayInstaller& installAutoplay) {
  StartedGame game;
  // With --log-level none the optional is empty and no terminal sink is added.
  if (options.terminalLevel) Log::addSink(std::make_shared<TerminalSink>(*options.terminalLevel));
  if (options.logFile) {
    auto file = std::make_shared<FileSink>(*options.logFile);
    if (!file->isOpen()) {
      std::fprintf(stderr, "razehold: cannot write the log file \"%s\"\n",
                   options.logFile->c_str());
      game.exitCode = 2;
      return game;
    }
    Log::addSink(file);
  }

  // The option is tested for presence, not value, so --seed 0 is a real seed. Without one the
  // clock's tick count is used and runs differ.
  const uint64_t seed =
      options.seed
          ? *options.seed
          : static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  Random::global().seed(seed);

  // Component types first: the scene files name them.
  registerPlatformComponents();
  registerDemoComponents();
  if (registerGame) registerGame();

  auto engine = std::make_unique<Engine>(assetsDirectory());
  installEngineServices(*engine);
  if (!loadBuildList(*engine)) {
    game.exitCode = 2;
    return game;
  }
  std::optional<std::string> dataDir;
  if (!installGameStore(options, *engine, dataDir)) {
    game.exitCode = 2;
    return game;
  }
  // The default log has to wait until here because its place, the data directory, is known once
  // the store has been installed.
  if (!options.logFile) openDefaultLog(dataDir);
  Analytics::of(*engine).openIn(dataDir);
  // Where the screenshot key saves its pictures.
  if (dataDir) ScreenCapture::of(*engine).setFolder(*dataDir + "/screenshots");
  CloudDataConnector::setDefaultDataDir(dataDir);
  CloudDataConnector::setDefaultTableAddress(options.cloudTable);
  if (options.ads) AdNetwork::of(*engine).setSettings(*options.ads);
  runEngineStartHooks(*engine);

  if (options.inputFile) {
    std::string error;
    if (!InputScript::install(*engine, *options.inputFile, error)) {
      std::fprintf(stderr, "razehold: %s\n", error.c_str());
      game.exitCode = 2;
      return game;
    }
  }

  // The host's setup and the bot both go in before the first scene loads, so they are there from
  // its first frame.
  if (prepare) prepare(*engine);
  if (options.autoplay) {
    if (!installAutoplay) {
      std::fprintf(stderr, "razehold: --autoplay: this host has no bot to play the game\n");
      game.exitCode = 2;
      return game;
    }
    if (!installAutoplay(*engine, options.autoplayPlan)) {
      game.exitCode = 2;
      return game;
    }
  }
  // A scene that cannot start gives exit code 1, unlike the argument and file failures above,
  // which give 2.
  if (!startScene(*engine, options.scene)) {
    game.exitCode = 1;
    return game;
  }
  // Every later change of scene (the first one is announced above), for runs read from outside.
  engine->addSceneChangedListener([](const SceneInfo& previous, const SceneInfo& now) {
    // A change with no named scene before it is not logged.
    if (!previous.name.empty()) Log::info("Scene \"" + now.name + "\" is on");
  });
  game.engine = std::move(engine);
  return game;
}

int runHeadless(const HostOptions& options, const std::function<void()>& registerGame,
                const AutoplayInstaller& installAutoplay) {
  // Nothing to show a browser on: links are logged, not opened.
  setBrowserOpener(logOnlyBrowserOpener);
  // From the start on: a signal while the first scene loads ends the run after it.
  StopSignals signals;
  StartedGame game = startGame(options, registerGame, {}, installAutoplay);
  if (!game.engine) return game.exitCode;
  Engine& engine = *game.engine;

  int64_t frames = 0;
  std::optional<FrameReport> report;
  std::optional<FrameProfile> profile;
  // A breakdown implies the report. A run without --frames passes 0 as the expected number of
  // frames.
  if (options.frameReport || options.frameBreakdown) report.emplace(options.frames.value_or(0));
  if (options.frameBreakdown) {
    profile.emplace();
    // The engine keeps a pointer to this local profile, so it must be taken back before the
    // function returns; that happens right after the loop.
    engine.setFrameProfile(&*profile);
  }
  // All three conditions are tested before a frame, so --frames 0, or a quit or signal during the
  // start, runs none at all.
  while (!engine.quitRequested() && !signals.received() &&
         (!options.frames || frames < *options.frames)) {
    if (report) {
      const auto start = std::chrono::steady_clock::now();
      engine.frame(options.dt);
      // The scene name is read after the frame, so a frame that ends in another scene is listed
      // under that one.
      report->add(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
                  engine.activeScene().name, profile ? &*profile : nullptr);
    } else {
      engine.frame(options.dt);
    }
    ++frames;
  }
  // The profile is destroyed before the game is, so the engine must let go of it here.
  engine.setFrameProfile(nullptr);
  if (report) report->print(stdout);
  if (const int signal = signals.received()) {
    Log::info(std::string("Headless run stopped by ") + (signal == SIGINT ? "SIGINT" : "SIGTERM"));
  }
  engine.store().save();
  Log::info("Headless run ended after " + std::to_string(frames) + " frames");
  // A stop by signal does not change the exit code; the result is still the one the engine holds.
  return engine.exitCode();
}

}  // namespace rh
