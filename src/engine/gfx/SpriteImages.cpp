#include "engine/gfx/SpriteImages.h"

#include <algorithm>
#include <cmath>

namespace nox {
namespace {

// A white square whose alpha is `coverage` of each pixel centre's distance from the middle.
template <class F>
std::vector<uint8_t> Round(F coverage) {
  const int n = SpriteImages::kSize;
  std::vector<uint8_t> rgba(static_cast<size_t>(n) * n * 4, 255);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      float dx = x + 0.5f - n * 0.5f, dy = y + 0.5f - n * 0.5f;
      float a = std::clamp(coverage(std::sqrt(dx * dx + dy * dy)), 0.0f, 1.0f);
      rgba[(static_cast<size_t>(y) * n + x) * 4 + 3] = static_cast<uint8_t>(std::lround(a * 255));
    }
  return rgba;
}

}  // namespace

std::vector<uint8_t> SpriteImages::White() { return {255, 255, 255, 255}; }

std::vector<uint8_t> SpriteImages::Disc() {
  const float r = kSize * 0.5f - 1.0f;
  return Round([r](float d) { return r - d + 0.5f; });
}

std::vector<uint8_t> SpriteImages::Ring(float thickness) {
  const float outer = kSize * 0.5f - 1.0f, inner = outer * (1.0f - thickness);
  return Round([=](float d) { return std::min(outer - d + 0.5f, d - inner + 0.5f); });
}

float SpriteImages::RingHole(float thickness) {
  const float inner = (kSize * 0.5f - 1.0f) * (1.0f - thickness);
  // Texel centres clear up to half a texel inside the inner edge; a linear
  // sample reaches a diagonal texel, 1.42 texels away.
  return (inner - 0.5f - 1.5f) / (kSize * 0.5f);
}

float SpriteImages::RoundReach() { return (kSize * 0.5f - 1.0f + 0.5f + 1.5f) / (kSize * 0.5f); }

}  // namespace nox
