#pragma once
#include <string>
#include <vector>

#include "engine/replay/TraceProvider.h"

namespace nox {
class Scene;
enum class LoadSceneMode;
}  // namespace nox

// What a tester follows in a run's trace: the player creature (position,
// level, life clock, host), the HUD (seconds text and mode), the number of
// fighters, and the frame's events ("scene loaded: Level 1", "capture",
// "release", "death", and "pause" and "resume" when the application goes to
// the background and back).
class GameTrace final : public nox::TraceProvider {
 public:
  // Listens for scene loads on the engine's scene manager.
  void Attach(nox::Engine& engine);
  void AddTraceFields(nox::Engine& engine, nox::TraceRecord& record) override;

 private:
  void Follow(bool alive, bool hasHost);

  std::vector<std::string> events_;
  bool wasAlive_ = false;
  bool hadHost_ = false;
  bool wasPaused_ = false;
};
