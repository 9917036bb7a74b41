#pragma once
#include <string>

#include "engine/platform/GlApi.h"

namespace nox {

// A linked GLSL ES 3.00 program. Attribute locations are fixed by
// `layout(location = n)` in the sources.
class ShaderProgram {
 public:
  explicit ShaderProgram(const GlApi& gl) : gl_(gl) {}
  ~ShaderProgram();
  ShaderProgram(const ShaderProgram&) = delete;
  ShaderProgram& operator=(const ShaderProgram&) = delete;

  // False with the compiler's or linker's log in `error`, prefixed by `name`.
  bool Build(const std::string& name, const char* vertexSource, const char* fragmentSource, std::string& error);
  void Use() const { gl_.UseProgram(program_); }
  GLint Uniform(const char* name) const { return gl_.GetUniformLocation(program_, name); }

 private:
  GLuint Compile(GLenum type, const char* source, std::string& log);

  const GlApi& gl_;
  GLuint program_ = 0;
};

}  // namespace nox
