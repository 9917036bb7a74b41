#pragma once

namespace nox {

// Single: the loaded scene replaces every open scene (objects kept alive
// across loads stay). Additive: it joins the open scenes.
enum class LoadSceneMode { Single, Additive };

}  // namespace nox
