#pragma once
#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/gfx/DrawList.h"
#include "engine/gfx/GpuMesh.h"
#include "engine/gfx/ShaderProgram.h"

namespace nox {

// The lit 3D pass, shaped for renderers that shade in software as well as
// phone GPUs, where the cost is in the pixels: meshes outside the view are
// skipped; opaque meshes draw first, nearest first and without blending, so
// the depth test rejects hidden pixels before they are shaded; lighting is
// worked out per vertex (exact on the flat faces of boxes) so the pixel
// shader only passes a colour on; only dissolving meshes use the shader
// that can discard pixels. Then blended meshes, then overlays.
class ScenePass {
 public:
  explicit ScenePass(const GlApi& gl);
  bool Init(std::string& error);
  void Draw(const DrawList& list, const Matrix4x4& viewProjection);

  // Meshes the last Draw sent to GL (after the view test).
  size_t drawn() const { return drawn_; }

 private:
  struct Program {
    explicit Program(const GlApi& gl) : shader(gl) {}
    bool Build(const char* name, const char* fragment, std::string& error);
    ShaderProgram shader;
    GLint model = -1, viewProjection = -1, normalMatrix = -1, color = -1, lightDirection = -1, lightColor = -1,
          ambient = -1, dissolve = -1;
  };

  void Sort(const DrawList& list, const Matrix4x4& viewProjection);
  void Use(Program& p, const DrawList& list, const Matrix4x4& viewProjection);
  void DrawMesh(const Program& p, const MeshDraw& m);

  const GlApi& gl_;
  Program opaque_, dissolving_;
  std::array<std::unique_ptr<GpuMesh>, kMeshKindCount> meshes_;
  std::vector<std::pair<float, uint32_t>> near_;  // opaque: distance, index
  std::vector<uint32_t> blended_, overlays_;
  size_t drawn_ = 0;
};

}  // namespace nox
