#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/gfx/DrawList.h"
#include "engine/gfx/DrawSource.h"
#include "engine/gfx/FrameCosts.h"
#include "engine/gfx/GlRenderer.h"
#include "engine/gfx/RenderTarget.h"

namespace nox {

// The engine's drawing step: each frame's Draw() gathers the draw list from
// the sources in the order they were added and renders it at the screen's
// size, into the offscreen target when one is set, else into the window.
class GraphicsSystem : public EngineSystem {
 public:
  GraphicsSystem(Engine& engine, const GlApi& gl) : engine_(engine), renderer_(gl), costs_(gl) {
    renderer_.SetCosts(&costs_);
  }

  bool Init(const std::string& fontPath, std::string& error) { return renderer_.Init(fontPath, error); }
  void AddSource(DrawSource& source) { sources_.push_back(&source); }
  void RemoveSource(DrawSource& source);
  // Draws into an offscreen target of the screen's size from now on.
  bool UseOffscreenTarget();
  const RenderTarget* target() const { return target_.get(); }

  void Draw() override;

  // Shows a drawn frame (the window's swap). With one set, a frame is only
  // flushed to the GL when drawn and shown in the next Draw, after the draw
  // list is gathered and laid out and before anything of it is drawn: a software renderer's threads then
  // rasterise it while the game runs its next frame, instead of the two
  // taking turns. Without one (the default) the caller shows each frame.
  void SetPresenter(std::function<void()> present);
  // Shows the frame drawn last if it is not shown yet (before the window
  // goes, or when the caller stops drawing).
  void PresentPending();

  GlRenderer& renderer() { return renderer_; }
  // The measuring mode's pass times; Draw() marks the game frame before it,
  // the draw list and the renderer's passes.
  FrameCosts& costs() { return costs_; }
  const DrawList& lastList() const { return list_; }
  uint64_t framesDrawn() const { return framesDrawn_; }

 private:
  Engine& engine_;
  GlRenderer renderer_;
  FrameCosts costs_;
  std::vector<DrawSource*> sources_;
  std::unique_ptr<RenderTarget> target_;
  DrawList list_;
  uint64_t framesDrawn_ = 0;
  std::function<void()> present_;
  bool pending_ = false;
};

}  // namespace nox
