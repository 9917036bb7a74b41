/*
 * Copies the "assets" folder into a temporary one and reads or replaces files by relative path.
 * The source is relative to the working directory, so tests must start where that folder is.
 */
#include "ScratchAssets.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace nox::test {

namespace fs = std::filesystem;

ScratchAssets::ScratchAssets() : root_(base_.path() / "assets"), data_(base_.path() / "data") {
  fs::copy("assets", root_, fs::copy_options::recursive);
  fs::create_directories(data_);
}

std::string ScratchAssets::Shipped(const std::string& path) {
  std::ifstream in(fs::path("assets") / path, std::ios::binary);
  if (!in) throw std::runtime_error("no shipped asset " + path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void ScratchAssets::Write(const std::string& path, const std::string& text) const {
  std::ofstream out(root_ / path, std::ios::binary | std::ios::trunc);
  out << text;
  // A missing subfolder leaves the stream failed, and that surfaces here as an exception.
  if (!out) throw std::runtime_error("cannot write " + path);
}

void ScratchAssets::Restore(const std::string& path) const { Write(path, Shipped(path)); }

}  // namespace nox::test
