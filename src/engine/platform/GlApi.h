/*
 * Declares a table of OpenGL function pointers from a single macro list. NOX_GL_FUNCTIONS applies
 * the macro it is given to each pair of pointer type and name; GlApi passes one that declares a
 * member, and Load passes one that fetches the pointer. A line added to the list therefore gains
 * both its member and its loading, and also becomes required, since Load fails without it. Load
 * must return true before the renderer calls through the table, because the pointers start out
 * null.
 */
#pragma once
// Must stand before the include: with the value 0, gl3.h leaves out its function prototypes but
// still gives the types, constants and PFNGL pointer types used below. A source file that includes
// gl3.h earlier has already settled the matter, because the include guard skips the second pass.
#define GL_GLES_PROTOTYPES 0
#include <GLES3/gl3.h>

#include <string>

namespace nox {

// Every GL ES 3.0 entry point the renderer calls, as a function pointer
// fetched from the context's loader. One table serves ES and desktop GL, and
// nothing links against a GL library directly.
#define NOX_GL_FUNCTIONS(X)                                                     \
  X(PFNGLACTIVETEXTUREPROC, ActiveTexture)                                      \
  X(PFNGLATTACHSHADERPROC, AttachShader)                                        \
  X(PFNGLBINDATTRIBLOCATIONPROC, BindAttribLocation)                            \
  X(PFNGLBINDBUFFERPROC, BindBuffer)                                            \
  X(PFNGLBINDFRAMEBUFFERPROC, BindFramebuffer)                                  \
  X(PFNGLBINDRENDERBUFFERPROC, BindRenderbuffer)                                \
  X(PFNGLBINDTEXTUREPROC, BindTexture)                                          \
  X(PFNGLBINDVERTEXARRAYPROC, BindVertexArray)                                  \
  X(PFNGLBLITFRAMEBUFFERPROC, BlitFramebuffer)                                  \
  X(PFNGLBLENDFUNCPROC, BlendFunc)                                              \
  X(PFNGLBUFFERDATAPROC, BufferData)                                            \
  X(PFNGLBUFFERSUBDATAPROC, BufferSubData)                                      \
  X(PFNGLCHECKFRAMEBUFFERSTATUSPROC, CheckFramebufferStatus)                    \
  X(PFNGLCLEARPROC, Clear)                                                      \
  X(PFNGLCLEARCOLORPROC, ClearColor)                                            \
  X(PFNGLCOLORMASKPROC, ColorMask)                                              \
  X(PFNGLCOMPILESHADERPROC, CompileShader)                                      \
  X(PFNGLCREATEPROGRAMPROC, CreateProgram)                                      \
  X(PFNGLCREATESHADERPROC, CreateShader)                                        \
  X(PFNGLCULLFACEPROC, CullFace)                                                \
  X(PFNGLDELETEBUFFERSPROC, DeleteBuffers)                                      \
  X(PFNGLDELETEFRAMEBUFFERSPROC, DeleteFramebuffers)                            \
  X(PFNGLDELETEPROGRAMPROC, DeleteProgram)                                      \
  X(PFNGLDELETERENDERBUFFERSPROC, DeleteRenderbuffers)                          \
  X(PFNGLDELETESHADERPROC, DeleteShader)                                        \
  X(PFNGLDELETETEXTURESPROC, DeleteTextures)                                    \
  X(PFNGLDELETEVERTEXARRAYSPROC, DeleteVertexArrays)                            \
  X(PFNGLDEPTHFUNCPROC, DepthFunc)                                              \
  X(PFNGLDEPTHMASKPROC, DepthMask)                                              \
  X(PFNGLDEPTHRANGEFPROC, DepthRangef)                                          \
  X(PFNGLDISABLEPROC, Disable)                                                  \
  X(PFNGLDRAWARRAYSPROC, DrawArrays)                                            \
  X(PFNGLDRAWELEMENTSPROC, DrawElements)                                        \
  X(PFNGLDRAWELEMENTSINSTANCEDPROC, DrawElementsInstanced)                      \
  X(PFNGLENABLEPROC, Enable)                                                    \
  X(PFNGLENABLEVERTEXATTRIBARRAYPROC, EnableVertexAttribArray)                  \
  X(PFNGLFINISHPROC, Finish)                                                    \
  X(PFNGLFLUSHPROC, Flush)                                                      \
  X(PFNGLFRAMEBUFFERRENDERBUFFERPROC, FramebufferRenderbuffer)                  \
  X(PFNGLFRAMEBUFFERTEXTURE2DPROC, FramebufferTexture2D)                        \
  X(PFNGLFRONTFACEPROC, FrontFace)                                              \
  X(PFNGLGENBUFFERSPROC, GenBuffers)                                            \
  X(PFNGLGENFRAMEBUFFERSPROC, GenFramebuffers)                                  \
  X(PFNGLGENRENDERBUFFERSPROC, GenRenderbuffers)                                \
  X(PFNGLGENTEXTURESPROC, GenTextures)                                          \
  X(PFNGLGENVERTEXARRAYSPROC, GenVertexArrays)                                  \
  X(PFNGLGENERATEMIPMAPPROC, GenerateMipmap)                                    \
  X(PFNGLGETERRORPROC, GetError)                                                \
  X(PFNGLGETINTEGERVPROC, GetIntegerv)                                          \
  X(PFNGLGETPROGRAMINFOLOGPROC, GetProgramInfoLog)                              \
  X(PFNGLGETPROGRAMIVPROC, GetProgramiv)                                        \
  X(PFNGLGETSHADERINFOLOGPROC, GetShaderInfoLog)                                \
  X(PFNGLGETSHADERIVPROC, GetShaderiv)                                          \
  X(PFNGLGETSTRINGPROC, GetString)                                              \
  X(PFNGLGETUNIFORMLOCATIONPROC, GetUniformLocation)                            \
  X(PFNGLLINKPROGRAMPROC, LinkProgram)                                          \
  X(PFNGLPIXELSTOREIPROC, PixelStorei)                                          \
  X(PFNGLREADPIXELSPROC, ReadPixels)                                            \
  X(PFNGLRENDERBUFFERSTORAGEPROC, RenderbufferStorage)                          \
  X(PFNGLSHADERSOURCEPROC, ShaderSource)                                        \
  X(PFNGLTEXIMAGE2DPROC, TexImage2D)                                            \
  X(PFNGLTEXPARAMETERIPROC, TexParameteri)                                      \
  X(PFNGLUNIFORM1FPROC, Uniform1f)                                              \
  X(PFNGLUNIFORM1IPROC, Uniform1i)                                              \
  X(PFNGLUNIFORM2FPROC, Uniform2f)                                              \
  X(PFNGLUNIFORM3FPROC, Uniform3f)                                              \
  X(PFNGLUNIFORM4FPROC, Uniform4f)                                              \
  X(PFNGLUNIFORMMATRIX3FVPROC, UniformMatrix3fv)                                \
  X(PFNGLUNIFORMMATRIX4FVPROC, UniformMatrix4fv)                                \
  X(PFNGLUSEPROGRAMPROC, UseProgram)                                            \
  X(PFNGLVERTEXATTRIBDIVISORPROC, VertexAttribDivisor)                          \
  X(PFNGLVERTEXATTRIBPOINTERPROC, VertexAttribPointer)                          \
  X(PFNGLVIEWPORTPROC, Viewport)

// Holds plain pointers and owns no GL object, so copying it copies the table and destroying it
// makes no GL call. A failed Load leaves it partly filled: if glBindBuffer were missing from a
// fresh table, ActiveTexture, AttachShader and BindAttribLocation would be set, BindBuffer and all
// after it would be null, and missing would hold "glBindBuffer". The return value is what tells a
// usable table from such a one; on success missing is not written.
struct GlApi {
// Turns X(PFNGLCLEARPROC, Clear) into a member Clear of that type, initially null. The list leaves
// out the gl prefix and Load puts it back by stringizing the name, so each name must match GL's
// spelling exactly, suffix included: DepthRangef is looked up as glDepthRangef.
#define NOX_GL_MEMBER(type, name) type name = nullptr;
  // Members are laid out in the list's order, which is also the order Load fetches them in and so
  // decides which missing name is reported first. The helper macro is undefined straight after,
  // while the list itself stays defined for GlApi.cpp to expand again.
  NOX_GL_FUNCTIONS(NOX_GL_MEMBER)
#undef NOX_GL_MEMBER

  using Loader = void* (*)(const char* name);
  // Fetches every entry point ("gl" + name). False, with the first missing
  // name in `missing`, when the context lacks one.
  bool Load(Loader loader, std::string& missing);
};

}  // namespace nox
