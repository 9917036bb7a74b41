/*
 * Counts a looping clock down by the frame time, then gives the same value to the bar, the label
 * and the trace, so the three agree within a frame.
 */
#include "app/DemoStatus.h"

#include <cstdio>

#include "engine/core/Engine.h"
#include "engine/replay/TraceWriter.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"

namespace nox::app {

void DemoStatus::Hook(TraceWriter& trace) {
  left_ = clockSeconds;
  trace_ = &trace;
  trace.AddProvider(*this);
}

void DemoStatus::Update() {
  left_ -= engine().time().deltaTime;
  // Adding the period keeps the overshoot: 0.05 s left less a 0.1 s frame gives -0.05, then 9.95
  // of 10.
  if (left_ <= 0.0f) left_ += clockSeconds;
  char buf[16];
  std::snprintf(buf, sizeof buf, "%.1f", static_cast<double>(left_));
  text_.assign(buf);
  if (bar) bar->SetFillAmount(left_ / clockSeconds);
  if (seconds) seconds->SetText(text_);
}

void DemoStatus::OnDestroy() {
  // Null until Hook has run.
  if (trace_) trace_->RemoveProvider(*this);
}

void DemoStatus::AddTraceFields(Engine&, TraceRecord& record) {
  if (walker) record.Vector("creature", walker->position());
  record.Number("clock", left_);
  record.Text("hud", text_);
}

}  // namespace nox::app
