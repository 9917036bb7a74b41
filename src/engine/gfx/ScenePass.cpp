#include "engine/gfx/ScenePass.h"

#include "engine/gfx/Primitives.h"
#include "engine/gfx/SceneShaders.h"

namespace nox {
namespace {

// The upper-left 3x3 of the inverse transpose, so normals stay
// perpendicular under non-uniform scale.
void NormalMatrix(const Matrix4x4& world, float out[9]) {
  Matrix4x4 n = world.inverse().transpose();
  for (int c = 0; c < 3; ++c)
    for (int r = 0; r < 3; ++r) out[c * 3 + r] = n.at(r, c);
}

constexpr int kShadowSurface = 5;
// Shadows lie this far above the ground plane so they win the depth test
// against it without a polygon offset.
constexpr float kShadowLift = 0.015f;

}  // namespace

ScenePass::ScenePass(const GlApi& gl) : gl_(gl), program_(gl), textures_(gl) {}

bool ScenePass::Init(std::string& error) {
  if (!program_.Build("scene", SceneShaders::kVertex, SceneShaders::kFragment, error)) return false;
  model_ = program_.Uniform("uModel");
  viewProjection_ = program_.Uniform("uViewProjection");
  normalMatrix_ = program_.Uniform("uNormalMatrix");
  color_ = program_.Uniform("uColor");
  lightDirection_ = program_.Uniform("uLightDirection");
  lightColor_ = program_.Uniform("uLightColor");
  ambient_ = program_.Uniform("uAmbient");
  eye_ = program_.Uniform("uEye");
  dissolve_ = program_.Uniform("uDissolve");
  surface_ = program_.Uniform("uSurface");
  tileSize_ = program_.Uniform("uTileSize");
  picture_ = program_.Uniform("uPicture");
  meshes_[static_cast<size_t>(MeshKind::Box)] = std::make_unique<GpuMesh>(gl_, Primitives::Box());
  meshes_[static_cast<size_t>(MeshKind::Sphere)] = std::make_unique<GpuMesh>(gl_, Primitives::Sphere());
  meshes_[static_cast<size_t>(MeshKind::Capsule)] = std::make_unique<GpuMesh>(gl_, Primitives::Capsule());
  meshes_[static_cast<size_t>(MeshKind::Cylinder)] = std::make_unique<GpuMesh>(gl_, Primitives::Cylinder());
  meshes_[static_cast<size_t>(MeshKind::Plane)] = std::make_unique<GpuMesh>(gl_, Primitives::Plane());
  return true;
}

void ScenePass::SetUpFrame(const DrawList& list, const Matrix4x4& viewProjection) {
  gl_.Enable(GL_DEPTH_TEST);
  gl_.Enable(GL_CULL_FACE);
  gl_.CullFace(GL_BACK);
  // The world is left-handed (x right, y up, z forward) and the view's z
  // flip into GL's right-handed eye space mirrors the winding: faces that
  // wind counter-clockwise in world terms arrive clockwise on screen.
  gl_.FrontFace(GL_CW);
  program_.Use();
  gl_.UniformMatrix4fv(viewProjection_, 1, GL_FALSE, viewProjection.m);
  const LightSetup& l = list.light;
  gl_.Uniform3f(lightDirection_, l.direction.x, l.direction.y, l.direction.z);
  gl_.Uniform3f(lightColor_, l.color.r, l.color.g, l.color.b);
  gl_.Uniform3f(ambient_, l.ambient.r, l.ambient.g, l.ambient.b);
  gl_.Uniform3f(eye_, list.view.position.x, list.view.position.y, list.view.position.z);
  gl_.Uniform1i(picture_, 0);
}

void ScenePass::Draw(const DrawList& list, const Matrix4x4& viewProjection) {
  SetUpFrame(list, viewProjection);
  gl_.DepthFunc(GL_LESS);
  for (const MeshDraw& m : list.meshes)
    if (!m.overlay) DrawMesh(m);
  DrawShadows(list);
  gl_.DepthFunc(GL_LEQUAL);
  for (const MeshDraw& m : list.meshes)
    if (m.overlay) DrawMesh(m);
  gl_.DepthFunc(GL_LESS);
  gl_.Disable(GL_CULL_FACE);
}

void ScenePass::DrawMesh(const MeshDraw& m) {
  const GpuMesh* mesh = meshes_[static_cast<size_t>(m.shape)].get();
  if (!mesh || m.dissolve >= 1.0f) return;
  gl_.UniformMatrix4fv(model_, 1, GL_FALSE, m.world.m);
  float normal[9];
  NormalMatrix(m.world, normal);
  gl_.UniformMatrix3fv(normalMatrix_, 1, GL_FALSE, normal);
  gl_.Uniform4f(color_, m.color.r, m.color.g, m.color.b, m.color.a);
  gl_.Uniform1f(dissolve_, m.dissolve);
  gl_.Uniform1i(surface_, static_cast<int>(m.surface));
  gl_.Uniform1f(tileSize_, m.tileSize > 0.0f ? m.tileSize : 2.0f);
  if (m.surface == Surface::Ground || m.surface == Surface::Wall || m.surface == Surface::Crate)
    textures_.Bind(m.surface, 0);
  mesh->Draw();
}

void ScenePass::DrawShadows(const DrawList& list) {
  if (list.shadows.empty()) return;
  gl_.DepthMask(GL_FALSE);
  gl_.DepthFunc(GL_LEQUAL);
  textures_.BindBlob(0);
  gl_.Uniform1i(surface_, kShadowSurface);
  gl_.Uniform1f(dissolve_, 0.0f);
  const float up[9] = {0, 0, 0, 0, 1, 0, 0, 0, 0};
  gl_.UniformMatrix3fv(normalMatrix_, 1, GL_FALSE, up);
  const GpuMesh& plane = *meshes_[static_cast<size_t>(MeshKind::Plane)];
  for (const ShadowDraw& s : list.shadows) {
    const float d = s.radius * 2.0f;
    Matrix4x4 world = Matrix4x4::TRS(s.position + Vector3(0, kShadowLift, 0), Quaternion::identity(), {d, 1, d});
    gl_.UniformMatrix4fv(model_, 1, GL_FALSE, world.m);
    gl_.Uniform4f(color_, 0, 0, 0, s.opacity);
    plane.Draw();
  }
  gl_.DepthMask(GL_TRUE);
}

}  // namespace nox
