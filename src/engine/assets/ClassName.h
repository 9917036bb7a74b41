#pragma once
#include <string>

namespace nox {

// Readable class name from a typeid name, namespaces dropped (for messages
// and the component reference).
std::string ClassName(const char* mangled);

}  // namespace nox
