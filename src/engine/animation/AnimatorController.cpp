/*
 * Looks up parameters and states by name with a linear scan, giving the first match's index, or -1
 * when nothing matches.
 */
#include "engine/animation/AnimatorController.h"

namespace nox {

int AnimatorController::FindParameter(std::string_view name) const {
  for (size_t i = 0; i < parameters.size(); ++i)
    if (parameters[i].name == name) return static_cast<int>(i);
  return -1;
}

int AnimatorController::FindState(std::string_view name) const {
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].name == name) return static_cast<int>(i);
  return -1;
}

}  // namespace nox
