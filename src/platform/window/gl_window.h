#pragma once
// An SDL window with an OpenGL context: OpenGL 3.3 core where the driver has it, else OpenGL ES
// 3.0 (phones). With `offscreen` the window lives on SDL's offscreen video driver, which draws
// through EGL into a pixel buffer (Mesa's software renderer on a machine without a display or
// GPU), so screenshots and tests need no display server.

#include <SDL.h>

#include <glm/glm.hpp>
#include <memory>
#include <string>

namespace rh {

// Which kinds of context may be used: both (desktop first), or only one of them (tests make
// sure everything also runs on what phones have).
enum class GlApi { Any, DesktopOnly, EsOnly };

struct WindowConfig {
  int width = 1280;
  int height = 720;
  bool fullscreen = false;
  bool offscreen = false;
  bool vsync = true;
  GlApi api = GlApi::Any;
  std::string title = "Razehold";
};

class GlWindow {
 public:
  // Starts SDL's video (the offscreen driver when asked), opens the window, creates the context
  // and loads the OpenGL functions. Null with `error` set when any step fails.
  static std::unique_ptr<GlWindow> open(const WindowConfig& config, std::string& error);
  ~GlWindow();
  GlWindow(const GlWindow&) = delete;
  GlWindow& operator=(const GlWindow&) = delete;

  SDL_Window* sdlWindow() const { return window_; }
  SDL_GLContext context() const { return context_; }
  bool offscreen() const { return offscreen_; }
  // The context is OpenGL ES rather than desktop OpenGL.
  bool isEs() const { return es_; }
  // What every shader starts with: the version line (and default precision on ES).
  const char* shaderHeader() const;
  // The version line alone, for the inspector's drawing backend.
  const char* glslVersion() const;
  std::string rendererName() const;
  // Driver, kind of context, renderer and vsync, for the log.
  std::string description() const;

  // Pixels drawn (the UI's screen), and the window's own units that mouse events use; the two
  // differ on high-density displays.
  glm::ivec2 drawableSize() const;
  glm::ivec2 windowSize() const;

  // The driver accepted vsync (which does not prove it has an effect).
  bool vsync() const { return vsync_; }
  // The display's refresh rate in Hz, 0 when the driver does not say.
  int refreshRate() const;

  bool fullscreen() const;
  void setFullscreen(bool on);
  void swap();

 private:
  GlWindow() = default;

  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
  bool offscreen_ = false;
  bool es_ = false;
  bool vsync_ = false;
  bool videoStarted_ = false;
};

}  // namespace rh
