#pragma once
#include <cstdint>
#include <vector>

namespace nox {

// The built-in sprite pictures, white with alpha, drawn once at start-up:
// a plain square, a filled disc and a ring, with soft one-pixel edges.
class SpriteImages {
 public:
  static constexpr int kSize = 64;
  static std::vector<uint8_t> White();  // 1 x 1
  static std::vector<uint8_t> Disc();
  static std::vector<uint8_t> Ring(float thickness = 0.12f);  // share of the radius
};

}  // namespace nox
