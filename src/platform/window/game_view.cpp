#include "platform/window/game_view.h"

#include "platform/engine/engine.h"
#include "platform/input/virtual_input.h"
#include "platform/log/log.h"
#include "platform/ui/screen.h"
#include "platform/window/gl_window.h"
#include "platform/window/resident_libraries.h"
#include "platform/window/ring_log_sink.h"
#include "platform/window/screenshot.h"

namespace rh {

GameView::GameView(GlWindow& window, Engine& engine, std::shared_ptr<RingLogSink> log)
    : window_(window),
      engine_(engine),
      scene_(textures_),
      ui_(textures_, fonts_),
      input_(engine),
      inspector_(window, engine, std::move(log)) {}

GameView::~GameView() {
  if (relativeMouse_) SDL_SetRelativeMouseMode(SDL_FALSE);
  input_.closeController();
  if (controllersStarted_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

bool GameView::init(std::string& error) {
  const char* header = window_.shaderHeader();
  if (!scene_.init(header, error) || !ui_.init(header, error) || !advertCard_.init(header, error)) {
    return false;
  }
  // On a software renderer a dimming over the whole screen costs nearly what the world does.
  ui_.setFadeIntoWorld(scene_.softwareRenderer());
  std::string fontProblem;
  // Without fonts the game still runs; its texts are just not drawn.
  if (!fonts_.loadDefaultFonts(engine_.assetsDir(), fontProblem)) {
    Log::error("Text will not be drawn: " + fontProblem);
  }
  syncScreen();
  // Controllers already plugged in arrive as "added" events once this is up; without the
  // subsystem (some video drivers have no joystick support) the game plays without them.
  controllersStarted_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
  if (controllersStarted_) {
    // The device library it loaded (libudev on Linux) must outlive its stop at exit.
    keepLoadedLibrariesResident();
  } else {
    Log::info(std::string("Game controllers unavailable: ") + SDL_GetError());
  }
  // A machine without a touch screen is played with keys and the mouse: the on-screen touch
  // controls stay out of the way until a finger comes.
  if (SDL_GetNumTouchDevices() == 0) {
    VirtualInput::of(engine_).noteDevice(InputDevice::KeyboardMouse);
  }
  const std::string glErrors = gl::drainErrors();
  if (!glErrors.empty()) Log::warning("Renderer: OpenGL errors while starting: " + glErrors);
  return true;
}

glm::ivec2 GameView::size() const {
  return window_.drawableSize();
}

WindowGeometry GameView::geometry() const {
  return {window_.windowSize(), window_.drawableSize()};
}

void GameView::syncScreen() {
  const glm::ivec2 s = size();
  Screen& screen = Screen::of(engine_);
  if (screen.width() != s.x || screen.height() != s.y) screen.setSize(s.x, s.y);
}

void GameView::setAppPaused(bool paused) {
  if (engine_.appPaused() != paused) engine_.setAppPaused(paused);
}

void GameView::applyMouseMode() {
  const bool wanted = input_.mouseCaptured();
  if (wanted == relativeMouse_) return;
  relativeMouse_ = wanted;
  // Not every video driver can capture (the offscreen one cannot); the game works without it.
  SDL_SetRelativeMouseMode(wanted ? SDL_TRUE : SDL_FALSE);
}

void GameView::handleEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_QUIT:
      closed_ = true;
      return;
    case SDL_APP_WILLENTERBACKGROUND:
      setAppPaused(true);
      return;
    case SDL_APP_DIDENTERFOREGROUND:
      setAppPaused(false);
      return;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) syncScreen();
      // The system may have lost what the window showed.
      if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SHOWN ||
          e.window.event == SDL_WINDOWEVENT_RESTORED) {
        invalidate();
      }
      if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) setAppPaused(true);
      if (e.window.event == SDL_WINDOWEVENT_RESTORED) setAppPaused(false);
      break;
    default:
      break;
  }
  if (routeToAdvertCard(e)) return;
  if (inspector_.takeEvent(e)) return;
  switch (input_.handle(e, geometry())) {
    case HostAction::ToggleInspector:
      input_.setCaptureAllowed(!inspector_.setOpen(!inspector_.isOpen()));
      break;
    case HostAction::ToggleFullscreen:
      window_.setFullscreen(!window_.fullscreen());
      break;
    case HostAction::None:
      break;
  }
}

