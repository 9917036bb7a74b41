#pragma once
// The shipped first level loaded as a game run loads it, for the frame and
// memory benchmarks. Run from the repository root.
#include <filesystem>
#include <memory>

#include "engine/core/Engine.h"

namespace nox::bench {

class FirstLevel {
 public:
  // Loads "Level 1" and lets it settle; `ok()` is false when it did not load.
  FirstLevel();
  ~FirstLevel();
  bool ok() const { return ok_; }
  Engine& engine() { return *engine_; }
  // Places `count` gun soldiers in rows along the far wall, facing it, so
  // none sees the creature: enemies that patrol nothing and fight nobody.
  void AddIdleEnemies(int count);
  // Takes out the level's soldiers and its spawner, leaving the creature,
  // its camera and HUD among the level's walls and zones, then lets it settle.
  void RemoveFighters();
  // A 200 x 200 floor beside the level, with its own navigation mesh for
  // `count` agents, and `count` gun soldiers standing on it 2.5 apart.
  void AddFighterField(int count);

 private:
  std::filesystem::path data_;
  std::unique_ptr<Engine> engine_;
  bool ok_ = false;
};

}  // namespace nox::bench
