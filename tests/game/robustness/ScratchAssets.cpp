#include "ScratchAssets.h"

#include <stdlib.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace nox::test {

namespace fs = std::filesystem;

ScratchAssets::ScratchAssets() {
  char pattern[] = "/tmp/nox-robust-XXXXXX";
  if (!mkdtemp(pattern)) throw std::runtime_error("cannot make a scratch folder");
  base_ = pattern;
  root_ = base_ / "assets";
  data_ = base_ / "data";
  fs::copy("assets", root_, fs::copy_options::recursive);
  fs::create_directories(data_);
}

ScratchAssets::~ScratchAssets() {
  std::error_code ec;
  fs::remove_all(base_, ec);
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
  if (!out) throw std::runtime_error("cannot write " + path);
}

void ScratchAssets::Restore(const std::string& path) const { Write(path, Shipped(path)); }

}  // namespace nox::test
