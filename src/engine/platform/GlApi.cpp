/*
 * Expands the function list into one loader call per entry point and stops at the first null,
 * leaving the pointers after it as they were.
 */
#include "engine/platform/GlApi.h"

namespace nox {

bool GlApi::Load(Loader loader, std::string& missing) {
#define NOX_GL_LOAD(type, name)                                   \
  name = reinterpret_cast<type>(loader("gl" #name));              \
  if (!name) {                                                    \
    missing = "gl" #name;                                         \
    return false;                                                 \
  }
  NOX_GL_FUNCTIONS(NOX_GL_LOAD)
#undef NOX_GL_LOAD
  return true;
}

}  // namespace nox
