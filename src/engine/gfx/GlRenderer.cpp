#include "engine/gfx/GlRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/gfx/Shaders.h"
#include "engine/gfx/SpriteImages.h"

namespace nox {

GlRenderer::GlRenderer(const GlApi& gl) : gl_(gl), scene_(gl), quads_(gl), picture_(gl) {}

GlRenderer::~GlRenderer() {
  if (pictureVao_) gl_.DeleteVertexArrays(1, &pictureVao_);
}

bool GlRenderer::Init(const std::string& fontPath, std::string& error) {
  if (!scene_.Init(error)) return false;
  if (!picture_.Build("picture", Shaders::kPictureVertex, Shaders::kPictureFragment, error)) return false;
  gl_.GenVertexArrays(1, &pictureVao_);
  if (!quads_.Init(error)) return false;
  if (!font_.Load(fontPath, error)) return false;
  const GLubyte* renderer = gl_.GetString(GL_RENDERER);
  depthByTiles_ = renderer && DepthTiles::SuitsRenderer(reinterpret_cast<const char*>(renderer));

  const int n = SpriteImages::kSize;
  white_ = std::make_unique<Texture>(gl_, 1, 1, Texture::Format::Rgba8, SpriteImages::White().data());
  disc_ = std::make_unique<Texture>(gl_, n, n, Texture::Format::Rgba8, SpriteImages::Disc().data());
  ring_ = std::make_unique<Texture>(gl_, n, n, Texture::Format::Rgba8, SpriteImages::Ring().data());
  glyphs_ = std::make_unique<Texture>(gl_, font_.atlasWidth(), font_.atlasHeight(), Texture::Format::R8,
                                      font_.atlas().data());
  glyphScratch_.reserve(256);
  return true;
}

void GlRenderer::SetRenderScale(float scale) { renderScale_ = std::clamp(scale, 0.25f, 1.0f); }

const Texture& GlRenderer::SpriteTexture(Sprite s) const {
  switch (s) {
    case Sprite::Circle: return *disc_;
    case Sprite::Ring: return *ring_;
    case Sprite::White: break;
  }
  return *white_;
}

void GlRenderer::Render(const DrawList& list, int width, int height) {
  Prepare(list, width, height);
  Draw(list, width, height);
}

// Every quad of the frame is laid out before anything draws.
void GlRenderer::Prepare(const DrawList& list, int width, int height) {
  viewProjection_ = list.view.projection * list.view.view;
  pixelWidth_ = static_cast<float>(width), pixelHeight_ = static_cast<float>(height);
  quads_.Reset();
  if (list.hasView) {
    view_ = ViewVolume(viewProjection_);
    const int worldHeight =
        renderScale_ < 1.0f ? std::max(1, static_cast<int>(static_cast<float>(height) * renderScale_ + 0.5f)) : height;
    scene_.Prepare(list, viewProjection_, worldHeight);
    partialDepth_ = depthByTiles_ && scene_.floor().active && renderScale_ >= 1.0f;
    wholeDepth_ = tileReset_ = false;
    if (partialDepth_) {
      depthTiles_.Reset(width, height);
      slice_ = slices_.Next(width, height);
    } else {
      slices_.Forget();
    }
    AddShadows(list, viewProjection_);
    AddBillboards(list, viewProjection_);
    AddDepthResets(list, viewProjection_, width, height);
  } else {
    partialDepth_ = false;
    slices_.Forget();
  }
  AddScreen(list, width, height, viewProjection_);
}

void GlRenderer::Draw(const DrawList& list, int width, int height) {
  const Matrix4x4& viewProjection = viewProjection_;
  quads_.Upload();
  gl_.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  if (list.hasView && renderScale_ < 1.0f) {
    DrawWorld(list, viewProjection, width, height);
  } else {
    gl_.Viewport(0, 0, width, height);
    Clear(list);
    if (list.hasView) DrawWorld(list, viewProjection, width, height);
  }
  gl_.Disable(GL_DEPTH_TEST);
  gl_.Enable(GL_BLEND);
  quads_.Draw(screen_);
  Mark(FrameCosts::kScreen);
  gl_.BindVertexArray(0);
  gl_.DepthRangef(0.0f, 1.0f);
}

void GlRenderer::Clear(const DrawList& list) {
  const ClearedFloor& floor = scene_.floor();
  const Color clear = !list.hasView ? Color::black() : floor.active ? floor.color : list.view.clear;
  gl_.ClearColor(clear.r, clear.g, clear.b, 1.0f);
  gl_.DepthMask(GL_TRUE);
  gl_.Clear(GL_COLOR_BUFFER_BIT | (partialDepth_ && !wholeDepth_ ? 0 : GL_DEPTH_BUFFER_BIT));
  if (partialDepth_) gl_.DepthRangef(slice_.nearDepth, slice_.farDepth);
  else gl_.DepthRangef(0.0f, 1.0f);
  if (tileReset_) ResetDepth();
  Mark(FrameCosts::kClear);
}

// Far depth written over the marked tiles (a clear limited to a region
// would be a quad per region on a software renderer anyway).
void GlRenderer::ResetDepth() {
  gl_.Disable(GL_BLEND);
  gl_.Enable(GL_DEPTH_TEST);
  gl_.DepthFunc(GL_ALWAYS);
  gl_.ColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
  quads_.Draw(depthResets_);
  gl_.ColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  gl_.DepthFunc(GL_LESS);
}

// Past this share of the frame a whole clear costs no more.
constexpr float kMostOfTheFrame = 0.85f;

// Marks what the meshes cover (shadows and billboards are marked as they
// are laid out). When the slices start again, lays out a quad at the far
// plane per rectangle marked since their last start: the depth left
// anywhere else is already far.
void GlRenderer::AddDepthResets(const DrawList& list, const Matrix4x4& viewProjection, int width, int height) {
  if (!partialDepth_) return;
  const ClearedFloor& floor = scene_.floor();
  for (uint32_t i = 0; i < list.meshes.size(); ++i) {
    const MeshDraw& m = list.meshes[i];
    if (i == floor.mesh || m.dissolve >= 1.0f || ClearedFloor::Top(m) < floor.cut()) continue;
    depthTiles_.AddBox(viewProjection * m.world, ClearedFloor::HalfHeight(m.shape));
  }
  resetShare_ = 0.0f;
  usedTiles_.Include(depthTiles_);
  if (!slice_.restart) return;
  const float share = slice_.whole ? 1.0f : usedTiles_.Share();
  if (share >= kMostOfTheFrame) {
    wholeDepth_ = true;
    resetShare_ = 1.0f;
  } else {
    resetShare_ = share;
    LayOutDepthResets(width, height);
  }
  usedTiles_ = depthTiles_;  // what this frame draws is reset at the next start
}

void GlRenderer::LayOutDepthResets(int width, int height) {
  tileReset_ = true;
  Matrix4x4 pixels = Matrix4x4::Ortho(0, static_cast<float>(width), 0, static_cast<float>(height), -1, 1);
  depthResets_ = quads_.Begin(pixels.m, true);
  for (const DepthTiles::Rect& r : usedTiles_.Rects()) {
    const float x0 = static_cast<float>(r.x), y0 = static_cast<float>(r.y);
    const float x1 = static_cast<float>(r.x + r.width), y1 = static_cast<float>(r.y + r.height);
    // z -1 under this projection is the far plane: depth 1, as a clear.
    Vector3 c[4] = {{x0, y0, -1}, {x1, y0, -1}, {x1, y1, -1}, {x0, y1, -1}};
    quads_.Add(*white_, c, 0, 0, 1, 1, Color::black());
  }
}

// At a render scale the world goes to its own smaller picture, which then
// covers the whole frame, so the frame itself needs no clear.
void GlRenderer::DrawWorld(const DrawList& list, const Matrix4x4& viewProjection, int width, int height) {
  GLint output = 0;
  const bool scaled = renderScale_ < 1.0f;
  if (scaled) {
    const int w = std::max(1, static_cast<int>(static_cast<float>(width) * renderScale_ + 0.5f));
    const int h = std::max(1, static_cast<int>(static_cast<float>(height) * renderScale_ + 0.5f));
    gl_.GetIntegerv(GL_FRAMEBUFFER_BINDING, &output);
    if (!world_ || world_->width() != w || world_->height() != h)
      world_ = std::make_unique<RenderTarget>(gl_, w, h, true);
    world_->Bind();
    gl_.Viewport(0, 0, w, h);
    Clear(list);
  }
  gl_.Disable(GL_DEPTH_TEST);
  gl_.Enable(GL_BLEND);
  if (floorJointsOpaque_) gl_.Disable(GL_BLEND);
  quads_.Draw(floorJoints_);
  gl_.Enable(GL_BLEND);
  quads_.Draw(floorShadows_);
  Mark(FrameCosts::kEffects);
  scene_.Draw(list, viewProjection);
  Mark(FrameCosts::kScene);
  // Shadows, lines and particles: depth-tested against the meshes, not
  // written, so what stands on a shadow hides it.
  gl_.Enable(GL_BLEND);
  gl_.Enable(GL_DEPTH_TEST);
  gl_.DepthMask(GL_FALSE);
  gl_.DepthFunc(GL_LEQUAL);
  quads_.Draw(joints_);
  quads_.Draw(shadows_);
  gl_.DepthFunc(GL_LESS);
  quads_.Draw(billboards_);
  gl_.DepthMask(GL_TRUE);
  Mark(FrameCosts::kEffects);
  if (scaled) {
    // Stretched by one drawn triangle sampling the nearest texel: linear
    // filtering costs a software renderer about half as much again.
    gl_.BindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(output));
    gl_.Viewport(0, 0, width, height);
    gl_.Disable(GL_DEPTH_TEST);
    gl_.Disable(GL_BLEND);
    picture_.Use();
    world_->colorTexture()->Bind(0);
    gl_.BindVertexArray(pictureVao_);
    gl_.DrawArrays(GL_TRIANGLES, 0, 3);
    Mark(FrameCosts::kUpscale);
  }
}

