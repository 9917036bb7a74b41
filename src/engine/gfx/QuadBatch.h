#pragma once
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Vector3.h"
#include "engine/gfx/ShaderProgram.h"
#include "engine/gfx/Texture.h"

namespace nox {

struct QuadVertex {
  float position[3];
  float uv[2];
  float color[4];
  float fill[4];  // place in the rect (x, y), fill mode, share shown
};

// Collects textured, coloured quads and draws them in as few calls as the
// texture changes allow. The vertex store keeps its capacity across frames.
class QuadBatch {
 public:
  explicit QuadBatch(const GlApi& gl);
  ~QuadBatch();
  QuadBatch(const QuadBatch&) = delete;
  QuadBatch& operator=(const QuadBatch&) = delete;

  bool Init(std::string& error);
  // Starts a run of quads under `matrix` (world or screen projection).
  void Begin(const float* matrix);
  // Corners in order bottom-left, bottom-right, top-right, top-left, with
  // matching texture coordinates (u0, v0) at bottom-left to (u1, v1).
  void Add(const Texture& texture, const Vector3 corners[4], float u0, float v0, float u1, float v1, Color color,
           int fillMode = 0, float fillAmount = 1.0f);
  void Flush();

 private:
  const GlApi& gl_;
  ShaderProgram program_;
  GLint matrixLoc_ = -1, textureLoc_ = -1, coverageLoc_ = -1;
  GLuint vao_ = 0, vbo_ = 0;
  GLsizeiptr capacity_ = 0;
  std::vector<QuadVertex> vertices_;
  const Texture* texture_ = nullptr;
};

}  // namespace nox
