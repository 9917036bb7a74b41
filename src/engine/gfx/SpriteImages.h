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
  static constexpr float kRingThickness = 0.12f;  // share of the radius
  static std::vector<uint8_t> Ring(float thickness = kRingThickness);
  // The share of the radius inside which the ring, sampled with linear
  // filtering at any size, is wholly clear, and beyond which the disc and
  // the ring are (a little over 1: a sample in the square's corners may
  // reach their edge).
  static float RingHole(float thickness = kRingThickness);
  static float RoundReach();
};

}  // namespace nox
