#include "platform/window/gl_window.h"

#include "platform/log/log.h"
#include "platform/window/gl_api.h"
#include "platform/window/resident_libraries.h"

namespace rh {
namespace {

struct ContextKind {
  int profile;
  int major;
  int minor;
  bool es;
};

// Desktop first; ES 3.0 is what phones (and some virtual machines) offer.
constexpr ContextKind kContextKinds[] = {
    {SDL_GL_CONTEXT_PROFILE_CORE, 3, 3, false},
    {SDL_GL_CONTEXT_PROFILE_ES, 3, 0, true},
};

void requestContext(const ContextKind& kind) {
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, kind.profile);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, kind.major);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, kind.minor);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  // The window's picture is colour only: the world is drawn (with depth) into a framebuffer of
  // its own and copied in, and the UI over it needs no depth. A software renderer draws flat 2D
  // pixels into a framebuffer without depth, stencil or alpha several times faster.
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);
}

}  // namespace

std::unique_ptr<GlWindow> GlWindow::open(const WindowConfig& config, std::string& error) {
  if (config.width < 1 || config.height < 1) {
    error = "window size must be at least 1 x 1";
    return nullptr;
  }
  std::unique_ptr<GlWindow> w(new GlWindow());
  w->offscreen_ = config.offscreen;
  if (config.offscreen) {
    // Picks the driver for this start of the video subsystem only.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
  }
  // Phones have no mouse: touches must not turn into mouse events as well, and mouse events
  // must not turn into touches.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error = std::string("cannot start SDL video: ") + SDL_GetError();
    return nullptr;
  }
  w->videoStarted_ = true;
  if (config.offscreen) SDL_ResetHint(SDL_HINT_VIDEODRIVER);

  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (!config.offscreen) flags |= SDL_WINDOW_RESIZABLE;
  if (config.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  std::string problems;
  for (const ContextKind& kind : kContextKinds) {
    if ((kind.es && config.api == GlApi::DesktopOnly) || (!kind.es && config.api == GlApi::EsOnly))
      continue;
    requestContext(kind);
    w->window_ = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                  SDL_WINDOWPOS_CENTERED, config.width, config.height, flags);
    if (!w->window_) {
      problems += std::string(problems.empty() ? "" : "; ") + "window: " + SDL_GetError();
      continue;
    }
    w->context_ = SDL_GL_CreateContext(w->window_);
    if (w->context_) {
      w->es_ = kind.es;
      break;
    }
    problems += std::string(problems.empty() ? "" : "; ") +
                (kind.es ? "OpenGL ES 3.0" : "OpenGL 3.3") + ": " + SDL_GetError();
    SDL_DestroyWindow(w->window_);
    w->window_ = nullptr;
  }
  if (!w->context_) {
    error = "no OpenGL context (" + problems + ")";
    return nullptr;
  }
  // The driver stays resident when SDL shuts video down (see resident_libraries.h).
  keepLoadedLibrariesResident();
  if (!gl::loadFunctions(error)) return nullptr;
  w->vsync_ = config.vsync && SDL_GL_SetSwapInterval(1) == 0;
  if (!config.vsync) SDL_GL_SetSwapInterval(0);
  return w;
}

GlWindow::~GlWindow() {
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
  if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

const char* GlWindow::shaderHeader() const {
  return es_ ? "#version 300 es\nprecision highp float;\nprecision mediump sampler2D;\n"
             : "#version 330 core\n";
}

const char* GlWindow::glslVersion() const {
  return es_ ? "#version 300 es" : "#version 330 core";
}

std::string GlWindow::description() const {
  const char* driver = SDL_GetCurrentVideoDriver();
  return std::string(driver ? driver : "?") + " video, " + (es_ ? "OpenGL ES" : "OpenGL") + " on " +
         rendererName() + ", vsync " + (vsync_ ? "on" : "off");
}

std::string GlWindow::rendererName() const {
  const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  return std::string(renderer ? renderer : "?") + ", " + (version ? version : "?");
}

glm::ivec2 GlWindow::drawableSize() const {
  glm::ivec2 s(1);
  SDL_GL_GetDrawableSize(window_, &s.x, &s.y);
  return glm::max(s, glm::ivec2(1));
}

glm::ivec2 GlWindow::windowSize() const {
  glm::ivec2 s(1);
  SDL_GetWindowSize(window_, &s.x, &s.y);
  return glm::max(s, glm::ivec2(1));
}

bool GlWindow::fullscreen() const {
  return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

void GlWindow::setFullscreen(bool on) {
  if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    Log::warning(std::string("Window: fullscreen switch failed: ") + SDL_GetError());
  }
}

int GlWindow::refreshRate() const {
  SDL_DisplayMode mode;
  const int display = SDL_GetWindowDisplayIndex(window_);
  if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0) return 0;
  return mode.refresh_rate;
}

void GlWindow::swap() {
  SDL_GL_SwapWindow(window_);
  // A swap on the offscreen driver's pixel buffer waits for nothing: with no display to pace
  // the frames, the driver queues the commands of every frame drawn so far and memory grows
  // by megabytes a frame. Waiting for each frame keeps one frame's commands in flight.
  if (offscreen_) glFinish();
}

}  // namespace rh
