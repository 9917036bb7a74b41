#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/Color.h"

namespace nox {

// Surface look: a shader name, a colour and named float properties (for
// example "_Dissolve" of the Nox coat). Shared by path; Clone() makes a
// private copy that can be changed without touching the shared one.
class Material : public Asset {
 public:
  std::string shader = "standard";
  Color color = Color::white();

  void SetFloat(std::string_view name, float value);
  // 0 when the property is absent.
  float GetFloat(std::string_view name) const;
  bool HasFloat(std::string_view name) const;
  const std::vector<std::pair<std::string, float>>& floats() const { return floats_; }

  std::shared_ptr<Material> Clone() const { return std::make_shared<Material>(*this); }

 private:
  std::vector<std::pair<std::string, float>> floats_;
};

}  // namespace nox
