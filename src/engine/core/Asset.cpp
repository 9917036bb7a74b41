/*
 * Gives a reference's path; the static string lets an unset one return by reference too.
 */
#include "engine/core/Asset.h"

namespace nox {

const std::string& AssetRefBase::path() const {
  static const std::string empty;
  return asset_ ? asset_->path : empty;
}

}  // namespace nox