// Shadows lie this far above the ground so they win the depth test against
// it without a polygon offset.
constexpr float kShadowLift = 0.015f;
// A square quad of half side r reaches this many r from its centre.
constexpr float kSquareCorner = 1.415f;

// Joints between ground tiles: this wide, this dark over the ground.
constexpr float kJointWidth = 0.05f;
constexpr float kJointDarkness = 0.3f;
// More joints than this per ground mesh and direction are left out (a
// tiny tile size on a huge ground).
constexpr int kMaxJoints = 400;
// A joint is cut this many half widths outside the view's sides, so all of
// it that shows is kept, and as far inside the near and far planes.
constexpr float kJointMargin = 1.05f;

// The ground's tiles are marked by dark joints every `tileSize` world units
// on its top face, whole multiples of the tile size in the world's x and z,
// so the floor shows the motion across it. They are thin quads over the
// flat ground rather than a picture sampled on every ground pixel, which
// costs a software renderer a third of its frame rate at phone size.
void GlRenderer::AddJoints(const MeshDraw& ground, float cut, const ClearedFloor* view) {
  const float top = ground.shape == MeshKind::Plane ? 0.0f : 0.5f;
  float x0 = 1e30f, x1 = -1e30f, z0 = 1e30f, z1 = -1e30f, y = -1e30f;
  for (float u : {-0.5f, 0.5f}) {
    for (float v : {-0.5f, 0.5f}) {
      const Vector3 c = ground.world.MultiplyPoint3x4({u, top, v});
      x0 = std::min(x0, c.x), x1 = std::max(x1, c.x), z0 = std::min(z0, c.z), z1 = std::max(z1, c.z);
      y = std::max(y, c.y);
    }
  }
  const float step = ground.tileSize;
  if (y < cut || !(step > 0.0f) || (x1 - x0) / step > kMaxJoints || (z1 - z0) / step > kMaxJoints) return;
  if (view) {
    // Only the part in view, and a joint's width around it, is laid out:
    // fewer and shorter quads for the drawing thread to clip.
    const float margin = kJointWidth;
    x0 = std::max(x0, view->viewX0 - margin), x1 = std::min(x1, view->viewX1 + margin);
    z0 = std::max(z0, view->viewZ0 - margin), z1 = std::min(z1, view->viewZ1 + margin);
  }
  y += kShadowLift * 0.5f;
  const float h = kJointWidth * 0.5f;
  // Over a ground drawn by the clear, with no two parallel joints
  // overlapping, the joints are drawn opaque in the colour blending would
  // give over the ground (once, and twice where two cross: small squares
  // laid out last), which spares a software renderer reading the frame.
  const bool opaque = view && step > kJointWidth;
  floorJointsOpaque_ = opaque;
  const Color dark = opaque ? Darkened(view->color, 1) : Color{0, 0, 0, kJointDarkness};
  // Each joint is kept only where it may show, within the near and far
  // planes: one crossing them would be clipped on the drawing thread, and
  // so would every other quad of its draw.
  const float margin = h * kJointMargin;
  for (float x = std::ceil(x0 / step) * step; x <= x1; x += step) AddStrip({x, y, z0}, {x, y, z1}, {h, 0, 0}, margin, dark);
  for (float z = std::ceil(z0 / step) * step; z <= z1; z += step) AddStrip({x0, y, z}, {x1, y, z}, {0, 0, h}, margin, dark);
  if (!opaque) return;
  const Color darker = Darkened(view->color, 2);
  for (float x = std::ceil(x0 / step) * step; x <= x1; x += step) {
    for (float z = std::ceil(z0 / step) * step; z <= z1; z += step)
      AddStrip({x, y, z - h}, {x, y, z + h}, {h, 0, 0}, margin, darker);
  }
}

