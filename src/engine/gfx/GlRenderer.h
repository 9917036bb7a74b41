#pragma once
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/gfx/DrawList.h"
#include "engine/gfx/Font.h"
#include "engine/gfx/QuadBatch.h"
#include "engine/gfx/ScenePass.h"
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

  // Reads the scene's surface pictures (see SurfaceTextures); the scene
  // draws with flat colours where they are missing.
  bool LoadSurfaceTextures(const std::string& folder, std::string& error) { return scene_.LoadTextures(folder, error); }

  const Font& font() const { return font_; }
  const GlApi& gl() const { return gl_; }

 private:
  void DrawBillboards(const DrawList& list, const Matrix4x4& viewProjection);
  void DrawScreen(const DrawList& list, int width, int height, const Matrix4x4& viewProjection);
  void AddText(const TextDraw& t, Vector2 at);
  const Texture& SpriteTexture(Sprite s) const;

  const GlApi& gl_;
  ScenePass scene_;
  QuadBatch quads_;
  Font font_;
  std::unique_ptr<Texture> white_, disc_, ring_, glyphs_;
  std::vector<GlyphQuad> glyphScratch_;
};

}  // namespace nox
