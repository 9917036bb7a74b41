#pragma once
#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/gfx/ClearedFloor.h"
#include "engine/gfx/DrawList.h"
#include "engine/gfx/GpuMesh.h"
#include "engine/gfx/MeshDetail.h"
#include "engine/gfx/ShaderProgram.h"
#include "engine/gfx/SurfaceTextures.h"

namespace nox {

// The lit 3D pass, shaped for renderers that shade in software as well as
// phone GPUs, where the cost is in the pixels: meshes outside the view are
// skipped; opaque meshes draw first without blending, bodies and the flat
// ground before the pictured walls and crates, each nearest first, so the
// depth test rejects hidden pixels before they are shaded; lighting, rim
// and picture coordinates are worked out per vertex (exact on the flat
// faces of boxes), so a pixel costs at most one picture fetch; only
// dissolving meshes use the shader that can discard pixels. Then blended
// meshes, then overlays. A ground that fills the view is left to the clear
// (see ClearedFloor): meshes reaching below it draw with twins of the
// opaque shaders that cut them off there, meshes wholly below it not at all.
// Round meshes are cut by their size on screen (see MeshDetail), and opaque
// ones draw instanced, a batch per program, shape, level and picture. Blob
// shadows are not drawn here: they go with the renderer's world quads.
class ScenePass {
 public:
  explicit ScenePass(const GlApi& gl);
  ~ScenePass();
  ScenePass(const ScenePass&) = delete;
  ScenePass& operator=(const ScenePass&) = delete;
  bool Init(std::string& error);
  // Reads the surface pictures from a texture folder; see SurfaceTextures.
  bool LoadTextures(const std::string& folder, std::string& error) { return textures_.Load(folder, error); }
  const SurfaceTextures& textures() const { return textures_; }
  // Sorts the frame's meshes, picks the round ones' detail from their size
  // on a picture `pixelHeight` tall (see MeshDetail) and decides whether the
  // ground goes in the clear; before the clear, then Draw. Prepare makes
  // no GL call.
  void Prepare(const DrawList& list, const Matrix4x4& viewProjection, int pixelHeight);
  void Draw(const DrawList& list, const Matrix4x4& viewProjection);
  // The ground the last Prepare leaves to the clear (inactive when none).
  const ClearedFloor& floor() const { return floor_; }
  // On by default; off draws every ground as a mesh.
  void SetFloorInClear(bool on) { floorInClear_ = on; }
  // On by default; off draws every round mesh at the finest level.
  void SetRoundDetail(bool on) { roundDetail_ = on; }

  // Meshes the last Draw sent to GL (after the view test), and their triangles.
  size_t drawn() const { return drawn_; }
  size_t triangles() const { return triangles_; }
  // GL draw calls of the last Draw's opaque meshes.
  size_t opaqueCalls() const { return batches_.size(); }
  // Bytes held by the instance buffers (they grow, never shrink).
  size_t instanceCapacity() const {
    size_t sum = 0;
    for (size_t c : instanceCapacity_) sum += c;
    return sum;
  }
  // The detail level the last Prepare picked for the list's mesh `index`.
  int levelOf(size_t index) const { return index < levels_.size() ? levels_[index] : MeshDetail::kFinest; }

 private:
  struct Program {
    explicit Program(const GlApi& gl) : shader(gl) {}
    bool Build(const char* name, const char* vertex, const char* fragment, std::string& error);
    ShaderProgram shader;
    GLint model = -1, viewProjection = -1, normalMatrix = -1, color = -1, lightDirection = -1, lightColor = -1,
          ambient = -1, dissolve = -1, eye = -1, surface = -1, tileSize = -1, picture = -1, body = -1, floor = -1;
    uint64_t frame = 0;  // the frame its shared uniforms were set for
  };
  // Opaque meshes of one program, shape, level and picture drawn in one
  // instanced call: their records from `first` in the frame's instances.
  struct Batch {
    Program* program;
    MeshKind shape;
    uint8_t level;
    Surface surface;
    uint32_t first, count;
  };
  struct Queued {
    uint32_t band;  // distance band, so batches keep the near-first order
    uint8_t program, shape, level, surface;
    float distance;
    uint32_t index;
    bool operator<(const Queued& o) const;
  };
  static constexpr int kInstanceBuffers = 3;

  void Sort(const DrawList& list, const Matrix4x4& viewProjection, float pixelsPerUnit);
  void Use(Program& p, const DrawList& list, const Matrix4x4& viewProjection);
  void DrawMesh(const Program& p, const MeshDraw& m, uint32_t index);
  void MakeBatches(const DrawList& list);
  void UploadInstances();
  Program& OpaqueProgram(const MeshDraw& m);
  bool UnderFloor(uint32_t index, const MeshDraw& m) const;

  const GlApi& gl_;
  Program plain_, pictured_, plainClipped_, picturedClipped_, dissolving_;
  const Program* current_ = nullptr;
  ClearedFloor floor_;
  bool floorInClear_ = true, roundDetail_ = true;
  std::array<std::array<std::unique_ptr<GpuMesh>, MeshDetail::kLevels>, kMeshKindCount> meshes_;
  std::vector<uint8_t> levels_;  // per mesh of the list
  SurfaceTextures textures_;
  // Opaque meshes by distance: bodies and glowing ones, then the pictured level.
  std::vector<std::pair<float, uint32_t>> plainNear_, picturedNear_;
  std::vector<uint32_t> blended_, overlays_;
  std::vector<Queued> queued_;
  std::vector<Batch> batches_;
  std::vector<MeshInstance> instances_;
  // The frame's instance records go to the next of a few buffers in turn,
  // kept at their size, so no buffer a queued draw still reads is rewritten
  // (a software renderer would first finish all queued work).
  std::array<GLuint, kInstanceBuffers> instanceBuffers_{};
  std::array<size_t, kInstanceBuffers> instanceCapacity_{};
  uint64_t frame_ = 0;
  size_t drawn_ = 0, triangles_ = 0;
};

}  // namespace nox
