/*
 * Demangles a typeid name and drops everything up to the last "::", so "nox::Crate" becomes
 * "Crate"; a name that cannot be demangled is used as given.
 */
#include "engine/assets/ClassName.h"

#include <cxxabi.h>

#include <cstdlib>

namespace nox {

std::string ClassName(const char* mangled) {
  int status = 0;
  char* raw = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  std::string name = status == 0 && raw ? raw : mangled;
  std::free(raw);
  for (size_t p; (p = name.find("::")) != std::string::npos;) name.erase(0, p + 2);
  return name;
}

}  // namespace nox
