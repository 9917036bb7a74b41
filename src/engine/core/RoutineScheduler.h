#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Routine.h"

namespace nox {

class Behaviour;
class Engine;

// Keeps the suspended routines of every behaviour and resumes them in the
// frame phases documented in Routine.h, in the order they were started.
// Lists are walked by index because a routine may start routines.
class RoutineScheduler {
 public:
  explicit RoutineScheduler(Engine& engine) : engine_(engine) {}
  ~RoutineScheduler();
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;

  RoutineHandle Start(Behaviour& owner, Routine routine);
  void Stop(RoutineHandle handle);
  void StopAll(const Behaviour& owner);
  bool IsRunning(RoutineHandle handle) const;

  // Routine phase: seconds, next-frame and until waits that have ended.
  void ResumeTimed();
  // End-of-frame phase.
  void ResumeEndOfFrame();
  // Frees the frames of ended routines. Never called while one runs.
  void Compact();

  size_t count() const { return live_; }

 private:
  struct Entry {
    Routine::Handle handle;
    Behaviour* owner;
    uint64_t id;
    Routine::Wait wait;
    double resumeAt;
    uint64_t issueFrame;
    uint64_t issuePhase;
    bool done;
  };
  void Step(size_t index);
  void End(Entry& e);

  Engine& engine_;
  std::vector<Entry> entries_;
  uint64_t nextId_ = 1;
  uint64_t phase_ = 0;  // counts resume phases, so a wait issued in a phase is not resumed by it
  size_t live_ = 0;
  bool needsCompact_ = false;
};

}  // namespace nox