// The cleared ground's colour (alpha 1) under `joints` joints blended over
// it, alpha included, as the blend function works it out.
Color GlRenderer::Darkened(Color ground, int joints) {
  Color c = ground;
  for (int i = 0; i < joints; ++i) {
    const float a = kJointDarkness;
    c = {c.r * (1 - a), c.g * (1 - a), c.b * (1 - a), a * a + c.a * (1 - a)};
  }
  return c;
}

// The part of the strip from `a` to `b`, `side` either way across, that may
// show.
void GlRenderer::AddStrip(const Vector3& a, const Vector3& b, const Vector3& side, float margin, Color color) {
  float t0 = 0.0f, t1 = 1.0f;
  if (!view_.Clip(a, b, margin, t0, t1)) return;
  const Vector3 p = a + (b - a) * t0, q = a + (b - a) * t1;
  Vector3 c[4] = {p - side, q - side, q + side, p + side};
  quads_.Add(*white_, c, 0, 0, 1, 1, color);
}

// Ground joints (flat quads, one draw), then the blob shadows flat on the
// ground, each a quad of the blob picture (the built-in disc while there is
// none), in one more. Those lying on a ground drawn by the clear come first,
// in groups of their own drawn before the meshes and with no depth test:
// all that is drawn of a mesh lies above that ground, so it covers them
// exactly where they would have failed the depth test, and the fill reads
// no depth for them.
void GlRenderer::AddShadows(const DrawList& list, const Matrix4x4& viewProjection) {
  // Under a ground drawn by the clear, what lies below its top is cut off
  // as its depth would have hidden it: shadows by their pixel shader, the
  // joints of lower grounds (wholly hidden) by leaving them out.
  const ClearedFloor& floor = scene_.floor();
  const float cut = floor.cut();
  const Texture& blob = scene_.textures().blob() ? *scene_.textures().blob() : *disc_;
  auto onFloor = [&](float y) { return floor.active && std::abs(y - floor.height) <= kShadowLift; };
  floorJointsOpaque_ = false;
  for (const bool under : {true, false}) {
    (under ? floorJoints_ : joints_) = quads_.Begin(viewProjection.m, true);
    for (uint32_t i = 0; i < list.meshes.size(); ++i) {
      const MeshDraw& m = list.meshes[i];
      if (m.surface == Surface::Ground && !m.overlay && (floor.active && i == floor.mesh) == under)
        AddJoints(m, cut, under ? &floor : nullptr);
    }
    (under ? floorShadows_ : shadows_) = quads_.Begin(viewProjection.m, false, under ? QuadBatch::kNoFloor : cut);
    for (const ShadowDraw& s : list.shadows) {
      if (onFloor(s.position.y) != under) continue;
      const Vector3 c = s.position + Vector3(0, kShadowLift, 0);
      const float r = s.radius;
      if (!view_.MayShow(c, r * kSquareCorner)) continue;
      Vector3 corners[4] = {c + Vector3(-r, 0, -r), c + Vector3(r, 0, -r), c + Vector3(r, 0, r), c + Vector3(-r, 0, r)};
      quads_.Add(blob, corners, 0, 0, 1, 1, {0, 0, 0, s.opacity});
      if (!under && partialDepth_) depthTiles_.AddQuad(viewProjection, corners);
    }
  }
}

