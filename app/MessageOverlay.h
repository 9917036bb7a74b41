#pragma once
#include <string>
#include <vector>

#include "engine/gfx/DrawSource.h"

namespace nox::app {

// Messages the run must show the player whatever the scene draws (a scene
// that failed to load, consent that cannot be stored): each on a dark plate
// across the screen, wrapped within it, stacked from the top.
class MessageOverlay : public DrawSource {
 public:
  void Add(std::string message) { messages_.push_back(std::move(message)); }
  const std::vector<std::string>& messages() const { return messages_; }
  void Collect(Engine& engine, DrawList& list) override;

 private:
  std::vector<std::string> messages_;
};

}  // namespace nox::app
