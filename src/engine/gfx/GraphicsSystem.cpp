#include "engine/gfx/GraphicsSystem.h"

#include <algorithm>
#include <utility>

namespace nox {

void GraphicsSystem::RemoveSource(DrawSource& source) { std::erase(sources_, &source); }

bool GraphicsSystem::UseOffscreenTarget() {
  target_ = std::make_unique<RenderTarget>(renderer_.gl(), engine_.screen().width, engine_.screen().height);
  return target_->complete();
}

void GraphicsSystem::Draw() {
  costs_.Mark(FrameCosts::kGame);
  list_.Clear();
  for (DrawSource* s : sources_) s->Collect(engine_, list_);
  costs_.Mark(FrameCosts::kCollect);
  const int width = target_ ? target_->width() : engine_.screen().width;
  const int height = target_ ? target_->height() : engine_.screen().height;
  // Laid out while the GL may still draw the last frame: what lies between
  // showing that frame and the next frame's first draw, the GL's threads
  // wait for.
  renderer_.Prepare(list_, width, height);
  PresentPending();
  if (target_) target_->Bind();
  else RenderTarget::BindDefault(renderer_.gl());
  renderer_.Draw(list_, width, height);
  ++framesDrawn_;
  if (present_) {
    renderer_.gl().Flush();
    pending_ = true;
  }
}

void GraphicsSystem::SetPresenter(std::function<void()> present) {
  present_ = std::move(present);
  pending_ = false;
}

void GraphicsSystem::PresentPending() {
  if (!pending_) return;
  pending_ = false;
  present_();
}

}  // namespace nox