void GlRenderer::AddBillboards(const DrawList& list, const Matrix4x4& viewProjection) {
  billboards_ = quads_.Begin(viewProjection.m, false, scene_.floor().cut());
  const Matrix4x4& v = list.view.view;
  const Vector3 right{v.at(0, 0), v.at(0, 1), v.at(0, 2)};
  const Vector3 up{v.at(1, 0), v.at(1, 1), v.at(1, 2)};
  for (const LineDraw& line : list.lines) {
    Vector3 along = line.to - line.from;
    if (!view_.MayShow((line.from + line.to) * 0.5f, along.magnitude() * 0.5f + line.width)) continue;
    Vector3 toEye = list.view.position - (line.from + line.to) * 0.5f;
    Vector3 side = Vector3::Cross(along, toEye).normalized() * (line.width * 0.5f);
    Vector3 c[4] = {line.from - side, line.to - side, line.to + side, line.from + side};
    quads_.Add(*white_, c, 0, 0, 1, 1, line.color);
    if (partialDepth_) depthTiles_.AddQuad(viewProjection, c);
  }
  for (const ParticleDraw& p : list.particles) {
    if (!view_.MayShow(p.position, p.size * 0.5f * kSquareCorner)) continue;
    Vector3 r = right * (p.size * 0.5f), u = up * (p.size * 0.5f);
    Vector3 c[4] = {p.position - r - u, p.position + r - u, p.position + r + u, p.position - r + u};
    quads_.Add(*disc_, c, 0, 0, 1, 1, p.color);
    if (partialDepth_) depthTiles_.AddQuad(viewProjection, c);
  }
}

