#pragma once
#include <cstddef>

#include "engine/gfx/MeshData.h"
#include "engine/platform/GlApi.h"

namespace nox {

// What an instanced draw reads per copy of a mesh: its model matrix and
// normal matrix (columns), colour, and surface (kind, tile size, 1 for a
// body), at attributes 2 to 10.
struct MeshInstance {
  float model[16];
  float normal[9];
  float color[4];
  float surface[3];
};

// A static mesh uploaded once: position at attribute 0, normal at 1.
class GpuMesh {
 public:
  GpuMesh(const GlApi& gl, const MeshData& data);
  ~GpuMesh();
  GpuMesh(const GpuMesh&) = delete;
  GpuMesh& operator=(const GpuMesh&) = delete;

  void Draw() const;
  // Draws `count` copies whose MeshInstance records start at byte `offset`
  // of the buffer `instances`.
  void DrawInstanced(GLuint instances, size_t offset, GLsizei count) const;
  size_t triangles() const { return static_cast<size_t>(count_) / 3; }

 private:
  void BindVertices() const;

  const GlApi& gl_;
  GLuint vao_ = 0, instancedVao_ = 0, vbo_ = 0, ibo_ = 0;
  GLsizei count_ = 0;
};

}  // namespace nox
