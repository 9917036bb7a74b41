#pragma once
#include <stdexcept>
#include <string>
#include <vector>

namespace nox {

// One problem found in an asset file. Printed as
//   <file>: <place> (<component>).<field>: <message>
// with the component and field parts left out where they do not apply. The
// place is the JSON pointer with the objects it passes named, as in
// "/objects/6 (Crate, id 19)/components/0 (BoxCollider)/id".
struct AssetError {
  std::string file;
  std::string jsonPath;   // JSON pointer, e.g. "/objects/12/components/2"
  std::string component;  // asset name of the component class, or empty
  std::string field;      // e.g. "shootCooldown" or "bones[3].name", or empty
  std::string message;    // what was expected and what was found
  // The JSON pointer with names and ids put in, or empty to print the plain
  // pointer; filled only once an error is reported.
  std::string where = {};

  std::string ToString() const;
};

using AssetErrors = std::vector<AssetError>;

// Raised by the loading calls that cannot return a partial result; carries
// every error found, and what() lists them one per line.
class AssetLoadError : public std::runtime_error {
 public:
  explicit AssetLoadError(AssetErrors errors);
  const AssetErrors& errors() const { return errors_; }

 private:
  AssetErrors errors_;
};

std::string JoinErrors(const AssetErrors& errors);

}  // namespace nox
