/*
 * Compiles two shader sources and links them into one GL program, stopping at the first failure
 * with the driver's log in the error text. Shader objects live only during Build; the program
 * lives until the destructor.
 */
#include "engine/gfx/ShaderProgram.h"

#include <vector>

namespace nox {

// Needs the GL context that made the program to be current.
ShaderProgram::~ShaderProgram() {
  if (program_) gl_.DeleteProgram(program_);
}

GLuint ShaderProgram::Compile(GLenum type, const char* source, std::string& log) {
  GLuint shader = gl_.CreateShader(type);
  gl_.ShaderSource(shader, 1, &source, nullptr);
  gl_.CompileShader(shader);
  GLint ok = 0;
  gl_.GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    GLint length = 0;
    gl_.GetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // At least one zeroed char, so an empty log still reads as a terminated string.
    std::vector<char> text(static_cast<size_t>(length > 1 ? length : 1));
    gl_.GetShaderInfoLog(shader, static_cast<GLsizei>(text.size()), nullptr, text.data());
    log = text.data();
    gl_.DeleteShader(shader);
    return 0;
  }
  return shader;
}

bool ShaderProgram::Build(const std::string& name, const char* vertexSource, const char* fragmentSource,
                          std::string& error) {
  std::string log;
  GLuint vs = Compile(GL_VERTEX_SHADER, vertexSource, log);
  if (!vs) {
    error = name + " vertex shader: " + log;
    return false;
  }
  GLuint fs = Compile(GL_FRAGMENT_SHADER, fragmentSource, log);
  if (!fs) {
    gl_.DeleteShader(vs);
    error = name + " fragment shader: " + log;
    return false;
  }
  program_ = gl_.CreateProgram();
  gl_.AttachShader(program_, vs);
  gl_.AttachShader(program_, fs);
  gl_.LinkProgram(program_);
  // GL only flags an attached shader for deletion, so the program keeps what it needs.
  gl_.DeleteShader(vs);
  gl_.DeleteShader(fs);
  GLint ok = 0;
  gl_.GetProgramiv(program_, GL_LINK_STATUS, &ok);
  if (!ok) {
    std::vector<char> text(1024);
    gl_.GetProgramInfoLog(program_, static_cast<GLsizei>(text.size()), nullptr, text.data());
    error = name + " link: " + text.data();
    // The failed program stays in program_ for the destructor to delete.
    return false;
  }
  return true;
}

}  // namespace nox
