#pragma once
// A copy of the shipped asset folder in a fresh temporary folder, so a test
// can put a damaged file in place of a shipped one without touching it.
#include <filesystem>
#include <string>

#include "support/Files.h"

namespace nox::test {

class ScratchAssets {
 public:
  ScratchAssets();
  ScratchAssets(const ScratchAssets&) = delete;
  ScratchAssets& operator=(const ScratchAssets&) = delete;

  const std::filesystem::path& root() const { return root_; }
  const std::filesystem::path& data() const { return data_; }
  // The shipped file's text ("scenes/Boot.json").
  static std::string Shipped(const std::string& path);
  void Write(const std::string& path, const std::string& text) const;
  // Puts the shipped file back.
  void Restore(const std::string& path) const;

 private:
  ScratchDir base_{"robust"};
  std::filesystem::path root_, data_;
};

}  // namespace nox::test
