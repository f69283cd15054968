/*
 * Compiles a vertex and a fragment shader, links them and keeps the program's id. Each step passes
 * its driver message up, and build() puts the label in front. The id is replaced only after a
 * successful link. Building and destroying both need the OpenGL context current.
 */
#include "platform/window/gl_program.h"

#include <vector>

namespace rh {
namespace {

std::string shaderLog(GLuint shader) {
  GLint length = 0;
  glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
  // The length counts the terminator; at least one zero byte makes an empty log an empty string.
  std::vector<char> text(static_cast<size_t>(length > 1 ? length : 1), '\0');
  glGetShaderInfoLog(shader, static_cast<GLsizei>(text.size()), nullptr, text.data());
  return text.data();
}

GLuint compile(GLenum kind, const char* header, const char* source, std::string& error) {
  const GLuint shader = glCreateShader(kind);
  // The header goes first because #version must precede any other code.
  const char* parts[] = {header, source};
  glShaderSource(shader, 2, parts, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok != GL_TRUE) {
    error = std::string(kind == GL_VERTEX_SHADER ? "vertex" : "fragment") +
            " shader: " + shaderLog(shader);
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

}  // namespace

GlProgram::~GlProgram() {
  if (program_) glDeleteProgram(program_);
}

bool GlProgram::build(const char* label, const char* header, const char* vertexSource,
                      const char* fragmentSource, std::string& error) {
  std::string problem;
  const GLuint vs = compile(GL_VERTEX_SHADER, header, vertexSource, problem);
  // Skipped after a vertex failure, which keeps that message in problem.
  const GLuint fs = vs ? compile(GL_FRAGMENT_SHADER, header, fragmentSource, problem) : 0;
  if (!vs || !fs) {
    if (vs) glDeleteShader(vs);
    error = std::string(label) + ": " + problem;
    return false;
  }
  const GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  // Attached shaders are only marked here; they go with the program.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (ok != GL_TRUE) {
    GLint length = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    std::vector<char> text(static_cast<size_t>(length > 1 ? length : 1), '\0');
    glGetProgramInfoLog(program, static_cast<GLsizei>(text.size()), nullptr, text.data());
    error = std::string(label) + ": link: " + text.data();
    glDeleteProgram(program);
    return false;
  }
  // A failed rebuild never gets here, so the earlier program stays usable.
  if (program_) glDeleteProgram(program_);
  program_ = program;
  return true;
}

}  // namespace rh
