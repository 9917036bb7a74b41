#include "engine/gfx/QuadBatch.h"

#include <cstddef>

#include "engine/gfx/Shaders.h"

namespace nox {

QuadBatch::QuadBatch(const GlApi& gl) : gl_(gl), program_(gl) {}

QuadBatch::~QuadBatch() {
  if (vbo_) gl_.DeleteBuffers(1, &vbo_);
  if (vao_) gl_.DeleteVertexArrays(1, &vao_);
}

bool QuadBatch::Init(std::string& error) {
  if (!program_.Build("quad", Shaders::kQuadVertex, Shaders::kQuadFragment, error)) return false;
  matrixLoc_ = program_.Uniform("uMatrix");
  textureLoc_ = program_.Uniform("uTexture");
  coverageLoc_ = program_.Uniform("uCoverage");
  gl_.GenVertexArrays(1, &vao_);
  gl_.BindVertexArray(vao_);
  gl_.GenBuffers(1, &vbo_);
  gl_.BindBuffer(GL_ARRAY_BUFFER, vbo_);
  const GLsizei stride = sizeof(QuadVertex);
  gl_.EnableVertexAttribArray(0);
  gl_.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(QuadVertex, position)));
  gl_.EnableVertexAttribArray(1);
  gl_.VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(QuadVertex, uv)));
  gl_.EnableVertexAttribArray(2);
  gl_.VertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(QuadVertex, color)));
  gl_.EnableVertexAttribArray(3);
  gl_.VertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(QuadVertex, fill)));
  gl_.BindVertexArray(0);
  vertices_.reserve(6 * 1024);
  return true;
}

void QuadBatch::Begin(const float* matrix) {
  program_.Use();
  gl_.UniformMatrix4fv(matrixLoc_, 1, GL_FALSE, matrix);
  gl_.Uniform1i(textureLoc_, 0);
}

void QuadBatch::Add(const Texture& texture, const Vector3 corners[4], float u0, float v0, float u1, float v1,
                    Color color, int fillMode, float fillAmount) {
  if (texture_ && texture_ != &texture) Flush();
  texture_ = &texture;
  const float uv[4][2] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
  const float local[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  auto vertex = [&](int i) {
    vertices_.push_back({{corners[i].x, corners[i].y, corners[i].z},
                         {uv[i][0], uv[i][1]},
                         {color.r, color.g, color.b, color.a},
                         {local[i][0], local[i][1], static_cast<float>(fillMode), fillAmount}});
  };
  for (int i : {0, 1, 2, 0, 2, 3}) vertex(i);
}

void QuadBatch::Flush() {
  if (vertices_.empty() || !texture_) return;
  texture_->Bind(0);
  gl_.Uniform1i(coverageLoc_, texture_->format() == Texture::Format::R8 ? 1 : 0);
  gl_.BindVertexArray(vao_);
  gl_.BindBuffer(GL_ARRAY_BUFFER, vbo_);
  const auto bytes = static_cast<GLsizeiptr>(vertices_.size() * sizeof(QuadVertex));
  if (bytes > capacity_) {
    capacity_ = bytes * 2;
    gl_.BufferData(GL_ARRAY_BUFFER, capacity_, nullptr, GL_DYNAMIC_DRAW);
  }
  gl_.BufferSubData(GL_ARRAY_BUFFER, 0, bytes, vertices_.data());
  gl_.DrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices_.size()));
  vertices_.clear();
  texture_ = nullptr;
}

}  // namespace nox
