/*
 * Owns a framebuffer with a depth buffer and either a texture or a renderbuffer for colour. The
 * constructor builds it all and records whether GL accepts the combination, so check complete()
 * before drawing. Binding and reading change GL's current framebuffer and don't restore it.
 */
#include "engine/gfx/RenderTarget.h"

namespace nox {

RenderTarget::RenderTarget(const GlApi& gl, int width, int height, bool colorTexture)
    : gl_(gl), width_(width), height_(height) {
  gl_.GenFramebuffers(1, &fbo_);
  gl_.BindFramebuffer(GL_FRAMEBUFFER, fbo_);
  if (colorTexture) {
    texture_ = std::make_unique<Texture>(gl_, width, height, Texture::Format::Rgba8, nullptr);
    // The filter calls act on the bound texture, so it is bound first; nearest filtering returns
    // pixels unblended.
    texture_->Bind(0);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl_.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    gl_.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_->id(), 0);
  } else {
    gl_.GenRenderbuffers(1, &color_);
    gl_.BindRenderbuffer(GL_RENDERBUFFER, color_);
    gl_.RenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    gl_.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
  }
  gl_.GenRenderbuffers(1, &depth_);
  gl_.BindRenderbuffer(GL_RENDERBUFFER, depth_);
  gl_.RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
  gl_.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
  // The status is that of the bound framebuffer, so it is read before the default one is bound
  // again.
  complete_ = gl_.CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  gl_.BindFramebuffer(GL_FRAMEBUFFER, 0);
}

RenderTarget::~RenderTarget() {
  gl_.DeleteRenderbuffers(1, &depth_);
  // Zero when colour is a texture, which its unique_ptr frees.
  if (color_) gl_.DeleteRenderbuffers(1, &color_);
  gl_.DeleteFramebuffers(1, &fbo_);
}

void RenderTarget::Bind() const { gl_.BindFramebuffer(GL_FRAMEBUFFER, fbo_); }

void RenderTarget::BindDefault(const GlApi& gl) { gl.BindFramebuffer(GL_FRAMEBUFFER, 0); }

void RenderTarget::ReadPixels(std::vector<uint8_t>& rgba) const {
  rgba.resize(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4);
  gl_.BindFramebuffer(GL_FRAMEBUFFER, fbo_);
  // Rows are packed tightly to match the buffer size; an alignment of 8 would pad rows of odd
  // width.
  gl_.PixelStorei(GL_PACK_ALIGNMENT, 1);
  gl_.ReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
}

}  // namespace nox
