#pragma once
#include "engine/gfx/MeshData.h"
#include "engine/platform/GlApi.h"

namespace nox {

// A static mesh uploaded once: position at attribute 0, normal at 1.
class GpuMesh {
 public:
  GpuMesh(const GlApi& gl, const MeshData& data);
  ~GpuMesh();
  GpuMesh(const GpuMesh&) = delete;
  GpuMesh& operator=(const GpuMesh&) = delete;

  void Draw() const;
  size_t triangles() const { return static_cast<size_t>(count_) / 3; }

 private:
  const GlApi& gl_;
  GLuint vao_ = 0, vbo_ = 0, ibo_ = 0;
  GLsizei count_ = 0;
};

}  // namespace nox
