#include "platform/window/window_host.h"

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "app/headless_host.h"
#include "platform/adsdk/ad_network.h"
#include "platform/engine/engine.h"
#include "platform/log/log.h"
#include "platform/math/text.h"
#include "platform/media/audio_system.h"
#include "platform/media/view_settings.h"
#include "platform/store/key_value_store.h"
#include "platform/ui/screen.h"
#include "platform/ui/screen_capture.h"
#include "platform/window/frame_limiter.h"
#include "platform/window/frame_times.h"
#include "platform/window/game_view.h"
#include "platform/window/gl_window.h"
#include "platform/window/ring_log_sink.h"
#include "platform/window/screenshot.h"
#include "platform/window/sdl_audio_device.h"

namespace rh {
namespace {

constexpr double kLongestFrame = 0.1;

double secondsSince(Uint64 start) {
  return static_cast<double>(SDL_GetPerformanceCounter() - start) /
         static_cast<double>(SDL_GetPerformanceFrequency());
}

// The processor time of every thread of the process, the renderer's own threads included. A
// loaded machine stretches a frame's wall time, much less the processor time its work takes.
double processorSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void installSound(Engine& engine) {
  std::string error;
  if (auto device = SdlAudioDevice::open(error)) {
    Log::info("Sound: " + std::to_string(device->sampleRate()) + " Hz, " +
              std::to_string(device->channels()) + " channel(s)");
    AudioSystem::of(engine).setDevice(std::move(device));
  } else {
    Log::warning("Sound: " + error + "; the game plays silently");
  }
}

// The player's full-screen choice (each time it is asked for), and the frame-rate cap the
// limiter holds to (0: the limiter's own choice). A window run only: fixed-step runs go as fast
// as they can.
int applyViewSettings(Engine& engine, GlWindow& window, unsigned& requests) {
  const ViewSettings* view = engine.findService<ViewSettings>();
  if (!view) return 0;
  if (view->fullscreenRequests() != requests) {
    requests = view->fullscreenRequests();
    if (view->fullscreen() != window.fullscreen()) window.setFullscreen(view->fullscreen());
  }
  return view->frameRateCap;
}

}  // namespace

int runWindowed(const HostOptions& options, const std::function<void()>& registerGame,
                const AutoplayInstaller& installAutoplay) {
  WindowConfig config;
  config.width = options.width;
  config.height = options.height;
  config.fullscreen = options.fullscreen;
  config.offscreen = options.headless;
  config.vsync = !options.benchmark && !options.headless;
  std::string error;
  std::unique_ptr<GlWindow> window = GlWindow::open(config, error);
  if (!window) {
    std::fprintf(stderr, "razehold: cannot open a window: %s\n", error.c_str());
    if (!options.headless) {
      std::fprintf(stderr, "razehold: without a display, run with --headless\n");
    }
    return 1;
  }
  auto log = std::make_shared<RingLogSink>();
  Log::addSink(log);

  const auto prepare = [&](Engine& engine) {
    // The log has its sinks from here on.
    Log::info("Window: " + window->description());
    const glm::ivec2 size = window->drawableSize();
    Screen::of(engine).setSize(size.x, size.y);
    // The density the display reports (the offscreen driver reports none: the default stays).
    float dpi = 0.0f;
    if (SDL_GetDisplayDPI(0, &dpi, nullptr, nullptr) == 0 && dpi > 0.0f) {
      Screen::of(engine).setDpi(dpi);
    }
    Log::info("Screen density: " + formatGeneral(Screen::of(engine).dpi()) + " dpi");
    ScreenCapture::of(engine).setDrawing(true);
    if (!options.headless) installSound(engine);
    // A person at the window watches and closes adverts on their card; runs without one (and
    // runs that name a viewer) keep the viewer of the ad settings.
    if (!options.headless && !options.benchmark && !options.autoplay && !options.ads) {
      AdNetworkSettings ads = AdNetwork::of(engine).settings();
      ads.viewer = AdViewer::Player;
      AdNetwork::of(engine).setSettings(ads);
    }
  };
  StartedGame game = startGame(options, registerGame, prepare, installAutoplay);
  if (!game.engine) return game.exitCode;
  Engine& engine = *game.engine;

  GameView view(*window, engine, log);
  if (!view.init(error)) {
    std::fprintf(stderr, "razehold: cannot draw: %s\n", error.c_str());
    return 1;
  }

  const bool fixedStep = options.headless || options.benchmark;
  // Runs in real time hold to a frame rate and skip drawing pictures that would not change;
  // fixed-step runs (screenshots, benchmarks, headless tests) go as fast as they can.
  FrameLimiter limiter(window->vsync(), window->refreshRate());
  const int64_t frameLimit =
      options.frames ? *options.frames : (options.benchmark ? kDefaultBenchmarkFrames : -1);
  const auto benchmarkFrames = static_cast<size_t>(std::max<int64_t>(frameLimit, 1));
  FrameTimes benchmark(benchmarkFrames);
  FrameTimes benchmarkProcessor(options.benchmark ? benchmarkFrames : 1);
  std::vector<uint8_t> pixels;
  int exitCode = 0;
  int64_t frames = 0;
  bool quitNoted = false;
  // The system may blank the screen until the game asks to keep it on.
  bool screenKeptAwake = false;
  SDL_EnableScreenSaver();
  Uint64 previous = SDL_GetPerformanceCounter();
  unsigned fullscreenRequests = 0;
  for (;;) {
    if (frameLimit >= 0 && frames >= frameLimit) break;
    if (engine.quitRequested()) {
      if (!options.benchmark) break;
      // A benchmark measures a set number of frames; the scene just goes on.
      if (!quitNoted) {
        Log::info("Benchmark: the game asked to quit at frame " + std::to_string(frames) +
                  "; timing goes on");
        quitNoted = true;
      }
    }
    const Uint64 start = SDL_GetPerformanceCounter();
    const double processorStart = options.benchmark ? processorSeconds() : 0.0;
    if (!view.pumpEvents()) break;
    const double elapsed =
        static_cast<double>(start - previous) / static_cast<double>(SDL_GetPerformanceFrequency());
    previous = start;
    engine.frame(fixedStep ? options.dt : std::clamp(elapsed, 0.0, kLongestFrame));
    ++frames;
    if (const bool keepAwake = Screen::of(engine).keepAwake(); keepAwake != screenKeptAwake) {
      keepAwake ? SDL_DisableScreenSaver() : SDL_EnableScreenSaver();
      screenKeptAwake = keepAwake;
    }
    // The game's own screenshots (its screenshot key) of this frame, and the screenshot the
    // command line asked for, need this frame's picture in the back buffer, changed or not.
    std::vector<std::string> captures;
    if (ScreenCapture& capture = ScreenCapture::of(engine); capture.hasRequests()) {
      captures = capture.takeRequests();
    }
    const bool mustDraw =
        fixedStep || !captures.empty() || (options.screenshot && frames == options.atFrame);
    const bool drawn = mustDraw ? (view.draw(), true) : view.drawIfChanged();
    for (const std::string& path : captures) {
      view.readPixels(pixels);
      const glm::ivec2 size = view.size();
      if (writePng(path, size.x, size.y, pixels, error)) {
        Log::info("Screenshot saved to " + path);
      } else {
        Log::warning("Screenshot not saved: " + error);
      }
    }
    if (options.screenshot && frames == options.atFrame) {
      view.readPixels(pixels);
      const glm::ivec2 size = view.size();
      if (!writePng(*options.screenshot, size.x, size.y, pixels, error)) {
        std::fprintf(stderr, "razehold: %s\n", error.c_str());
        exitCode = 2;
        break;
      }
      Log::info("Screenshot of frame " + std::to_string(frames) + " written to " +
                *options.screenshot);
      if (options.headless && !options.frames && !options.benchmark) break;
    }
    if (drawn) {
      view.drawInspector();
      if (options.benchmark) view.finish();
      view.present();
    }
    const double took = secondsSince(start);
    view.recordFrameTime(took);
    if (options.benchmark) {
      benchmark.add(took);
      benchmarkProcessor.add(processorSeconds() - processorStart);
    }
    if (!fixedStep) {
      limiter.setGameCap(applyViewSettings(engine, *window, fullscreenRequests));
      limiter.endFrame(drawn);
    }
  }

  if (options.screenshot && frames < options.atFrame && exitCode == 0) {
    std::fprintf(stderr,
                 "razehold: the run ended at frame %lld, before the screenshot at frame %lld\n",
                 static_cast<long long>(frames), static_cast<long long>(options.atFrame));
    exitCode = 1;
  }
  if (options.benchmark && benchmark.count() > 0) {
    const glm::ivec2 size = view.size();
    const SceneRenderStats& world = view.sceneStats();
    std::printf(
        "Benchmark: scene \"%s\", %zu frames at %d x %d on %s\n"
        "Benchmark: median frame time %.3f ms (mean %.3f ms, 95th percentile %.3f ms, "
        "slowest %.3f ms)\n"
        "Benchmark: median processor time %.3f ms a frame (all threads)\n"
        "Benchmark: last frame's world drawn at %d x %d, %d draw calls, %d point lights, "
        "%d particles\n",
        engine.activeScene().name.c_str(), benchmark.count(), size.x, size.y,
        window->rendererName().c_str(), benchmark.median() * 1e3, benchmark.mean() * 1e3,
        benchmark.percentile(0.95) * 1e3, benchmark.max() * 1e3, benchmarkProcessor.median() * 1e3,
        world.drawnSize.x, world.drawnSize.y, world.drawCalls, world.pointLights, world.particles);
    std::fflush(stdout);
  }
  engine.store().save();
  Log::info(std::string(options.headless ? "Offscreen" : "Window") + " run ended after " +
            std::to_string(frames) + " frames");
  return exitCode != 0 ? exitCode : engine.exitCode();
}

}  // namespace rh
