/*
 * Builds readable class names from type information and throws the error for using an empty
 * reference.
 */
#include "engine/core/Ref.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace nox {

std::string DemangledName(const std::type_info& type) {
  int status = 0;
  // __cxa_demangle allocates with malloc, hence free; if it fails, the mangled name is used.
  std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
  std::string s = status == 0 && name ? name.get() : type.name();
  if (auto pos = s.rfind("::"); pos != std::string::npos) s = s.substr(pos + 2);
  return s;
}

void ThrowMissingReference(const std::type_info& type) {
  throw MissingReferenceError("missing reference to a " + DemangledName(type) +
                              ": it was never set or has been destroyed");
}

}  // namespace nox
