#pragma once
#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "engine/physics/LayerMask.h"

namespace nox {

class Log;

// The project's physics layers: a name for each of the 32 layer numbers and
// the layer collision matrix (which pairs of layers touch, trigger volumes
// included). The engine knows "Default" (0), "TransparentFX" (1),
// "Ignore Raycast" (2), "Water" (4), "UI" (5), "Wall" (8) and "Bullet" (9);
// the project settings file (assets/settings/layers.json) names the rest and
// may switch pairs of layers off. Every pair collides until told otherwise.
class LayerTable {
 public:
  static constexpr int kCount = LayerMask::kLayerCount;
  static constexpr int kMissing = -1;  // NameToLayer's answer for an unknown name

  LayerTable();

  // Layer number of a name, kMissing (-1) when no layer has it.
  int NameToLayer(std::string_view name) const;
  // Name of a layer; empty for an unnamed layer or a number outside 0..31.
  const std::string& LayerToName(int layer) const;
  // Mask of the named layers; unknown names add nothing.
  int GetMask(std::initializer_list<std::string_view> names) const;
  // Names (or, with an empty name, unnames) a layer. False for a number outside
  // 0..31 or a name that another layer already has.
  bool SetName(int layer, std::string name);

  // The layer collision matrix, symmetric.
  bool Collides(int a, int b) const;
  void SetCollision(int a, int b, bool collide);
  // Layers that `layer` collides with, as a mask (0 for a number outside 0..31).
  int CollisionMask(int layer) const;
  // Bumped on every change of the matrix; the physics world re-filters its pairs when it moves.
  uint64_t collisionVersion() const { return collisionVersion_; }

  // Reads a settings file of the form
  //   { "layers": [ { "index": 8, "name": "Wall" }, ... ],
  //     "ignoreCollisions": [ [ "Bullet", "Bullet" ], ... ] }
  // Bad entries are logged as errors naming `source` and skipped; the rest
  // still applies. False when the text is not JSON of that shape at all.
  bool LoadJson(std::string_view text, Log& log, std::string_view source = "layer settings");
  bool LoadFile(const std::string& path, Log& log);

 private:
  std::array<std::string, kCount> names_;
  std::array<uint32_t, kCount> matrix_;
  uint64_t collisionVersion_ = 0;
};

}  // namespace nox
