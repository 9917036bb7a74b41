#include "engine/gfx/ScenePass.h"

#include <algorithm>
#include <cmath>

#include "engine/gfx/Shaders.h"

namespace nox {
namespace {

// The upper-left 3x3 of the inverse transpose, so normals stay
// perpendicular under non-uniform scale.
void NormalMatrix(const Matrix4x4& world, float out[9]) {
  Matrix4x4 n = world.inverse().transpose();
  for (int c = 0; c < 3; ++c)
    for (int r = 0; r < 3; ++r) out[c * 3 + r] = n.at(r, c);
}

// Meshes no longer than this along any axis are bodies: they get a
// highlight and a rim.
constexpr float kBodySize = 3.0f;

// Every unit mesh fits in a sphere of this radius around its origin (the
// cylinder, of diameter 1 and height 2, is the widest).
constexpr float kUnitRadius = 1.12f;

float ColumnLength(const Matrix4x4& m, int c) {
  return std::sqrt(m.at(0, c) * m.at(0, c) + m.at(1, c) * m.at(1, c) + m.at(2, c) * m.at(2, c));
}

// What the lit vertex shader reads of a mesh, as uniforms of one draw or
// as the record of one instance.
MeshInstance InstanceOf(const MeshDraw& m) {
  MeshInstance r;
  std::copy(m.world.m, m.world.m + 16, r.model);
  NormalMatrix(m.world, r.normal);
  r.color[0] = m.color.r, r.color[1] = m.color.g, r.color[2] = m.color.b, r.color[3] = m.color.a;
  const float size = std::max({ColumnLength(m.world, 0), ColumnLength(m.world, 1), ColumnLength(m.world, 2)});
  r.surface[0] = static_cast<float>(m.surface);
  r.surface[1] = m.tileSize > 0.0f ? m.tileSize : 2.0f;
  r.surface[2] = size <= kBodySize ? 1.0f : 0.0f;
  return r;
}

// False when the mesh's bounding sphere lies wholly outside one of the
// view's six planes (taken from the rows of the view-projection matrix).
bool InView(const Matrix4x4& vp, const Matrix4x4& world) {
  const float cx = world.at(0, 3), cy = world.at(1, 3), cz = world.at(2, 3);
  const float radius = kUnitRadius * std::max({ColumnLength(world, 0), ColumnLength(world, 1), ColumnLength(world, 2)});
  for (int axis = 0; axis < 3; ++axis) {
    for (float sign : {1.0f, -1.0f}) {
      float p[4];
      for (int k = 0; k < 4; ++k) p[k] = vp.at(3, k) + sign * vp.at(axis, k);
      const float length = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
      if (p[0] * cx + p[1] * cy + p[2] * cz + p[3] < -radius * length) return false;
    }
  }
  return true;
}

bool Opaque(const MeshDraw& m) { return !m.overlay && m.dissolve <= 0.0f && m.color.a >= 1.0f; }

bool Pictured(Surface s) { return s == Surface::Wall || s == Surface::Crate; }

// The radius of the mesh's outline on screen, in pixels: the largest half
// axis of a sphere or capsule (its caps curve along y too), the round half
// axes of a cylinder, over the distance along the view.
float OutlinePixels(const MeshDraw& m, float w, float pixelsPerUnit) {
  if (w <= 0.0f) return 1e30f;
  const float across = std::max(ColumnLength(m.world, 0), ColumnLength(m.world, 2));
  const float size = m.shape == MeshKind::Cylinder ? across : std::max(across, ColumnLength(m.world, 1));
  return 0.5f * size * pixelsPerUnit / w;
}

}  // namespace

bool ScenePass::Program::Build(const char* name, const char* vertex, const char* fragment, std::string& error) {
  if (!shader.Build(name, vertex, fragment, error)) return false;
  model = shader.Uniform("uModel");
  viewProjection = shader.Uniform("uViewProjection");
  normalMatrix = shader.Uniform("uNormalMatrix");
  color = shader.Uniform("uColor");
  lightDirection = shader.Uniform("uLightDirection");
  lightColor = shader.Uniform("uLightColor");
  ambient = shader.Uniform("uAmbient");
  dissolve = shader.Uniform("uDissolve");
  eye = shader.Uniform("uEye");
  surface = shader.Uniform("uSurface");
  tileSize = shader.Uniform("uTileSize");
  picture = shader.Uniform("uPicture");
  body = shader.Uniform("uBody");
  floor = shader.Uniform("uFloor");
  return true;
}

ScenePass::ScenePass(const GlApi& gl)
    : gl_(gl), plain_(gl), pictured_(gl), plainClipped_(gl), picturedClipped_(gl), dissolving_(gl), textures_(gl) {}

ScenePass::~ScenePass() {
  if (instanceBuffers_[0]) gl_.DeleteBuffers(kInstanceBuffers, instanceBuffers_.data());
}

bool ScenePass::Init(std::string& error) {
  const char* instanced = Shaders::kLitInstancedVertex;
  if (!plain_.Build("lit", instanced, Shaders::kLitFragment, error)) return false;
  if (!pictured_.Build("lit pictured", instanced, Shaders::kLitPictureFragment, error)) return false;
  if (!plainClipped_.Build("lit clipped", instanced, Shaders::kLitClippedFragment, error)) return false;
  if (!picturedClipped_.Build("lit pictured clipped", instanced, Shaders::kLitPictureClippedFragment, error))
    return false;
  if (!dissolving_.Build("lit dissolving", Shaders::kLitVertex, Shaders::kLitDissolveFragment, error)) return false;
  gl_.GenBuffers(kInstanceBuffers, instanceBuffers_.data());
  for (int k = 0; k < kMeshKindCount; ++k) {
    const auto kind = static_cast<MeshKind>(k);
    for (int level = 0; level < MeshDetail::kLevels; ++level)
      if (MeshDetail::Round(kind) || level == MeshDetail::kFinest)
        meshes_[k][level] = std::make_unique<GpuMesh>(gl_, MeshDetail::Make(kind, level));
  }
  levels_.reserve(1024);
  queued_.reserve(512);
  batches_.reserve(256);
  instances_.reserve(512);
  plainNear_.reserve(512);
  picturedNear_.reserve(128);
  blended_.reserve(128);
  overlays_.reserve(128);
  return true;
}

void ScenePass::Sort(const DrawList& list, const Matrix4x4& vp, float pixelsPerUnit) {
  plainNear_.clear();
  picturedNear_.clear();
  blended_.clear();
  overlays_.clear();
  levels_.assign(list.meshes.size(), static_cast<uint8_t>(MeshDetail::kFinest));
  for (uint32_t i = 0; i < list.meshes.size(); ++i) {
    const MeshDraw& m = list.meshes[i];
    const auto kind = static_cast<size_t>(m.shape);
    if (kind >= meshes_.size() || m.dissolve >= 1.0f || !InView(vp, m.world)) continue;
    // The clip-space w of the centre grows with the distance along the view.
    const float w = vp.at(3, 0) * m.world.at(0, 3) + vp.at(3, 1) * m.world.at(1, 3) +
                    vp.at(3, 2) * m.world.at(2, 3) + vp.at(3, 3);
    // An overlay has its body's matrix, so it gets the body's level and
    // lies exactly on it.
    if (roundDetail_ && MeshDetail::Round(m.shape))
      levels_[i] = static_cast<uint8_t>(MeshDetail::LevelFor(OutlinePixels(m, w, pixelsPerUnit)));
    if (m.overlay) {
      overlays_.push_back(i);
    } else if (Opaque(m)) {
      (Pictured(m.surface) ? picturedNear_ : plainNear_).push_back({w, i});
    } else {
      blended_.push_back(i);
    }
  }
  std::sort(plainNear_.begin(), plainNear_.end());
  std::sort(picturedNear_.begin(), picturedNear_.end());
}

void ScenePass::Prepare(const DrawList& list, const Matrix4x4& viewProjection, int pixelHeight) {
  // Pixels per world unit across the view at a clip-space w of 1.
  const float pixelsPerUnit = list.view.projection.at(1, 1) * 0.5f * static_cast<float>(pixelHeight);
  Sort(list, viewProjection, pixelsPerUnit);
  floor_ = floorInClear_ ? ClearedFloor::Find(list, viewProjection, plainNear_) : ClearedFloor{};
  MakeBatches(list);
}

bool ScenePass::Queued::operator<(const Queued& o) const {
  if (band != o.band) return band < o.band;
  if (program != o.program) return program < o.program;
  if (shape != o.shape) return shape < o.shape;
  if (level != o.level) return level < o.level;
  if (surface != o.surface) return surface < o.surface;
  if (distance != o.distance) return distance < o.distance;
  return index < o.index;
}

// Opaque meshes within this much of each other along the view are drawn
// together by kind; nearer bands still go first.
constexpr float kBandDepth = 2.0f;

// Bodies before the pictured level, each group near first by bands, and
// within a band one batch per program, shape, level and picture.
void ScenePass::MakeBatches(const DrawList& list) {
  batches_.clear();
  instances_.clear();
  Program* programs[] = {&plain_, &plainClipped_, &pictured_, &picturedClipped_};
  for (const auto& near : {&plainNear_, &picturedNear_}) {
    queued_.clear();
    for (const auto& [distance, i] : *near) {
      const MeshDraw& m = list.meshes[i];
      if (UnderFloor(i, m)) continue;
      const Program* p = &OpaqueProgram(m);
      const auto program = static_cast<uint8_t>(std::find(std::begin(programs), std::end(programs), p) - programs);
      const float band = std::max(distance, 0.0f) / kBandDepth;
      queued_.push_back({static_cast<uint32_t>(std::min(band, 1e9f)), program, static_cast<uint8_t>(m.shape),
                         levels_[i], static_cast<uint8_t>(m.surface), distance, i});
    }
    std::sort(queued_.begin(), queued_.end());
    for (const Queued& q : queued_) {
      const MeshDraw& m = list.meshes[q.index];
      // Plain surfaces share a batch whatever their kind; pictures need theirs bound.
      const Surface picture = Pictured(m.surface) ? m.surface : Surface::Plain;
      Batch* last = batches_.empty() ? nullptr : &batches_.back();
      if (!last || last->program != programs[q.program] || last->shape != m.shape || last->level != q.level ||
          last->surface != picture)
        batches_.push_back({programs[q.program], m.shape, q.level, picture, static_cast<uint32_t>(instances_.size()), 0});
      ++batches_.back().count;
      instances_.push_back(InstanceOf(m));
    }
  }
}

void ScenePass::UploadInstances() {
  ++frame_;
  if (instances_.empty()) return;
  const size_t slot = frame_ % kInstanceBuffers;
  gl_.BindBuffer(GL_ARRAY_BUFFER, instanceBuffers_[slot]);
  const size_t bytes = instances_.size() * sizeof(MeshInstance);
  if (bytes > instanceCapacity_[slot]) {
    instanceCapacity_[slot] = bytes * 2;
    gl_.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_[slot]), nullptr, GL_DYNAMIC_DRAW);
  }
  gl_.BufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), instances_.data());
}

