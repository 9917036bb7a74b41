#pragma once
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/replay/TraceProvider.h"

namespace nox {
class Scene;
enum class LoadSceneMode;
}  // namespace nox
class PlayerController;

// What a tester follows in a run's trace: the player creature (position,
// level, life clock, health, host, and the host's name and level while it
// has one), the HUD (seconds text and mode), the number of fighters, of
// living followers and of those fighting (their weapon has a target), of
// enemies alerted or chasing and of bolts in flight, and the frame's events
// ("scene loaded: Level 1", "capture", "release", "absorb" when an absorbed
// host is removed, "follower" when a host becomes one, "death").
class GameTrace final : public nox::TraceProvider {
 public:
  // Listens for scene loads on the engine's scene manager.
  void Attach(nox::Engine& engine);
  void AddTraceFields(nox::Engine& engine, nox::TraceRecord& record) override;

 private:
  void Follow(bool alive, bool hasHost);
  void Count(PlayerController& player);

  std::vector<std::string> events_;
  bool wasAlive_ = false;
  bool hadHost_ = false;
  int absorbed_ = 0;
  int followersMade_ = 0;
  nox::Ref<PlayerController> counted_;  // empty once a reload removed it
};
