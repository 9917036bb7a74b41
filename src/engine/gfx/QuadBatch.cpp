#include "engine/gfx/QuadBatch.h"

#include <algorithm>
#include <cstddef>

#include "engine/gfx/Shaders.h"

namespace nox {

QuadBatch::QuadBatch(const GlApi& gl) : gl_(gl), program_(gl), flat_(gl) {}

QuadBatch::~QuadBatch() {
  if (vbo_) gl_.DeleteBuffers(1, &vbo_);
  if (vao_) gl_.DeleteVertexArrays(1, &vao_);
}

bool QuadBatch::Init(std::string& error) {
  if (!program_.Build("quad", Shaders::kQuadVertex, Shaders::kQuadFragment, error)) return false;
  matrixLoc_ = program_.Uniform("uMatrix");
  textureLoc_ = program_.Uniform("uTexture");
  coverageLoc_ = program_.Uniform("uCoverage");
  floorLoc_ = program_.Uniform("uFloor");
  if (!flat_.Build("flat quad", Shaders::kQuadVertex, Shaders::kQuadFlatFragment, error)) return false;
  flatMatrixLoc_ = flat_.Uniform("uMatrix");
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
  vertices_.reserve(6 * 2048);
  runs_.reserve(256);
  groups_.reserve(8);
  return true;
}

void QuadBatch::Reset() {
  vertices_.clear();
  runs_.clear();
  groups_.clear();
}

size_t QuadBatch::Begin(const float* matrix, bool flat, float floor) {
  Group g{};
  g.flat = flat;
  g.floor = floor;
  std::copy(matrix, matrix + 16, g.matrix.begin());
  g.firstRun = g.endRun = runs_.size();
  groups_.push_back(g);
  return groups_.size() - 1;
}

void QuadBatch::Add(const Texture& texture, const Vector3 corners[4], float u0, float v0, float u1, float v1,
                    Color color, int fillMode, float fillAmount) {
  if (groups_.empty()) return;
  Group& group = groups_.back();
  if (group.endRun == group.firstRun || runs_.back().texture != &texture) {
    runs_.push_back({&texture, static_cast<GLint>(vertices_.size()), 0});
    group.endRun = runs_.size();
  }
  const float uv[4][2] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
  const float local[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  auto vertex = [&](int i) {
    vertices_.push_back({{corners[i].x, corners[i].y, corners[i].z},
                         {uv[i][0], uv[i][1]},
                         {color.r, color.g, color.b, color.a},
                         {local[i][0], local[i][1], static_cast<float>(fillMode), fillAmount}});
  };
  for (int i : {0, 1, 2, 0, 2, 3}) vertex(i);
  runs_.back().count += 6;
}

void QuadBatch::Upload() {
  if (vertices_.empty()) return;
  gl_.BindBuffer(GL_ARRAY_BUFFER, vbo_);
  const auto bytes = static_cast<GLsizeiptr>(vertices_.size() * sizeof(QuadVertex));
  if (bytes > capacity_) {
    capacity_ = bytes * 2;
    gl_.BufferData(GL_ARRAY_BUFFER, capacity_, nullptr, GL_DYNAMIC_DRAW);
  }
  gl_.BufferSubData(GL_ARRAY_BUFFER, 0, bytes, vertices_.data());
}

void QuadBatch::Draw(size_t group) {
  if (group >= groups_.size() || groups_[group].firstRun == groups_[group].endRun) return;
  const Group& g = groups_[group];
  gl_.BindVertexArray(vao_);
  if (g.flat) {
    flat_.Use();
    gl_.UniformMatrix4fv(flatMatrixLoc_, 1, GL_FALSE, g.matrix.data());
    const Run& first = runs_[g.firstRun];
    const Run& last = runs_[g.endRun - 1];
    gl_.DrawArrays(GL_TRIANGLES, first.first, last.first + last.count - first.first);
    return;
  }
  program_.Use();
  gl_.UniformMatrix4fv(matrixLoc_, 1, GL_FALSE, g.matrix.data());
  gl_.Uniform1i(textureLoc_, 0);
  gl_.Uniform1f(floorLoc_, g.floor);
  for (size_t r = g.firstRun; r < g.endRun; ++r) {
    const Run& run = runs_[r];
    run.texture->Bind(0);
    gl_.Uniform1i(coverageLoc_, run.texture->format() == Texture::Format::R8 ? 1 : 0);
    gl_.DrawArrays(GL_TRIANGLES, run.first, run.count);
  }
}

}  // namespace nox
