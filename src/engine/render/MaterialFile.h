#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "engine/render/Material.h"

namespace nox {

// Reads a material file:
//   { "shader": "standard", "color": [r, g, b, a] or "#rrggbb", "floats": { "_Dissolve": 0 } }
// Every member is optional. Raises AssetFileError naming the file and place.
std::shared_ptr<Material> ParseMaterial(const std::string& file, std::string_view text);

}  // namespace nox
