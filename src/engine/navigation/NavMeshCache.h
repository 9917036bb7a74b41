#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/navigation/NavMeshBuilder.h"

namespace nox {

// Navigation meshes baked earlier, by the static geometry and settings they
// were baked from. Reloading a level bakes the same geometry again; the
// cache hands back a mesh made from the stored tile instead, so only the
// first load pays for voxelising. A level whose geometry changed in any way
// (a moved crate, an edited file) misses and is baked afresh.
class NavMeshCache {
 public:
  explicit NavMeshCache(size_t capacity = 4) : capacity_(capacity) {}

  // The mesh of this geometry: from the cache when an earlier bake of equal
  // geometry and settings succeeded, otherwise baked (and kept on success).
  NavMeshBuildResult Build(const NavMeshGeometry& geometry, const NavMeshBuildSettings& settings);
  int bakes() const { return bakes_; }
  size_t size() const { return entries_.size(); }

 private:
  struct Entry {
    uint64_t key = 0;
    NavMeshGeometry geometry;
    NavMeshBuildSettings settings;
    std::vector<unsigned char> tileData;
    int polygonCount = 0;
    uint64_t lastUse = 0;
  };

  const Entry* Find(uint64_t key, const NavMeshGeometry& geometry, const NavMeshBuildSettings& settings);
  void Store(uint64_t key, const NavMeshGeometry& geometry, const NavMeshBuildSettings& settings,
             const NavMeshBuildResult& baked);

  size_t capacity_;
  std::vector<Entry> entries_;
  uint64_t uses_ = 0;
  int bakes_ = 0;
};

}  // namespace nox
