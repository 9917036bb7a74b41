/*
 * Keeps one repeating GL texture per surface slot, plus a separate blob picture, and binds the
 * slot a surface asks for. The constructor fills every slot with a white pixel, so Bind has
 * something to sample before Load runs. Load then replaces the contents under the same texture
 * names, file by file. The GL calls need a current context, in the destructor too.
 */
#include "engine/gfx/SurfaceTextures.h"

#include <stb_image.h>

namespace nox {

SurfaceTextures::SurfaceTextures(const GlApi& gl) : gl_(gl) {
  gl_.GenTextures(kSlots, ids_.data());
  const unsigned char white[4] = {255, 255, 255, 255};
  for (int s = 0; s < kSlots; ++s) Upload(s, 1, 1, white);
}

SurfaceTextures::~SurfaceTextures() { gl_.DeleteTextures(kSlots, ids_.data()); }

bool SurfaceTextures::Load(const std::string& folder, std::string& error) {
  static constexpr const char* kFiles[kSlots] = {"wall.png", "crate.png"};
  bool ok = true;
  // LoadOne stands left of &&, so a failed file does not stop the later ones from being tried.
  for (int s = 0; s < kSlots; ++s) ok = LoadOne(folder + "/" + kFiles[s], error, s) && ok;
  return LoadOne(folder + "/blob.png", error, -1) && ok;
}

// `slot` -1 is the blob picture.
bool SurfaceTextures::LoadOne(const std::string& path, std::string& error, int slot) {
  int w = 0, h = 0, channels = 0;
  unsigned char* rgba = stbi_load(path.c_str(), &w, &h, &channels, 4);
  // Returning here leaves the slot or blob as it was; reasons from several files are joined with
  // "; ".
  if (!rgba) {
    error += (error.empty() ? "" : "; ") + path + ": " + stbi_failure_reason();
    return false;
  }
  if (slot < 0) blob_ = std::make_unique<Texture>(gl_, w, h, Texture::Format::Rgba8, rgba);
  else Upload(slot, w, h, rgba);
  stbi_image_free(rgba);
  return true;
}

// Mip-mapped so far walls do not shimmer, but sampled from the one nearest
// level: blending two levels costs a software renderer twice the fetches
// on every pixel for a difference hardly seen.
void SurfaceTextures::Upload(int slot, int width, int height, const unsigned char* rgba) {
  gl_.BindTexture(GL_TEXTURE_2D, ids_[static_cast<size_t>(slot)]);
  gl_.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
  gl_.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  // The smaller levels are built from level 0, so this has to follow each upload.
  gl_.GenerateMipmap(GL_TEXTURE_2D);
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
}

void SurfaceTextures::Bind(Surface surface, int unit) const {
  const Slot slot = surface == Surface::Crate ? kCrate : kWall;
  gl_.ActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
  gl_.BindTexture(GL_TEXTURE_2D, ids_[slot]);
}

}  // namespace nox
