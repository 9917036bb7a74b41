#pragma once
#include <string>
#include <vector>

namespace nox::app {

// Where the game looks for its asset folder when no --assets is given, in
// order: ./assets, assets beside the executable, ../share/nox/assets beside
// it (an installed tree), the folder the build installs to, and the source
// tree the executable was built from. `exeDir` may be empty when unknown.
std::vector<std::string> AssetFolderCandidates(const std::string& exeDir);
// The first candidate that holds a build list; empty when none does.
std::string FindAssetFolder(const std::vector<std::string>& candidates);
// The folder the running executable lives in, or empty.
std::string ExecutableDir();

}  // namespace nox::app
