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
  PresentPending();
  int width = engine_.screen().width, height = engine_.screen().height;
  if (target_) {
    target_->Bind();
    width = target_->width();
    height = target_->height();
  } else {
    RenderTarget::BindDefault(renderer_.gl());
  }
  renderer_.Render(list_, width, height);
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
