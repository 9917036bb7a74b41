/*
 * Finds the asset folder by probing an ordered list of places for build.json; failed look-ups give
 * empty strings, not exceptions.
 */
#include "app/AssetLocation.h"

#include <filesystem>
#include <system_error>

namespace nox::app {

namespace fs = std::filesystem;

std::vector<std::string> AssetFolderCandidates(const std::string& exeDir) {
  std::vector<std::string> out = {"assets"};
  if (!exeDir.empty()) {
    out.push_back((fs::path(exeDir) / "assets").string());
    // The ".." is resolved as text, without touching the disk: /opt/nox/bin gives
    // /opt/nox/share/nox/assets.
    out.push_back((fs::path(exeDir) / ".." / "share" / "nox" / "assets").lexically_normal().string());
  }
#ifdef NOX_INSTALLED_ASSETS
  out.push_back(NOX_INSTALLED_ASSETS);
#endif
#ifdef NOX_SOURCE_ASSETS
  out.push_back(NOX_SOURCE_ASSETS);
#endif
  return out;
}

std::string FindAssetFolder(const std::vector<std::string>& candidates) {
  for (const std::string& c : candidates) {
    std::error_code ec;
    if (fs::is_regular_file(fs::path(c) / "build.json", ec)) return c;
  }
  return {};
}

std::string ExecutableDir() {
  std::error_code ec;
  // Linux links this path to the running program; where it cannot be read, the result is empty.
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : exe.parent_path().string();
}

}  // namespace nox::app
