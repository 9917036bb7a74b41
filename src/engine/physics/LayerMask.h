#pragma once

namespace nox {

// Layer masks are plain 32-bit ints, one bit per layer (bit n for layer n),
// so game code can write masks the usual way (`~(1 << 0)`, `1 << wall`).
struct LayerMask {
  static constexpr int kLayerCount = 32;
  static constexpr int kDefaultLayer = 0;       // "Default"
  static constexpr int kIgnoreRaycastLayer = 2; // "Ignore Raycast"
  static constexpr int kEverything = -1;
  static constexpr int kNothing = 0;
  // What queries use when a caller names no mask: every layer but "Ignore Raycast".
  static constexpr int kDefaultRaycastLayers = ~(1 << kIgnoreRaycastLayer);

  // The bit of one layer; 0 for a number outside 0..31.
  static constexpr int Bit(int layer) {
    return layer >= 0 && layer < kLayerCount ? static_cast<int>(1u << layer) : 0;
  }
  static constexpr bool Contains(int mask, int layer) { return (mask & Bit(layer)) != 0; }
};

}  // namespace nox
