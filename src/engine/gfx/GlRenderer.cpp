#include "engine/gfx/GlRenderer.h"

#include "engine/gfx/Primitives.h"
#include "engine/gfx/Shaders.h"
#include "engine/gfx/SpriteImages.h"

namespace nox {
namespace {

// The upper-left 3x3 of the inverse transpose, so normals stay
// perpendicular under non-uniform scale.
void NormalMatrix(const Matrix4x4& world, float out[9]) {
  Matrix4x4 n = world.inverse().transpose();
  for (int c = 0; c < 3; ++c)
    for (int r = 0; r < 3; ++r) out[c * 3 + r] = n.at(r, c);
}

}  // namespace

GlRenderer::GlRenderer(const GlApi& gl) : gl_(gl), lit_(gl), quads_(gl) {}

GlRenderer::~GlRenderer() = default;

bool GlRenderer::Init(const std::string& fontPath, std::string& error) {
  if (!lit_.Build("lit", Shaders::kLitVertex, Shaders::kLitFragment, error)) return false;
  model_ = lit_.Uniform("uModel");
  viewProjection_ = lit_.Uniform("uViewProjection");
  normalMatrix_ = lit_.Uniform("uNormalMatrix");
  color_ = lit_.Uniform("uColor");
  lightDirection_ = lit_.Uniform("uLightDirection");
  lightColor_ = lit_.Uniform("uLightColor");
  ambient_ = lit_.Uniform("uAmbient");
  dissolve_ = lit_.Uniform("uDissolve");
  if (!quads_.Init(error)) return false;
  if (!font_.Load(fontPath, error)) return false;

  meshes_[static_cast<size_t>(MeshKind::Box)] = std::make_unique<GpuMesh>(gl_, Primitives::Box());
  meshes_[static_cast<size_t>(MeshKind::Sphere)] = std::make_unique<GpuMesh>(gl_, Primitives::Sphere());
  meshes_[static_cast<size_t>(MeshKind::Capsule)] = std::make_unique<GpuMesh>(gl_, Primitives::Capsule());
  meshes_[static_cast<size_t>(MeshKind::Cylinder)] = std::make_unique<GpuMesh>(gl_, Primitives::Cylinder());
  meshes_[static_cast<size_t>(MeshKind::Plane)] = std::make_unique<GpuMesh>(gl_, Primitives::Plane());

  const int n = SpriteImages::kSize;
  white_ = std::make_unique<Texture>(gl_, 1, 1, Texture::Format::Rgba8, SpriteImages::White().data());
  disc_ = std::make_unique<Texture>(gl_, n, n, Texture::Format::Rgba8, SpriteImages::Disc().data());
  ring_ = std::make_unique<Texture>(gl_, n, n, Texture::Format::Rgba8, SpriteImages::Ring().data());
  glyphs_ = std::make_unique<Texture>(gl_, font_.atlasWidth(), font_.atlasHeight(), Texture::Format::R8,
                                      font_.atlas().data());
  glyphScratch_.reserve(256);
  return true;
}

const Texture& GlRenderer::SpriteTexture(Sprite s) const {
  switch (s) {
    case Sprite::Circle: return *disc_;
    case Sprite::Ring: return *ring_;
    case Sprite::White: break;
  }
  return *white_;
}

void GlRenderer::Render(const DrawList& list, int width, int height) {
  gl_.Viewport(0, 0, width, height);
  const Color clear = list.hasView ? list.view.clear : Color::black();
  gl_.ClearColor(clear.r, clear.g, clear.b, 1.0f);
  gl_.DepthMask(GL_TRUE);
  gl_.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  gl_.Enable(GL_BLEND);
  gl_.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  Matrix4x4 viewProjection = list.view.projection * list.view.view;
  if (list.hasView) {
    DrawMeshes(list, viewProjection);
    DrawBillboards(list, viewProjection);
  }
  DrawScreen(list, width, height, viewProjection);
  gl_.BindVertexArray(0);
}

void GlRenderer::DrawMeshes(const DrawList& list, const Matrix4x4& viewProjection) {
  gl_.Enable(GL_DEPTH_TEST);
  gl_.Enable(GL_CULL_FACE);
  gl_.CullFace(GL_BACK);
  // The world is left-handed (x right, y up, z forward) and the view's z
  // flip into GL's right-handed eye space mirrors the winding: faces that
  // wind counter-clockwise in world terms arrive clockwise on screen.
  gl_.FrontFace(GL_CW);
  lit_.Use();
  gl_.UniformMatrix4fv(viewProjection_, 1, GL_FALSE, viewProjection.m);
  const LightSetup& l = list.light;
  gl_.Uniform3f(lightDirection_, l.direction.x, l.direction.y, l.direction.z);
  gl_.Uniform3f(lightColor_, l.color.r, l.color.g, l.color.b);
  gl_.Uniform3f(ambient_, l.ambient.r, l.ambient.g, l.ambient.b);
  float normal[9];
  for (const MeshDraw& m : list.meshes) {
    const GpuMesh* mesh = meshes_[static_cast<size_t>(m.shape)].get();
    if (!mesh || m.dissolve >= 1.0f) continue;
    gl_.DepthFunc(m.overlay ? GL_LEQUAL : GL_LESS);
    gl_.UniformMatrix4fv(model_, 1, GL_FALSE, m.world.m);
    NormalMatrix(m.world, normal);
    gl_.UniformMatrix3fv(normalMatrix_, 1, GL_FALSE, normal);
    gl_.Uniform4f(color_, m.color.r, m.color.g, m.color.b, m.color.a);
    gl_.Uniform1f(dissolve_, m.dissolve);
    mesh->Draw();
  }
  gl_.DepthFunc(GL_LESS);
  gl_.Disable(GL_CULL_FACE);
}

void GlRenderer::DrawBillboards(const DrawList& list, const Matrix4x4& viewProjection) {
  if (list.lines.empty() && list.particles.empty()) return;
  gl_.Enable(GL_DEPTH_TEST);
  gl_.DepthMask(GL_FALSE);
  quads_.Begin(viewProjection.m);
  const Matrix4x4& v = list.view.view;
  const Vector3 right{v.at(0, 0), v.at(0, 1), v.at(0, 2)};
  const Vector3 up{v.at(1, 0), v.at(1, 1), v.at(1, 2)};
  for (const LineDraw& line : list.lines) {
    Vector3 along = line.to - line.from;
    Vector3 toEye = list.view.position - (line.from + line.to) * 0.5f;
    Vector3 side = Vector3::Cross(along, toEye).normalized() * (line.width * 0.5f);
    Vector3 c[4] = {line.from - side, line.to - side, line.to + side, line.from + side};
    quads_.Add(*white_, c, 0, 0, 1, 1, line.color);
  }
  for (const ParticleDraw& p : list.particles) {
    Vector3 r = right * (p.size * 0.5f), u = up * (p.size * 0.5f);
    Vector3 c[4] = {p.position - r - u, p.position + r - u, p.position + r + u, p.position - r + u};
    quads_.Add(*disc_, c, 0, 0, 1, 1, p.color);
  }
  quads_.Flush();
  gl_.DepthMask(GL_TRUE);
}

void GlRenderer::AddLine(const TextDraw& t, std::string_view line, Vector2 at) {
  float w = font_.Measure(line, t.pixelSize);
  if (t.align == TextAlign::Center) at.x -= w * 0.5f;
  if (t.align == TextAlign::Right) at.x -= w;
  glyphScratch_.clear();
  font_.Layout(line, at.x, at.y, t.pixelSize, glyphScratch_);
  for (const GlyphQuad& g : glyphScratch_) {
    Vector3 c[4] = {{g.x0, g.y0, 0}, {g.x1, g.y0, 0}, {g.x1, g.y1, 0}, {g.x0, g.y1, 0}};
    quads_.Add(*glyphs_, c, g.u0, g.v0, g.u1, g.v1, t.color);
  }
}

void GlRenderer::AddText(const TextDraw& t, Vector2 at) {
  if (t.wrapWidth <= 0.0f) {
    AddLine(t, t.text, at);
    return;
  }
  // The block of lines is centred where the single line would sit.
  const float step = font_.LineHeight(t.pixelSize);
  int lines = 0;
  font_.ForEachLine(t.text, t.pixelSize, t.wrapWidth, [&](std::string_view) { ++lines; });
  at.y += step * static_cast<float>(lines - 1) * 0.5f;
  font_.ForEachLine(t.text, t.pixelSize, t.wrapWidth, [&](std::string_view line) {
    AddLine(t, line, at);
    at.y -= step;
  });
}

void GlRenderer::DrawScreen(const DrawList& list, int width, int height, const Matrix4x4& viewProjection) {
  gl_.Disable(GL_DEPTH_TEST);
  Matrix4x4 pixels = Matrix4x4::Ortho(0, static_cast<float>(width), 0, static_cast<float>(height), -1, 1);
  quads_.Begin(pixels.m);
  if (list.hasView) {
    for (const TextDraw& t : list.texts) {
      if (!t.inWorld) continue;
      Vector4 clip = viewProjection * Vector4{t.world.x, t.world.y, t.world.z, 1.0f};
      if (clip.w <= 0.0f) continue;  // behind the camera
      Vector2 at{(clip.x / clip.w * 0.5f + 0.5f) * width, (clip.y / clip.w * 0.5f + 0.5f) * height};
      TextDraw centred = t;
      centred.align = TextAlign::Center;
      // worldSize world units at this distance, in pixels (the projection's
      // vertical focal length over the depth).
      centred.pixelSize = t.worldSize * list.view.projection.at(1, 1) / clip.w * 0.5f * static_cast<float>(height);
      at.y -= centred.pixelSize * 0.35f;  // the middle of the capitals sits on the point
      AddText(centred, at);
    }
  }
  for (const DrawList::ScreenItem& item : list.screen) {
    if (item.isText) {
      const TextDraw& t = list.texts[item.index];
      AddText(t, t.screen);
      continue;
    }
    const RectDraw& r = list.rects[item.index];
    Vector3 c[4] = {{r.x, r.y, 0}, {r.x + r.width, r.y, 0}, {r.x + r.width, r.y + r.height, 0}, {r.x, r.y + r.height, 0}};
    if (r.quad)
      for (int i = 0; i < 4; ++i) c[i] = Vector3(r.corners[i].x, r.corners[i].y, 0);
    quads_.Add(SpriteTexture(r.sprite), c, 0, 0, 1, 1, r.color, static_cast<int>(r.fill), r.fillAmount);
  }
  quads_.Flush();
}

}  // namespace nox
