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
  // Shown until the game clock reaches `until` (by default, for good).
  void Add(std::string message, double until = 1e300) { messages_.push_back({std::move(message), until}); }
  size_t count() const { return messages_.size(); }
  void Collect(Engine& engine, DrawList& list) override;

 private:
  struct Message {
    std::string text;
    double until;
  };
  std::vector<Message> messages_;
};

}  // namespace nox::app