void ScenePass::Use(Program& p, const DrawList& list, const Matrix4x4& viewProjection) {
  if (current_ == &p) return;
  current_ = &p;
  p.shader.Use();
  if (p.frame == frame_) return;  // a program keeps its uniforms
  p.frame = frame_;
  gl_.Uniform1f(p.floor, floor_.cut());
  gl_.UniformMatrix4fv(p.viewProjection, 1, GL_FALSE, viewProjection.m);
  const LightSetup& l = list.light;
  gl_.Uniform3f(p.lightDirection, l.direction.x, l.direction.y, l.direction.z);
  gl_.Uniform3f(p.lightColor, l.color.r, l.color.g, l.color.b);
  gl_.Uniform3f(p.ambient, l.ambient.r, l.ambient.g, l.ambient.b);
  gl_.Uniform3f(p.eye, list.view.position.x, list.view.position.y, list.view.position.z);
  gl_.Uniform1i(p.picture, 0);
}

void ScenePass::DrawMesh(const Program& p, const MeshDraw& m, uint32_t index) {
  const MeshInstance r = InstanceOf(m);
  gl_.UniformMatrix4fv(p.model, 1, GL_FALSE, r.model);
  gl_.UniformMatrix3fv(p.normalMatrix, 1, GL_FALSE, r.normal);
  gl_.Uniform4f(p.color, r.color[0], r.color[1], r.color[2], r.color[3]);
  if (p.dissolve >= 0) gl_.Uniform1f(p.dissolve, m.dissolve);
  gl_.Uniform1i(p.surface, static_cast<int>(m.surface));
  gl_.Uniform1f(p.tileSize, r.surface[1]);
  gl_.Uniform1f(p.body, r.surface[2]);
  if (Pictured(m.surface)) textures_.Bind(m.surface, 0);
  const GpuMesh& mesh = *meshes_[static_cast<size_t>(m.shape)][levels_[index]];
  mesh.Draw();
  ++drawn_;
  triangles_ += mesh.triangles();
}

