/*
 * An RGBA colour of four floats, opaque black by default, with named constants, memberwise
 * comparison and a clamped linear blend.
 */
#pragma once

namespace nox {

struct Color {
  float r = 0.0f, g = 0.0f, b = 0.0f, a = 1.0f;

  static constexpr Color white() { return {1, 1, 1, 1}; }
  static constexpr Color black() { return {0, 0, 0, 1}; }
  static constexpr Color clear() { return {0, 0, 0, 0}; }
  static constexpr Color red() { return {1, 0, 0, 1}; }
  static constexpr Color green() { return {0, 1, 0, 1}; }
  static constexpr Color blue() { return {0, 0, 1, 1}; }
  static Color Lerp(Color x, Color y, float t) {
    // A t of 1.5 counts as 1; a NaN fails both tests and spreads into the result.
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
  }
  bool operator==(const Color&) const = default;
};

}  // namespace nox
