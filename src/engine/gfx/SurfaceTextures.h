#pragma once
#include <array>
#include <memory>
#include <string>

#include "engine/gfx/DrawList.h"
#include "engine/gfx/Texture.h"
#include "engine/platform/GlApi.h"

namespace nox {

// The surface pictures of the scene pass, read from PNG files of a texture
// folder: wall.png and crate.png (repeating, mip-mapped) and blob.png (the
// blob shadow). The ground has none: its tiles are drawn as joints. Until they are loaded, or when a file is
// missing or broken, a surface picture is plain white, so surfaces show
// their flat colour, and there is no blob picture (blob() is null).
class SurfaceTextures {
 public:
  explicit SurfaceTextures(const GlApi& gl);
  ~SurfaceTextures();
  SurfaceTextures(const SurfaceTextures&) = delete;
  SurfaceTextures& operator=(const SurfaceTextures&) = delete;

  // Loads every picture it can; false, with each failure (file and reason)
  // in `error`, when one could not be read.
  bool Load(const std::string& folder, std::string& error);
  void Bind(Surface surface, int unit) const;
  const Texture* blob() const { return blob_.get(); }

 private:
  enum Slot { kWall = 0, kCrate, kSlots };
  bool LoadOne(const std::string& path, std::string& error, int slot);
  void Upload(int slot, int width, int height, const unsigned char* rgba);

  const GlApi& gl_;
  std::array<GLuint, kSlots> ids_{};
  std::unique_ptr<Texture> blob_;
};

}  // namespace nox