// With the ground in the clear, meshes reaching below its top are cut off
// there by the programs that can discard; the rest keep the early depth test.
ScenePass::Program& ScenePass::OpaqueProgram(const MeshDraw& m) {
  const bool clipped = ClearedFloor::Bottom(m) < floor_.cut();
  if (Pictured(m.surface)) return clipped ? picturedClipped_ : pictured_;
  return clipped ? plainClipped_ : plain_;
}

// The cleared ground itself, and meshes wholly below its top, which it hides.
bool ScenePass::UnderFloor(uint32_t index, const MeshDraw& m) const {
  return floor_.active && (index == floor_.mesh || ClearedFloor::Top(m) < floor_.cut());
}

void ScenePass::Draw(const DrawList& list, const Matrix4x4& viewProjection) {
  UploadInstances();
  drawn_ = triangles_ = 0;
  current_ = nullptr;
  gl_.Enable(GL_DEPTH_TEST);
  gl_.Enable(GL_CULL_FACE);
  gl_.CullFace(GL_BACK);
  // The world is left-handed (x right, y up, z forward) and the view's z
  // flip into GL's right-handed eye space mirrors the winding: faces that
  // wind counter-clockwise in world terms arrive clockwise on screen.
  gl_.FrontFace(GL_CW);
  gl_.DepthFunc(GL_LESS);
  gl_.Disable(GL_BLEND);
  const GLuint instances = instanceBuffers_[frame_ % kInstanceBuffers];
  for (const Batch& b : batches_) {
    Use(*b.program, list, viewProjection);
    if (Pictured(b.surface)) textures_.Bind(b.surface, 0);
    const GpuMesh& mesh = *meshes_[static_cast<size_t>(b.shape)][b.level];
    mesh.DrawInstanced(instances, b.first * sizeof(MeshInstance), static_cast<GLsizei>(b.count));
    drawn_ += b.count;
    triangles_ += mesh.triangles() * b.count;
  }
  gl_.Enable(GL_BLEND);
  if (!blended_.empty() || !overlays_.empty()) Use(dissolving_, list, viewProjection);
  for (uint32_t i : blended_)
    if (!UnderFloor(i, list.meshes[i])) DrawMesh(dissolving_, list.meshes[i], i);
  gl_.DepthFunc(GL_LEQUAL);
  for (uint32_t i : overlays_)
    if (!UnderFloor(i, list.meshes[i])) DrawMesh(dissolving_, list.meshes[i], i);
  gl_.DepthFunc(GL_LESS);
  gl_.Disable(GL_CULL_FACE);
}

}  // namespace nox
