#pragma once
#include <array>
#include <memory>
#include <string>

#include "engine/gfx/DrawList.h"
#include "engine/gfx/GpuMesh.h"
#include "engine/gfx/ShaderProgram.h"
#include "engine/gfx/SurfaceTextures.h"

namespace nox {

// The lit 3D pass: opaque meshes with their surfaces, then the blob shadows
// over the ground (depth-tested, so what stands on a shadow hides it), then
// overlays. Holds the unit meshes, the scene shader and the surface pictures.
class ScenePass {
 public:
  explicit ScenePass(const GlApi& gl);
  bool Init(std::string& error);
  // Reads the surface pictures from a texture folder; see SurfaceTextures.
  bool LoadTextures(const std::string& folder, std::string& error) { return textures_.Load(folder, error); }
  void Draw(const DrawList& list, const Matrix4x4& viewProjection);

 private:
  void SetUpFrame(const DrawList& list, const Matrix4x4& viewProjection);
  void DrawMesh(const MeshDraw& m);
  void DrawShadows(const DrawList& list);

  const GlApi& gl_;
  ShaderProgram program_;
  GLint model_ = -1, viewProjection_ = -1, normalMatrix_ = -1, color_ = -1, lightDirection_ = -1,
        lightColor_ = -1, ambient_ = -1, eye_ = -1, dissolve_ = -1, surface_ = -1, tileSize_ = -1, picture_ = -1;
  std::array<std::unique_ptr<GpuMesh>, kMeshKindCount> meshes_;
  SurfaceTextures textures_;
};

}  // namespace nox
