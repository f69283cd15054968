#pragma once
// Everything the player sees and does in one window for one engine: the window's events go to
// the game's input (and to the inspector when it is open), and each frame the world, the UI
// and, on top, the inspector are drawn. The host runs the loop; tests drive the same pieces.

#include <SDL.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/window/advert_card.h"
#include "platform/window/font_atlas.h"
#include "platform/window/frame_times.h"
#include "platform/window/gpu_texture_cache.h"
#include "platform/window/input_router.h"
#include "platform/window/inspector.h"
#include "platform/window/scene_renderer.h"
#include "platform/window/ui_renderer.h"

namespace rh {

class Engine;
class GlWindow;
class RingLogSink;

class GameView {
 public:
  GameView(GlWindow& window, Engine& engine, std::shared_ptr<RingLogSink> log = nullptr);
  ~GameView();
  GameView(const GameView&) = delete;
  GameView& operator=(const GameView&) = delete;

  // Shaders and fonts; false with `error` when drawing cannot work at all.
  bool init(std::string& error);

  // Handles every waiting window event. False once the player has closed the window.
  bool pumpEvents();
  // One event, exactly as pumpEvents hands each on.
  void handleEvent(const SDL_Event& event);

  // The world from every camera, then the UI, into the window's back buffer: first the work on
  // the processor (which must not allocate once the scene runs), then the OpenGL calls.
  void draw() {
    prepare();
    submit();
  }
  void prepare();
  void submit();
  // As draw(), but leaves the back buffer alone and returns false when the frame would show
  // exactly the picture last drawn by this call (only the UI over cleared cameras, every UI
  // vertex the same, no texture uploaded, same size, inspector shut, no advert card up). An idle
  // menu then costs no drawing and no present; anything 3D on screen always draws. Whatever
  // else submit() comes to draw must feed the digest too, or a change in it would not be shown.
  bool drawIfChanged();
  // The next drawIfChanged() draws whatever happens (the window was uncovered, say).
  void invalidate() { lastPicture_.reset(); }
  // The inspector over it, when open (after any screenshot, so pictures show only the game).
  void drawInspector();
  // Waits for the drawing to finish (honest frame timing on an asynchronous driver).
  void finish();
  void present();
  // What draw() produced, RGBA, top row first.
  void readPixels(std::vector<uint8_t>& rgba) const;
  void recordFrameTime(double seconds) { frameTimes_.add(seconds); }

  glm::ivec2 size() const;
  WindowGeometry geometry() const;
  InputRouter& input() { return input_; }
  Inspector& inspector() { return inspector_; }
  const SceneRenderStats& sceneStats() const { return scene_.stats(); }
  bool softwareRenderer() const { return scene_.softwareRenderer(); }
  GpuMeshCache& sceneMeshes() { return scene_.meshes(); }
  FontAtlas& fonts() { return fonts_; }
  const UiRenderStats& uiStats() const { return ui_.stats(); }
  const FrameTimes& frameTimes() const { return frameTimes_; }
  const AdvertCard& advertCard() const { return advertCard_; }

 private:
  void syncScreen();
  void applyMouseMode();
  void setAppPaused(bool paused);
  // While an advert covers the game its card takes every press and key; true when it did.
  bool routeToAdvertCard(const SDL_Event& event);

  GlWindow& window_;
  Engine& engine_;
  // What the last drawIfChanged() picture was made of; unset when it cannot be compared.
  struct Picture {
    uint64_t digest = 0;
    glm::ivec2 size{0};
    uint64_t uploads = 0;
    bool operator==(const Picture&) const = default;
  };
  std::optional<Picture> lastPicture_;
  GpuTextureCache textures_;
  FontAtlas fonts_;
  SceneRenderer scene_;
  UiRenderer ui_;
  AdvertCard advertCard_;
  InputRouter input_;
  Inspector inspector_;
  FrameTimes frameTimes_{240};
  bool closed_ = false;
  bool relativeMouse_ = false;
  bool controllersStarted_ = false;
  bool worldHidden_ = false;   // this frame's UI covers the screen: no 3D drawn
  bool cardHadInput_ = false;  // the input held when the card came up has been let go
};

}  // namespace rh
