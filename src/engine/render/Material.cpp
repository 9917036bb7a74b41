/*
 * Keeps float properties in a list searched by name; SetFloat overwrites a match and appends
 * otherwise, so names stay unique and in the order first set.
 */
#include "engine/render/Material.h"

namespace nox {

void Material::SetFloat(std::string_view name, float value) {
  for (auto& [key, v] : floats_)
    if (key == name) {
      v = value;
      return;
    }
  floats_.emplace_back(std::string(name), value);
}

float Material::GetFloat(std::string_view name) const {
  for (const auto& [key, v] : floats_)
    if (key == name) return v;
  return 0.0f;
}

bool Material::HasFloat(std::string_view name) const {
  for (const auto& [key, v] : floats_)
    if (key == name) return true;
  return false;
}

}  // namespace nox