bool GameView::routeToAdvertCard(const SDL_Event& e) {
  AdNetwork* network = engine_.findService<AdNetwork>();
  if (!network || !network->shownAd()) {
    cardHadInput_ = false;
    return false;
  }
  if (!cardHadInput_) {
    // Keys and buttons held when the advert came up must not stay held under it.
    input_.releaseAll();
    input_.releaseCapture();
    cardHadInput_ = true;
  }
  const WindowGeometry g = geometry();
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID) {
        const glm::vec2 at = InputRouter::toScreen(
            {static_cast<float>(e.button.x), static_cast<float>(e.button.y)}, g);
        advertCard_.press(engine_, at, size());
      }
      break;
    case SDL_FINGERDOWN:
      advertCard_.press(engine_,
                        {e.tfinger.x * static_cast<float>(g.drawable.x),
                         (1.0f - e.tfinger.y) * static_cast<float>(g.drawable.y)},
                        size());
      break;
    case SDL_KEYDOWN:
      // Escape (the back key) closes the advert once its close button shows.
      if (e.key.keysym.scancode == SDL_SCANCODE_ESCAPE ||
          e.key.keysym.scancode == SDL_SCANCODE_AC_BACK) {
        if (network->shownAd()->closeable) network->closeShownAd();
      }
      break;
    default:
      break;
  }
  return true;
}

bool GameView::pumpEvents() {
  input_.update();
  SDL_Event e;
  while (SDL_PollEvent(&e)) handleEvent(e);
  applyMouseMode();
  return !closed_;
}

void GameView::prepare() {
  syncScreen();
  ui_.prepare(engine_, size());
  // Behind a UI that covers the whole screen (a loading screen, a fade to black) the world
  // would be drawn for nothing.
  worldHidden_ = ui_.coversScreen();
  if (worldHidden_) {
    scene_.skipFrame();
  } else {
    scene_.prepare(engine_, size());
  }
  advertCard_.prepare(engine_, fonts_, size());
}

void GameView::submit() {
  const glm::ivec2 s = size();
  // A software renderer copies the world's picture around the UI's largest opaque image (a
  // dialog's panel): those pixels are painted over anyway.
  if (!worldHidden_) {
    scene_.submit(ui_.fade(), scene_.softwareRenderer() ? ui_.largestCover() : glm::vec4(0.0f));
  }
  ui_.submit(s);
  advertCard_.submit(fonts_, s);
}

bool GameView::drawIfChanged() {
  const uint64_t uploadsBefore = textures_.uploads();
  prepare();
  uint64_t sceneDigest = 0;
  std::optional<Picture> picture;
  // The advert card animates on its own (countdown, close button): always drawn while up.
  if (!inspector_.isOpen() && !advertCard_.showing() && textures_.uploads() == uploadsBefore &&
      scene_.clearsOnly(sceneDigest)) {
    picture = Picture{ui_.fingerprint() ^ (sceneDigest * 0x9e3779b97f4a7c15ull), size(),
                      textures_.uploads()};
  }
  if (picture && lastPicture_ && *picture == *lastPicture_) return false;
  submit();
  lastPicture_ = picture;
  return true;
}

void GameView::drawInspector() {
  inspector_.draw({&frameTimes_, &scene_.stats(), &ui_.stats()});
}

void GameView::finish() {
  glFinish();
}

void GameView::present() {
  window_.swap();
}

void GameView::readPixels(std::vector<uint8_t>& rgba) const {
  const glm::ivec2 s = size();
  readFramebuffer(s.x, s.y, rgba);
}

}  // namespace rh
