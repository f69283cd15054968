/*
 * One table of names and pointer types drives the whole binding: it is expanded here to declare
 * the pointers and in gl_api.cpp to define and load them. The macros at the end turn ordinary gl
 * names into calls through those pointers. Until loadFunctions() has run with a context current
 * the pointers are null, which is why GlWindow::open() calls it before returning a window. A new
 * function needs both a table row and a macro: the row alone leaves its gl name undeclared, the
 * macro alone names a pointer that does not exist.
 */
#pragma once
// The OpenGL entry points the window layer uses, loaded through SDL once a context exists.
//
// Only OpenGL ES 3.0 functions and enums are declared (the GLES 3 header, without its
// prototypes), so everything drawn here also runs on a phone; on the desktop the same calls go
// to an OpenGL 3.3 core context, of which GLES 3.0 is a subset. Calls are made through macros
// (glDrawElements(...)) onto function pointers in namespace rh::gl.

#ifndef GL_GLES_PROTOTYPES
#define GL_GLES_PROTOTYPES 0
#endif
#include <GLES3/gl3.h>

#include <string>

// X(name, PFN type) for every function used.
#define RH_GL_FUNCTIONS(X)                                     \
  X(ActiveTexture, PFNGLACTIVETEXTUREPROC)                     \
  X(AttachShader, PFNGLATTACHSHADERPROC)                       \
  X(BindBuffer, PFNGLBINDBUFFERPROC)                           \
  X(BindFramebuffer, PFNGLBINDFRAMEBUFFERPROC)                 \
  X(BindRenderbuffer, PFNGLBINDRENDERBUFFERPROC)               \
  X(BindSampler, PFNGLBINDSAMPLERPROC)                         \
  X(BindTexture, PFNGLBINDTEXTUREPROC)                         \
  X(BindVertexArray, PFNGLBINDVERTEXARRAYPROC)                 \
  X(BlendFuncSeparate, PFNGLBLENDFUNCSEPARATEPROC)             \
  X(BlitFramebuffer, PFNGLBLITFRAMEBUFFERPROC)                 \
  X(CheckFramebufferStatus, PFNGLCHECKFRAMEBUFFERSTATUSPROC)   \
  X(BufferData, PFNGLBUFFERDATAPROC)                           \
  X(BufferSubData, PFNGLBUFFERSUBDATAPROC)                     \
  X(Clear, PFNGLCLEARPROC)                                     \
  X(ClearColor, PFNGLCLEARCOLORPROC)                           \
  X(ClearDepthf, PFNGLCLEARDEPTHFPROC)                         \
  X(ColorMask, PFNGLCOLORMASKPROC)                             \
  X(CompileShader, PFNGLCOMPILESHADERPROC)                     \
  X(CreateProgram, PFNGLCREATEPROGRAMPROC)                     \
  X(CreateShader, PFNGLCREATESHADERPROC)                       \
  X(CullFace, PFNGLCULLFACEPROC)                               \
  X(DeleteBuffers, PFNGLDELETEBUFFERSPROC)                     \
  X(DeleteFramebuffers, PFNGLDELETEFRAMEBUFFERSPROC)           \
  X(DeleteProgram, PFNGLDELETEPROGRAMPROC)                     \
  X(DeleteRenderbuffers, PFNGLDELETERENDERBUFFERSPROC)         \
  X(DeleteSamplers, PFNGLDELETESAMPLERSPROC)                   \
  X(DeleteShader, PFNGLDELETESHADERPROC)                       \
  X(DeleteTextures, PFNGLDELETETEXTURESPROC)                   \
  X(DeleteVertexArrays, PFNGLDELETEVERTEXARRAYSPROC)           \
  X(DepthFunc, PFNGLDEPTHFUNCPROC)                             \
  X(DepthMask, PFNGLDEPTHMASKPROC)                             \
  X(Disable, PFNGLDISABLEPROC)                                 \
  X(DrawArrays, PFNGLDRAWARRAYSPROC)                           \
  X(DrawArraysInstanced, PFNGLDRAWARRAYSINSTANCEDPROC)         \
  X(DrawElements, PFNGLDRAWELEMENTSPROC)                       \
  X(DrawElementsInstanced, PFNGLDRAWELEMENTSINSTANCEDPROC)     \
  X(Enable, PFNGLENABLEPROC)                                   \
  X(EnableVertexAttribArray, PFNGLENABLEVERTEXATTRIBARRAYPROC) \
  X(FramebufferRenderbuffer, PFNGLFRAMEBUFFERRENDERBUFFERPROC) \
  X(FramebufferTexture2D, PFNGLFRAMEBUFFERTEXTURE2DPROC)       \
  X(Finish, PFNGLFINISHPROC)                                   \
  X(FrontFace, PFNGLFRONTFACEPROC)                             \
  X(GenBuffers, PFNGLGENBUFFERSPROC)                           \
  X(GenFramebuffers, PFNGLGENFRAMEBUFFERSPROC)                 \
  X(GenRenderbuffers, PFNGLGENRENDERBUFFERSPROC)               \
  X(GenSamplers, PFNGLGENSAMPLERSPROC)                         \
  X(GenTextures, PFNGLGENTEXTURESPROC)                         \
  X(GenVertexArrays, PFNGLGENVERTEXARRAYSPROC)                 \
  X(GetError, PFNGLGETERRORPROC)                               \
  X(GetIntegerv, PFNGLGETINTEGERVPROC)                         \
  X(GetProgramInfoLog, PFNGLGETPROGRAMINFOLOGPROC)             \
  X(GetProgramiv, PFNGLGETPROGRAMIVPROC)                       \
  X(GetShaderInfoLog, PFNGLGETSHADERINFOLOGPROC)               \
  X(GetShaderiv, PFNGLGETSHADERIVPROC)                         \
  X(GetString, PFNGLGETSTRINGPROC)                             \
  X(GetUniformLocation, PFNGLGETUNIFORMLOCATIONPROC)           \
  X(LinkProgram, PFNGLLINKPROGRAMPROC)                         \
  X(PixelStorei, PFNGLPIXELSTOREIPROC)                         \
  X(ReadPixels, PFNGLREADPIXELSPROC)                           \
  X(RenderbufferStorage, PFNGLRENDERBUFFERSTORAGEPROC)         \
  X(SamplerParameteri, PFNGLSAMPLERPARAMETERIPROC)             \
  X(ShaderSource, PFNGLSHADERSOURCEPROC)                       \
  X(TexImage2D, PFNGLTEXIMAGE2DPROC)                           \
  X(TexParameteri, PFNGLTEXPARAMETERIPROC)                     \
  X(TexSubImage2D, PFNGLTEXSUBIMAGE2DPROC)                     \
  X(Uniform1f, PFNGLUNIFORM1FPROC)                             \
  X(Uniform1i, PFNGLUNIFORM1IPROC)                             \
  X(Uniform2f, PFNGLUNIFORM2FPROC)                             \
  X(Uniform3fv, PFNGLUNIFORM3FVPROC)                           \
  X(Uniform4fv, PFNGLUNIFORM4FVPROC)                           \
  X(UniformMatrix4fv, PFNGLUNIFORMMATRIX4FVPROC)               \
  X(UseProgram, PFNGLUSEPROGRAMPROC)                           \
  X(VertexAttribDivisor, PFNGLVERTEXATTRIBDIVISORPROC)         \
  X(VertexAttribPointer, PFNGLVERTEXATTRIBPOINTERPROC)         \
  X(Viewport, PFNGLVIEWPORTPROC)

