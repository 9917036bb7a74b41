#include "engine/gfx/GraphicsSystem.h"

#include <algorithm>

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
}

}  // namespace nox
