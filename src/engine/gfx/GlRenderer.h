#pragma once
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/gfx/DrawList.h"
#include "engine/gfx/Font.h"
#include "engine/gfx/GpuMesh.h"
#include "engine/gfx/QuadBatch.h"
#include "engine/gfx/ShaderProgram.h"
#include "engine/gfx/Texture.h"

namespace nox {

// Draws a DrawList with GL ES 3 into the bound framebuffer: lit meshes with
// depth, then lines and particles as camera-facing quads, then world labels
// and the screen layer in pixels. Everything it needs is made in Init; a
// frame only refills reused buffers.
class GlRenderer {
 public:
  explicit GlRenderer(const GlApi& gl);
  ~GlRenderer();
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;

  // False, with the reason in `error`, when a shader or the font fails.
  bool Init(const std::string& fontPath, std::string& error);
  void Render(const DrawList& list, int width, int height);

  const Font& font() const { return font_; }
  const GlApi& gl() const { return gl_; }

 private:
  void DrawMeshes(const DrawList& list, const Matrix4x4& viewProjection);
  void DrawBillboards(const DrawList& list, const Matrix4x4& viewProjection);
  void DrawScreen(const DrawList& list, int width, int height, const Matrix4x4& viewProjection);
  void AddText(const TextDraw& t, Vector2 at);
  void AddLine(const TextDraw& t, std::string_view line, Vector2 at);
  const Texture& SpriteTexture(Sprite s) const;

  const GlApi& gl_;
  ShaderProgram lit_;
  GLint model_ = -1, viewProjection_ = -1, normalMatrix_ = -1, color_ = -1, lightDirection_ = -1,
        lightColor_ = -1, ambient_ = -1, dissolve_ = -1;
  std::array<std::unique_ptr<GpuMesh>, kMeshKindCount> meshes_;
  QuadBatch quads_;
  Font font_;
  std::unique_ptr<Texture> white_, disc_, ring_, glyphs_;
  std::vector<GlyphQuad> glyphScratch_;
};

}  // namespace nox
