#include "app/DemoStatus.h"

#include <cstdio>

#include "engine/core/Engine.h"
#include "engine/gfx/DrawList.h"
#include "engine/gfx/GraphicsSystem.h"
#include "engine/replay/TraceWriter.h"

namespace nox::app {

void DemoStatus::Hook(TraceWriter& trace) {
  left_ = clockSeconds;
  trace_ = &trace;
  trace.AddProvider(*this);
  if (auto* g = engine().GetSystem<GraphicsSystem>()) g->AddSource(*this);
  text_.reserve(16);
}

void DemoStatus::Update() {
  left_ -= engine().time().deltaTime;
  if (left_ <= 0.0f) left_ += clockSeconds;
  char buf[16];
  std::snprintf(buf, sizeof buf, "%.1f", static_cast<double>(left_));
  text_.assign(buf);
}

void DemoStatus::OnDestroy() {
  if (trace_) trace_->RemoveProvider(*this);
  if (auto* g = engine().GetSystem<GraphicsSystem>()) g->RemoveSource(*this);
}

void DemoStatus::Collect(Engine& engine, DrawList& list) {
  const float w = static_cast<float>(engine.screen().width), h = static_cast<float>(engine.screen().height);
  const float margin = w * 0.06f, barHeight = h * 0.03f, top = h - margin - barHeight;
  list.AddRect({margin, top, w - 2 * margin, barHeight, {0.1f, 0.1f, 0.12f, 0.8f}});
  list.AddRect({margin, top, w - 2 * margin, barHeight, {0.9f, 0.15f, 0.2f, 1.0f}, Sprite::White,
                FillMode::Horizontal, share()});
  TextDraw seconds;
  seconds.text = text_;
  seconds.screen = {w * 0.5f, top - barHeight * 1.6f};
  seconds.pixelSize = barHeight * 1.3f;
  seconds.align = TextAlign::Center;
  list.AddText(seconds);
}

void DemoStatus::AddTraceFields(Engine&, TraceRecord& record) {
  if (walker) record.Vector("creature", walker->position());
  record.Number("clock", left_);
  record.Text("hud", text_);
}

}  // namespace nox::app
