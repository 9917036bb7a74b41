#pragma once

namespace nox {

// A backend that the frame loop calls at fixed points (physics, animation,
// drawing, scene loading). Systems are owned by the engine and called in the
// order they were added.
class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  virtual void BeginFrame() {}            // after input, before any physics step
  virtual void PhysicsStep(float /*dt*/) {}  // after FixedUpdate calls; simulate and report
  virtual void Animate(float /*dt*/) {}   // after routines, before LateUpdate
  virtual void Draw() {}                  // after LateUpdate
  virtual void EndFrame() {}              // after deferred removals
};

}  // namespace nox