void GlRenderer::AddLine(const TextDraw& t, std::string_view line, Vector2 at) {
  float w = font_.Measure(line, t.pixelSize);
  if (t.align == TextAlign::Center) at.x -= w * 0.5f;
  if (t.align == TextAlign::Right) at.x -= w;
  glyphScratch_.clear();
  font_.Layout(line, at.x, at.y, t.pixelSize, glyphScratch_);
  for (const GlyphQuad& g : glyphScratch_) {
    // A glyph wholly off the screen (a label over someone out of view) shows nothing.
    if (std::max(g.x0, g.x1) < 0 || std::min(g.x0, g.x1) > pixelWidth_ || std::max(g.y0, g.y1) < 0 ||
        std::min(g.y0, g.y1) > pixelHeight_)
      continue;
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

void GlRenderer::AddScreen(const DrawList& list, int width, int height, const Matrix4x4& viewProjection) {
  Matrix4x4 pixels = Matrix4x4::Ortho(0, static_cast<float>(width), 0, static_cast<float>(height), -1, 1);
  screen_ = quads_.Begin(pixels.m);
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
    if (r.sprite == Sprite::Ring && r.fill == FillMode::None) {
      quads_.AddRing(*ring_, c, r.color, SpriteImages::RingHole(), SpriteImages::RoundReach());
      continue;
    }
    quads_.Add(SpriteTexture(r.sprite), c, 0, 0, 1, 1, r.color, static_cast<int>(r.fill), r.fillAmount);
  }
}

}  // namespace nox
