/*
 * Copies a bottom-up RGBA image into a top-down opaque one and has stb write it, with failures
 * told through `error`.
 */
#include "engine/gfx/PngWriter.h"

#include <stb_image_write.h>

#include <cstring>

namespace nox {

bool PngWriter::Write(const std::string& path, int width, int height, const std::vector<uint8_t>& bottomUpRgba,
                      std::string& error) {
  const size_t row = static_cast<size_t>(width) * 4;
  // A buffer longer than the image is accepted; the excess is never read.
  if (width <= 0 || height <= 0 || bottomUpRgba.size() < row * static_cast<size_t>(height)) {
    error = path + ": no image to write";
    return false;
  }
  std::vector<uint8_t> topDown(row * static_cast<size_t>(height));
  for (int y = 0; y < height; ++y)
    std::memcpy(&topDown[row * static_cast<size_t>(y)], &bottomUpRgba[row * static_cast<size_t>(height - 1 - y)], row);
  // Alpha is the fourth byte of each pixel, so the walk starts at 3.
  for (size_t i = 3; i < topDown.size(); i += 4) topDown[i] = 255;
  if (!stbi_write_png(path.c_str(), width, height, 4, topDown.data(), static_cast<int>(row))) {
    error = path + ": cannot write the PNG file";
    return false;
  }
  return true;
}

}  // namespace nox
