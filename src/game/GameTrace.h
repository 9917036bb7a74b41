#pragma once
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/replay/TraceProvider.h"

namespace nox {
class Component;
class Scene;
enum class LoadSceneMode;
}  // namespace nox
class PlayerController;

// What a tester follows in a run's trace: the player creature (position,
// level, life clock, health, host, and the host's name and level while it
// has one), the HUD (seconds text and mode), the number of fighters, of
// enemies alerted or chasing, of bolts in flight, of living followers and of
// those fighting (their weapon has a target), and the frame's events ("scene
// loaded: Level 1", "capture", "release", "absorb" when an absorbed host is
// removed, "follower" when a host becomes one, "death", and "pause" and
// "resume" when the application goes to the background and back). The level
// machinery: "tapTo", the destination of the creature's agent while a tap
// walks it ("tap" and "tap end" events), "zone: NAME" when a trigger zone
// fires, "spawned" (enemies made by the level's spawners), "grenades" in
// flight, and "explosion at [x, y, z] pushed A B ..." for each grenade's burst.
class GameTrace final : public nox::TraceProvider {
 public:
  // Listens for scene loads on the engine's scene manager.
  void Attach(nox::Engine& engine);
  void AddTraceFields(nox::Engine& engine, nox::TraceRecord& record) override;

 private:
  void Follow(bool alive, bool hasHost);
  void Count(PlayerController& player);
  void Machinery(nox::Engine& engine, nox::TraceRecord& record);
  void Tap(PlayerController& player, nox::TraceRecord& record);

  std::vector<std::string> events_;
  bool wasAlive_ = false;
  bool hadHost_ = false;
  bool wasPaused_ = false;
  bool wasTapping_ = false;
  std::vector<nox::Ref<nox::Component>> firedZones_;
  int absorbed_ = 0;
  int followersMade_ = 0;
  nox::Ref<PlayerController> counted_;  // empty once a reload removed it
};
