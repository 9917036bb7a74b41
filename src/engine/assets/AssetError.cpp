/*
 * Builds the printed form of asset errors, singly or joined by newlines.
 */
#include "engine/assets/AssetError.h"

namespace nox {

std::string AssetError::ToString() const {
  std::string out = file;
  if (!jsonPath.empty()) out += ": " + (where.empty() ? jsonPath : where);
  if (!component.empty()) out += " (" + component + ")";
  // With a component this gives "(Crate).speed"; without one a space sets ".speed" apart from the
  // place.
  if (!field.empty()) out += (component.empty() ? " " : "") + std::string(".") + field;
  return out + ": " + message;
}

std::string JoinErrors(const AssetErrors& errors) {
  std::string out;
  for (const AssetError& e : errors) {
    if (!out.empty()) out += '\n';
    out += e.ToString();
  }
  return out;
}

// The base is initialised before `errors_`, so the text is joined before the vector is moved from.
AssetLoadError::AssetLoadError(AssetErrors errors) : std::runtime_error(JoinErrors(errors)), errors_(std::move(errors)) {}

}  // namespace nox
