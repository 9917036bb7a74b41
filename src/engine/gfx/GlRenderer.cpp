#include "engine/gfx/GlRenderer.h"

#include "engine/gfx/Shaders.h"
#include "engine/gfx/SpriteImages.h"

namespace nox {

GlRenderer::GlRenderer(const GlApi& gl) : gl_(gl), scene_(gl), quads_(gl) {}

GlRenderer::~GlRenderer() = default;

bool GlRenderer::Init(const std::string& fontPath, std::string& error) {
  if (!scene_.Init(error)) return false;
  if (!quads_.Init(error)) return false;
  if (!font_.Load(fontPath, error)) return false;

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
    scene_.Draw(list, viewProjection);
    DrawBillboards(list, viewProjection);
  }
  DrawScreen(list, width, height, viewProjection);
  gl_.BindVertexArray(0);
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

void GlRenderer::AddText(const TextDraw& t, Vector2 at) {
  float w = font_.Measure(t.text, t.pixelSize);
  if (t.align == TextAlign::Center) at.x -= w * 0.5f;
  if (t.align == TextAlign::Right) at.x -= w;
  glyphScratch_.clear();
  font_.Layout(t.text, at.x, at.y, t.pixelSize, glyphScratch_);
  for (const GlyphQuad& g : glyphScratch_) {
    Vector3 c[4] = {{g.x0, g.y0, 0}, {g.x1, g.y0, 0}, {g.x1, g.y1, 0}, {g.x0, g.y1, 0}};
    quads_.Add(*glyphs_, c, g.u0, g.v0, g.u1, g.v1, t.color);
  }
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
    quads_.Add(SpriteTexture(r.sprite), c, 0, 0, 1, 1, r.color, static_cast<int>(r.fill), r.fillAmount);
  }
  quads_.Flush();
}

}  // namespace nox
