#pragma once
// A linked shader program. Sources are written once for both OpenGL 3.3 core and OpenGL ES 3.0:
// the window's header (version line, default precision) is put in front of each.

#include <string>

#include "platform/window/gl_api.h"

namespace rh {

class GlProgram {
 public:
  GlProgram() = default;
  ~GlProgram();
  GlProgram(const GlProgram&) = delete;
  GlProgram& operator=(const GlProgram&) = delete;

  // False with the compiler's or linker's message in `error` (naming `label`).
  bool build(const char* label, const char* header, const char* vertexSource,
             const char* fragmentSource, std::string& error);
  GLuint id() const { return program_; }
  void use() const { glUseProgram(program_); }
  // -1 for a uniform the program does not have (setting -1 is a harmless no-op in GL).
  GLint uniform(const char* name) const { return glGetUniformLocation(program_, name); }

 private:
  GLuint program_ = 0;
};

}  // namespace rh
