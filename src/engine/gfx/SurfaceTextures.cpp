#include "engine/gfx/SurfaceTextures.h"

#include <stb_image.h>

namespace nox {

SurfaceTextures::SurfaceTextures(const GlApi& gl) : gl_(gl) {
  gl_.GenTextures(kSlots, ids_.data());
  const unsigned char white[4] = {255, 255, 255, 255};
  for (int s = 0; s < kSlots; ++s) Upload(static_cast<Slot>(s), 1, 1, white, true);
}

SurfaceTextures::~SurfaceTextures() { gl_.DeleteTextures(kSlots, ids_.data()); }

bool SurfaceTextures::Load(const std::string& folder, std::string& error) {
  static constexpr const char* kFiles[kSlots] = {"ground.png", "wall.png", "crate.png", "blob.png"};
  bool ok = true;
  for (int s = 0; s < kSlots; ++s) ok = LoadOne(static_cast<Slot>(s), folder + "/" + kFiles[s], error) && ok;
  return ok;
}

bool SurfaceTextures::LoadOne(Slot slot, const std::string& path, std::string& error) {
  int w = 0, h = 0, channels = 0;
  unsigned char* rgba = stbi_load(path.c_str(), &w, &h, &channels, 4);
  if (!rgba) {
    error += (error.empty() ? "" : "; ") + path + ": " + stbi_failure_reason();
    return false;
  }
  Upload(slot, w, h, rgba, slot != kBlob);
  stbi_image_free(rgba);
  return true;
}

void SurfaceTextures::Upload(Slot slot, int width, int height, const unsigned char* rgba, bool repeat) {
  gl_.BindTexture(GL_TEXTURE_2D, ids_[slot]);
  gl_.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
  gl_.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  gl_.GenerateMipmap(GL_TEXTURE_2D);
  const GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
}

void SurfaceTextures::Bind(Surface surface, int unit) const {
  Slot slot = surface == Surface::Wall ? kWall : surface == Surface::Crate ? kCrate : kGround;
  gl_.ActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
  gl_.BindTexture(GL_TEXTURE_2D, ids_[slot]);
}

void SurfaceTextures::BindBlob(int unit) const {
  gl_.ActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
  gl_.BindTexture(GL_TEXTURE_2D, ids_[kBlob]);
}

}  // namespace nox
