#pragma once
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/gfx/DepthSlices.h"
#include "engine/gfx/DepthTiles.h"
#include "engine/gfx/DrawList.h"
#include "engine/gfx/Font.h"
#include "engine/gfx/FrameCosts.h"
#include "engine/gfx/QuadBatch.h"
#include "engine/gfx/RenderTarget.h"
#include "engine/gfx/ScenePass.h"
#include "engine/gfx/ShaderProgram.h"
#include "engine/gfx/Texture.h"
#include "engine/gfx/ViewVolume.h"

namespace nox {

// Draws a DrawList with GL ES 3 into the bound framebuffer: lit meshes with
// depth, then lines and particles as camera-facing quads, then world labels
// and the screen layer in pixels. Everything it needs is made in Init; a
// frame only refills reused buffers. With a render scale below 1 the world
// (meshes, lines, particles) is drawn into a smaller offscreen picture that
// is stretched over the frame, and the screen layer stays sharp on top.
class GlRenderer {
 public:
  explicit GlRenderer(const GlApi& gl);
  ~GlRenderer();
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;

  // False, with the reason in `error`, when a shader or the font fails.
  bool Init(const std::string& fontPath, std::string& error);
  // Prepare then Draw.
  void Render(const DrawList& list, int width, int height);
  // Lays out the frame without touching the GL, so it can run while the GL
  // still works on the last frame; Draw then sends it to the GL. Both take
  // the same list and size.
  void Prepare(const DrawList& list, int width, int height);
  void Draw(const DrawList& list, int width, int height);

  // Where the measuring mode charges each pass; none by default.
  void SetCosts(FrameCosts* costs) { costs_ = costs; }

  // Share of the frame's width and height the world is drawn at (0.25 to 1).
  void SetRenderScale(float scale);
  float renderScale() const { return renderScale_; }
  const ScenePass& scenePass() const { return scene_; }
  // The share of the last frame whose depth was reset (1 for a whole clear,
  // 0 when the depth was kept in slices; see DepthSlices).
  float depthResetShare() const { return partialDepth_ ? resetShare_ : 1.0f; }
  // Whether depth may be kept across frames in slices and reset over tiles
  // instead of cleared whole (set in Init from the GL's renderer).
  void SetDepthByTiles(bool on) { depthByTiles_ = on; }
  // Whether a ground filling the view may be drawn by the clear (on by
  // default); see ClearedFloor.
  void SetFloorInClear(bool on) { scene_.SetFloorInClear(on); }
  // Whether round meshes take their detail from their size on screen (on
  // by default); see MeshDetail.
  void SetRoundDetail(bool on) { scene_.SetRoundDetail(on); }
  // Reads the scene's surface pictures (see SurfaceTextures); the scene
  // draws with flat colours where they are missing.
  bool LoadSurfaceTextures(const std::string& folder, std::string& error) { return scene_.LoadTextures(folder, error); }

  const Font& font() const { return font_; }
  const GlApi& gl() const { return gl_; }

 private:
  void Clear(const DrawList& list);
  void DrawWorld(const DrawList& list, const Matrix4x4& viewProjection, int width, int height);
  void AddDepthResets(const DrawList& list, const Matrix4x4& viewProjection, int width, int height);
  void LayOutDepthResets(int width, int height);
  void ResetDepth();
  void AddShadows(const DrawList& list, const Matrix4x4& viewProjection);
  void AddJoints(const MeshDraw& ground, float cut, const ClearedFloor* view);
  static Color Darkened(Color ground, int joints);
  void AddStrip(const Vector3& a, const Vector3& b, const Vector3& side, float margin, Color color);
  void AddBillboards(const DrawList& list, const Matrix4x4& viewProjection);
  void AddScreen(const DrawList& list, int width, int height, const Matrix4x4& viewProjection);
  void AddText(const TextDraw& t, Vector2 at);
  void AddLine(const TextDraw& t, std::string_view line, Vector2 at);
  const Texture& SpriteTexture(Sprite s) const;
  void Mark(FrameCosts::Pass pass) {
    if (costs_) costs_->Mark(pass);
  }

  const GlApi& gl_;
  ScenePass scene_;
  QuadBatch quads_;
  // The quad groups; the first two lie on a ground drawn by the clear.
  size_t floorJoints_ = 0, floorShadows_ = 0, joints_ = 0, shadows_ = 0, billboards_ = 0, screen_ = 0;
  bool floorJointsOpaque_ = false;  // see AddJoints
  // With the ground in the clear each frame draws into the next slice of
  // the depth range; when the slices start again the depth buffer is reset
  // only in the tiles where something depth-tested drew since the last
  // start, by the quads of one group.
  bool depthByTiles_ = false;  // from the GL's renderer, see DepthTiles::SuitsRenderer
  bool partialDepth_ = false;  // this frame keeps depth in slices
  bool wholeDepth_ = false, tileReset_ = false;
  float resetShare_ = 1.0f;
  DepthSlices slices_;
  DepthSlices::Frame slice_;
  DepthTiles depthTiles_;  // this frame's
  DepthTiles usedTiles_;   // since the slices last started
  size_t depthResets_ = 0;
  float renderScale_ = 1.0f;
  std::unique_ptr<RenderTarget> world_;  // the world at the render scale
  ShaderProgram picture_;
  GLuint pictureVao_ = 0;
  Font font_;
  std::unique_ptr<Texture> white_, disc_, ring_, glyphs_;
  std::vector<GlyphQuad> glyphScratch_;
  FrameCosts* costs_ = nullptr;
  // The frame Prepare laid out.
  Matrix4x4 viewProjection_;
  ViewVolume view_;
  float pixelWidth_ = 0, pixelHeight_ = 0;  // the frame's size
};

}  // namespace nox
