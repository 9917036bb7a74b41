#pragma once
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/gfx/DrawSource.h"
#include "engine/replay/TraceProvider.h"

namespace nox {
class TraceWriter;
}

namespace nox::app {

// The demo's life clock: a bar at the top of the screen that runs down over
// `clockSeconds` and starts again, with the seconds left as text; it also
// reports the walker's position and the clock to the trace.
class DemoStatus : public Behaviour, public DrawSource, public TraceProvider {
 public:
  float clockSeconds = 10.0f;
  Ref<Transform> walker;

  void Hook(TraceWriter& trace);
  void Update() override;
  void OnDestroy() override;
  void Collect(Engine& engine, DrawList& list) override;
  void AddTraceFields(Engine& engine, TraceRecord& record) override;

  float share() const { return left_ / clockSeconds; }

 private:
  TraceWriter* trace_ = nullptr;
  float left_ = 10.0f;
  std::string text_;
};

}  // namespace nox::app
