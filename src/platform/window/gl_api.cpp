/*
 * Defines the OpenGL pointers, fills them through SDL and turns pending error flags into text for
 * the log.
 */
#include "platform/window/gl_api.h"

#include <SDL.h>

namespace rh::gl {

#define RH_GL_DEFINE(name, type) type name = nullptr;
RH_GL_FUNCTIONS(RH_GL_DEFINE)
#undef RH_GL_DEFINE

bool loadFunctions(std::string& error) {
// Stops at the first missing name, so the pointers after it stay unfilled.
#define RH_GL_LOAD(name, type)                                      \
  name = reinterpret_cast<type>(SDL_GL_GetProcAddress("gl" #name)); \
  if (!name) {                                                      \
    error = "the OpenGL driver has no gl" #name;                    \
    return false;                                                   \
  }
  RH_GL_FUNCTIONS(RH_GL_LOAD)
#undef RH_GL_LOAD
  return true;
}

std::string drainErrors() {
  std::string out;
  // Bounded: a lost context can report errors forever.
  for (int i = 0; i < 16; ++i) {
    // Each call returns and clears one flag; GL_INVALID_ENUM, then GL_INVALID_OPERATION, gives
    // "0x0500, 0x0502".
    const GLenum e = GetError();
    if (e == GL_NO_ERROR) break;
    if (!out.empty()) out += ", ";
    char hex[16];
    SDL_snprintf(hex, sizeof hex, "0x%04X", e);
    out += hex;
  }
  return out;
}

}  // namespace rh::gl
