#pragma once
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/replay/TraceProvider.h"

namespace nox {
class Image;
class Label;
class TraceWriter;
}  // namespace nox

namespace nox::app {

// The demo's life clock: runs down over `clockSeconds` and starts again,
// shown by a filled bar and the seconds left; it also reports the walker's
// position and the clock to the trace.
class DemoStatus : public Behaviour, public TraceProvider {
 public:
  float clockSeconds = 10.0f;
  Ref<Transform> walker;
  Ref<Image> bar;
  Ref<Label> seconds;

  void Hook(TraceWriter& trace);
  void Update() override;
  void OnDestroy() override;
  void AddTraceFields(Engine& engine, TraceRecord& record) override;

 private:
  TraceWriter* trace_ = nullptr;
  float left_ = 10.0f;
  std::string text_;
};

}  // namespace nox::app