namespace rh::gl {

#define RH_GL_DECLARE(name, type) extern type name;
RH_GL_FUNCTIONS(RH_GL_DECLARE)
#undef RH_GL_DECLARE

// Fills every pointer from the current context; false (naming the first one missing) when
// the driver lacks any of them.
bool loadFunctions(std::string& error);
// The OpenGL error codes raised since the last call, as text; empty when there were none.
std::string drainErrors();

}  // namespace rh::gl

// These stay below the GLES3 include, so its own text is not rewritten by them. The leading ::
// makes each name resolve from any namespace. Texture units are given here as GL_TEXTURE0 + i.
#define glActiveTexture ::rh::gl::ActiveTexture
// Framebuffer 0 is the window's own back buffer.
#define glBindFramebuffer ::rh::gl::BindFramebuffer
#define glBindRenderbuffer ::rh::gl::BindRenderbuffer
#define glBlitFramebuffer ::rh::gl::BlitFramebuffer
// Drawing into a framebuffer that is not GL_FRAMEBUFFER_COMPLETE raises an error and draws
// nothing.
#define glCheckFramebufferStatus ::rh::gl::CheckFramebufferStatus
#define glDeleteFramebuffers ::rh::gl::DeleteFramebuffers
#define glDeleteRenderbuffers ::rh::gl::DeleteRenderbuffers
#define glFramebufferRenderbuffer ::rh::gl::FramebufferRenderbuffer
#define glFramebufferTexture2D ::rh::gl::FramebufferTexture2D
#define glGenFramebuffers ::rh::gl::GenFramebuffers
#define glGenRenderbuffers ::rh::gl::GenRenderbuffers
#define glRenderbufferStorage ::rh::gl::RenderbufferStorage
#define glAttachShader ::rh::gl::AttachShader
#define glBindBuffer ::rh::gl::BindBuffer
// Takes the plain unit number, unlike glActiveTexture: unit 2 is 2 here and GL_TEXTURE0 + 2 there.
// While a sampler is bound, its filtering and wrapping override the texture's own.
#define glBindSampler ::rh::gl::BindSampler
#define glBindTexture ::rh::gl::BindTexture
// A core profile context draws nothing without a vertex array bound. The array remembers its
// element buffer binding but not the GL_ARRAY_BUFFER one.
#define glBindVertexArray ::rh::gl::BindVertexArray
#define glBlendFuncSeparate ::rh::gl::BlendFuncSeparate
#define glBufferData ::rh::gl::BufferData
// The range must lie inside the size last given to glBufferData; this call cannot grow the buffer.
#define glBufferSubData ::rh::gl::BufferSubData
// Obeys the colour and depth masks: with glDepthMask(GL_FALSE) in force, a depth clear changes
// nothing.
#define glClear ::rh::gl::Clear
#define glClearColor ::rh::gl::ClearColor
#define glClearDepthf ::rh::gl::ClearDepthf
#define glColorMask ::rh::gl::ColorMask
#define glCompileShader ::rh::gl::CompileShader
#define glCreateProgram ::rh::gl::CreateProgram
#define glCreateShader ::rh::gl::CreateShader
#define glCullFace ::rh::gl::CullFace
#define glDeleteBuffers ::rh::gl::DeleteBuffers
// A program still in use is only marked, and goes once another replaces it.
#define glDeleteProgram ::rh::gl::DeleteProgram
#define glDeleteSamplers ::rh::gl::DeleteSamplers
#define glDeleteShader ::rh::gl::DeleteShader
#define glDeleteTextures ::rh::gl::DeleteTextures
#define glDeleteVertexArrays ::rh::gl::DeleteVertexArrays
#define glDepthFunc ::rh::gl::DepthFunc
#define glDepthMask ::rh::gl::DepthMask
#define glDisable ::rh::gl::Disable
#define glDrawArrays ::rh::gl::DrawArrays
#define glDrawArraysInstanced ::rh::gl::DrawArraysInstanced
// With an element buffer bound, the last argument is a byte offset into it, not an address: 16-bit
// index 6 starts at offset 12.
#define glDrawElements ::rh::gl::DrawElements
#define glDrawElementsInstanced ::rh::gl::DrawElementsInstanced
#define glEnable ::rh::gl::Enable
#define glEnableVertexAttribArray ::rh::gl::EnableVertexAttribArray
// Blocks until the driver has carried out every command so far. GameView::finish() needs that for
// timing, and GlWindow::swap() to pace offscreen frames.
#define glFinish ::rh::gl::Finish
#define glFrontFace ::rh::gl::FrontFace
#define glGenBuffers ::rh::gl::GenBuffers
#define glGenSamplers ::rh::gl::GenSamplers
#define glGenTextures ::rh::gl::GenTextures
#define glGenVertexArrays ::rh::gl::GenVertexArrays
// Reading a flag also clears it, so a stray call elsewhere hides that error from drainErrors().
#define glGetError ::rh::gl::GetError
#define glGetIntegerv ::rh::gl::GetIntegerv
#define glGetProgramInfoLog ::rh::gl::GetProgramInfoLog
#define glGetProgramiv ::rh::gl::GetProgramiv
#define glGetShaderInfoLog ::rh::gl::GetShaderInfoLog
#define glGetShaderiv ::rh::gl::GetShaderiv
// May return null, for instance with no context current; GlWindow::rendererName() prints "?" then.
#define glGetString ::rh::gl::GetString
#define glGetUniformLocation ::rh::gl::GetUniformLocation
#define glLinkProgram ::rh::gl::LinkProgram
// Rows are taken as aligned to 4 bytes by default: a one-byte-per-pixel image 5 wide is read with
// 8 bytes a row unless GL_UNPACK_ALIGNMENT is set to 1. GL_PACK_ALIGNMENT does the same for
// glReadPixels.
#define glPixelStorei ::rh::gl::PixelStorei
// Rows come back bottom first, while GameView::readPixels() promises the top row first, so the
// order has to be reversed on the way.
#define glReadPixels ::rh::gl::ReadPixels
#define glSamplerParameteri ::rh::gl::SamplerParameteri
#define glShaderSource ::rh::gl::ShaderSource
// Null data allocates the storage without filling it.
#define glTexImage2D ::rh::gl::TexImage2D
#define glTexParameteri ::rh::gl::TexParameteri
#define glTexSubImage2D ::rh::gl::TexSubImage2D
#define glUniform1f ::rh::gl::Uniform1f
// Sets sampler uniforms too, with the plain unit number. All the glUniform calls act on the
// program in use, so glUseProgram comes first.
#define glUniform1i ::rh::gl::Uniform1i
#define glUniform2f ::rh::gl::Uniform2f
#define glUniform3fv ::rh::gl::Uniform3fv
#define glUniform4fv ::rh::gl::Uniform4fv
// With transpose GL_FALSE the matrix is read column by column, the way glm stores it.
#define glUniformMatrix4fv ::rh::gl::UniformMatrix4fv
#define glUseProgram ::rh::gl::UseProgram
// Divisor 0 advances the attribute per vertex, 1 per instance: 100 instances then read 100
// entries, however many vertices each has.
#define glVertexAttribDivisor ::rh::gl::VertexAttribDivisor
// Captures the buffer bound to GL_ARRAY_BUFFER at this moment, so that must be bound first. The
// last argument is a byte offset into it.
#define glVertexAttribPointer ::rh::gl::VertexAttribPointer
#define glViewport ::rh::gl::Viewport
