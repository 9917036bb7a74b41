#pragma once
#include <array>
#include <string>

#include "engine/gfx/DrawList.h"
#include "engine/platform/GlApi.h"

namespace nox {

// The surface pictures of the scene pass, read from PNG files of a texture
// folder (ground.png, wall.png, crate.png, blob.png), repeating and
// mip-mapped. Until they are loaded, or when a file is missing or broken,
// each picture is plain white, so surfaces show their flat colour.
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
  void BindBlob(int unit) const;

 private:
  enum Slot { kGround = 0, kWall, kCrate, kBlob, kSlots };
  bool LoadOne(Slot slot, const std::string& path, std::string& error);
  void Upload(Slot slot, int width, int height, const unsigned char* rgba, bool repeat);

  const GlApi& gl_;
  std::array<GLuint, kSlots> ids_{};
};

}  // namespace nox
