/*
 * Creates, binds and deletes one GL texture without mip levels; the constructor leaves it bound on
 * whichever unit was active.
 */
#include "engine/gfx/Texture.h"

namespace nox {

Texture::Texture(const GlApi& gl, int width, int height, Format format, const uint8_t* pixels)
    : gl_(gl), format_(format) {
  gl_.GenTextures(1, &id_);
  gl_.BindTexture(GL_TEXTURE_2D, id_);
  // Rows are tightly packed: at the default alignment of 4, an R8 picture 5 wide would be read as
  // 8 bytes a row.
  gl_.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
  if (format == Format::R8)
    gl_.TexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, pixels);
  else
    gl_.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
  // GL's default minifying filter expects mip levels, and without them the texture would be
  // incomplete.
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

Texture::~Texture() { gl_.DeleteTextures(1, &id_); }

void Texture::Bind(int unit) const {
  gl_.ActiveTexture(static_cast<GLenum>(GL_TEXTURE0 + unit));
  gl_.BindTexture(GL_TEXTURE_2D, id_);
}

}  // namespace nox
