#pragma once
#include <ostream>

namespace nox {

class Engine;

// Checks every asset file under the installed AssetDatabase's root: the
// build list, each scene it names, every template and every file another
// module has a loader for. Prints each error on its own line and returns
// how many there were (0: all good). Register the components and loaders
// of every module on the engine first.
int CheckAssets(Engine& engine, std::ostream& out);

}  // namespace nox
