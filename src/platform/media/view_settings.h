#pragma once
// How the player's view looks and moves, as the player set it: the main camera's field of
// view, inverted vertical look, the frame-rate cap and full screen. The window host and the
// look code read it; the settings screen writes it.

namespace rh {

class Engine;

class ViewSettings {
 public:
  // The field of view the scenes' main cameras are made for; a player's field of view widens
  // or narrows each of them (aimed views too) by the same factor of tan(angle / 2).
  static constexpr float kDesignFieldOfView = 60.0f;
  static constexpr float kMinFieldOfView = 40.0f;
  static constexpr float kMaxFieldOfView = 110.0f;

  static ViewSettings& of(Engine& engine);

  // The player's field of view in degrees (clamped to 40..110); 0: the cameras' own.
  float fieldOfView() const { return fieldOfView_; }
  void setFieldOfView(float degrees);
  // A main camera's `degrees` as the player's field of view shows them.
  float mainCameraFieldOfView(float degrees) const;

  bool invertY = false;
  int frameRateCap = 0;  // frames per second; 0: no cap

  // Full screen as last asked for; the window follows each request (and F11 toggles on its own
  // without one).
  bool fullscreen() const { return fullscreen_; }
  void setFullscreen(bool on) {
    fullscreen_ = on;
    ++fullscreenRequests_;
  }
  unsigned fullscreenRequests() const { return fullscreenRequests_; }

 private:
  float fieldOfView_ = 0.0f;
  bool fullscreen_ = false;
  unsigned fullscreenRequests_ = 0;
};

}  // namespace rh
