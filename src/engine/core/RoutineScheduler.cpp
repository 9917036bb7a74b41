/*
 * Runs coroutines step by step across frames. Start takes over the coroutine frame and runs its
 * first step; each Step resumes it up to its next wait and records when that wait was issued,
 * which the two resume phases check before resuming it again. Ending a routine only marks its
 * entry, and Compact destroys the frame after the walk, so indices stay valid while routines run.
 */
#include "engine/core/RoutineScheduler.h"

#include <algorithm>

#include "engine/core/Engine.h"

namespace nox {

RoutineScheduler::~RoutineScheduler() {
  for (Entry& e : entries_)
    if (e.handle) e.handle.destroy();
}

RoutineHandle RoutineScheduler::Start(Behaviour& owner, Routine routine) {
  Routine::Handle h = routine.Release();
  if (!h) return {};
  if (!owner.sceneObject().activeInHierarchy()) {
    h.destroy();
    engine_.log().Warning("a routine of " + owner.TypeName() + " on '" + owner.sceneObject().name +
                          "' was not started: its object is inactive");
    return {};
  }
  uint64_t id = nextId_++;
  entries_.push_back({h, &owner, id, Routine::Wait::None, 0.0, 0, 0, false});
  ++owner.routineCount_;
  ++live_;
  Step(entries_.size() - 1);
  return {id};
}

void RoutineScheduler::Step(size_t index) {
  Routine::Handle h = entries_[index].handle;
  Behaviour* owner = entries_[index].owner;
  auto& promise = h.promise();
  promise.wait = Routine::Wait::None;
  h.resume();
  // The routine may have started others: the vector may have moved.
  Entry& e = entries_[index];
  // The routine was stopped during its own step, by itself or by something it called; its frame
  // stays until Compact.
  if (e.done) return;
  if (promise.error) {
    engine_.ReportError(owner, "routine", promise.error);
    promise.error = nullptr;
    End(e);
    return;
  }
  if (h.done()) {
    End(e);
    return;
  }
  const Time& t = engine_.time();
  e.wait = promise.wait;
  e.issueFrame = t.frameCount;
  e.issuePhase = phase_;
  // A 0.5 s wait issued at 10.0 gives 10.5. Only Seconds waits read this; for the others
  // promise.seconds may be left from an earlier wait.
  e.resumeAt = t.timeExact + promise.seconds;
}

void RoutineScheduler::End(Entry& e) {
  if (e.done) return;
  e.done = true;
  --e.owner->routineCount_;
  --live_;
  needsCompact_ = true;
}

void RoutineScheduler::Stop(RoutineHandle handle) {
  if (!handle) return;
  for (Entry& e : entries_)
    if (e.id == handle.id) {
      End(e);
      return;
    }
}

void RoutineScheduler::StopAll(const Behaviour& owner) {
  for (Entry& e : entries_) {
    if (owner.routineCount_ == 0) return;  // all of its routines have ended
    if (e.owner == &owner) End(e);
  }
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
  for (const Entry& e : entries_)
    if (e.id == handle.id) return !e.done;
  return false;
}

void RoutineScheduler::ResumeTimed() {
  ++phase_;
  const uint64_t frame = engine_.time().frameCount;
  const double now = engine_.time().timeExact + 1e-9;
  for (size_t i = 0; i < entries_.size(); ++i) {
    Entry& e = entries_[i];
    // Skips waits issued this frame, including those of routines started during this walk.
    if (e.done || e.issueFrame >= frame) continue;
    bool ready = false;
    switch (e.wait) {
      case Routine::Wait::Seconds: ready = now >= e.resumeAt; break;
      case Routine::Wait::NextFrame: ready = true; break;
      case Routine::Wait::Until: {
        auto& pred = e.handle.promise().until;
        // Copied because pred() may start a routine and move the vector, leaving e dangling; hence
        // entries_[i] from here on.
        Behaviour* owner = e.owner;
        try {
          ready = !pred || pred();
        } catch (...) {
          engine_.ReportError(owner, "routine condition", std::current_exception());
          End(entries_[i]);
        }
        break;
      }
      default: break;
    }
    if (ready && !entries_[i].done) Step(i);
  }
  Compact();
}

void RoutineScheduler::ResumeEndOfFrame() {
  const uint64_t phase = ++phase_;
  for (size_t i = 0; i < entries_.size(); ++i) {
    Entry& e = entries_[i];
    // A wait issued in timed phase 7 resumes in end-of-frame phase 8; one issued during phase 8
    // waits for the next end-of-frame phase.
    if (!e.done && e.wait == Routine::Wait::EndOfFrame && e.issuePhase < phase) Step(i);
  }
  Compact();
}

void RoutineScheduler::Compact() {
  if (!needsCompact_) return;
  needsCompact_ = false;
  std::erase_if(entries_, [](Entry& e) {
    if (!e.done) return false;
    e.handle.destroy();
    return true;
  });
}

}  // namespace nox
