#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace nox {

// Writes read-back pixels as a PNG. Alpha is forced opaque (read-back alpha
// follows blending and would make parts of the image see-through) and rows
// are flipped from GL's bottom-up order.
class PngWriter {
 public:
  static bool Write(const std::string& path, int width, int height, const std::vector<uint8_t>& bottomUpRgba,
                    std::string& error);
};

}  // namespace nox
