#pragma once

namespace nox {

// Pixels along each edge of the screen, such as the part a status bar or a
// cut-out covers.
struct ScreenInsets {
  float left = 0, right = 0, top = 0, bottom = 0;
};

}  // namespace nox
