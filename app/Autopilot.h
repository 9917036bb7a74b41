#pragma once
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/Input.h"
#include "engine/core/Random.h"
#include "engine/core/Ref.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "engine/navigation/NavMeshPath.h"

namespace nox {
class Engine;
class SceneObject;
}  // namespace nox
class LevelManager;
class PlayerController;

namespace nox::app {

// A bot that plays "Level 1" through the pointer, as a finger would: it
// taps the ground once at each level's start, then presses the joystick
// knob and drags it toward where it wants to walk. It
// decides only from what a player sees on the screen: where the fighters
// stand and the levels their marks show, its own mark, the clock's seconds
// and whether it is in a body. It walks (along the navigation mesh's path, as
// a player reads the map) to the nearest enemy it may capture; in a body it
// walks on to the next one, so the body's clock runs out beside it; with the
// boss it walks to the hall's exit. Every capture, death and the level's end
// go to `trace` with the game time.
class Autopilot final : public InputSource {
 public:
  Autopilot(Engine& engine, uint64_t seed, std::ostream& trace) : engine_(engine), random_(seed), trace_(trace) {}

  void Poll(Input& input, uint64_t frame) override;

  bool finished() const { return finished_; }
  // True once the level has been loaded again after its end.
  bool restarted() const { return restarted_; }
  double finishTime() const { return finishTime_; }
  int captures() const { return captures_; }
  int deaths() const { return deaths_; }
  // One line: finished or not, game time, captures, deaths.
  std::string Summary() const;

 private:
  struct Sight {
    Vector3 position;
    std::string name;
    int level = 0;
    bool found = false;
  };
  void Watch(PlayerController& player);
  Sight NextTarget(const PlayerController& player, int ownLevel, bool anyLevel) const;
  const std::vector<Sight>& Marks(const PlayerController& player) const;
  Sight Strongest(const PlayerController& player) const;
  Sight Hop(const PlayerController& player, int ownLevel) const;
  int ClockSeconds() const;
  bool Goal(PlayerController& player, Vector3& goal);
  Vector3 Steer(Vector3 from, Vector3 goal);
  void Drag(Input& input, Vector3 heading, const PlayerController& player);
  void Lift(Input& input);
  bool Tap(Input& input, const PlayerController& player, Vector3 goal);
  bool BannerShown() const;
  void Log(const std::string& line);

  Engine& engine_;
  Random random_;
  std::ostream& trace_;
  NavMeshPath path_;
  mutable std::vector<Sight> marks_;
  Ref<LevelManager> level_;
  bool hadHost_ = false;
  bool wasAlive_ = true;
  bool finished_ = false;
  bool restarted_ = false;
  double finishTime_ = 0.0;
  int captures_ = 0;
  int deaths_ = 0;
  // The finger on the joystick: down at the knob's rest, then held at a point along the drag.
  bool pressed_ = false;
  Vector2 press_;
  uint64_t frame_ = 0;
  // Unstuck: where the creature stood a second ago, and a sidestep until a time.
  Vector3 lastSpot_;
  double lastSpotTime_ = 0.0;
  double sidestepUntil_ = 0.0;
  Vector3 sidestep_;
  // The tap at each level's start.
  enum class TapStage { Ready, Pressed, Walking, Done };
  TapStage tapStage_ = TapStage::Done;
  double tapSince_ = 0.0;
  double levelStart_ = 0.0;
  Vector3 tapLast_;
};

}  // namespace nox::app
