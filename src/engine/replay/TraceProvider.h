#pragma once

namespace nox {

class Engine;
class TraceRecord;

// Adds fields to each frame's trace line: the game reports what a tester
// wants to follow (the player creature, its level and clock, the HUD, counts
// and the frame's events) without the trace knowing the game.
class TraceProvider {
 public:
  virtual ~TraceProvider() = default;
  virtual void AddTraceFields(Engine& engine, TraceRecord& record) = 0;
};

}  // namespace nox
