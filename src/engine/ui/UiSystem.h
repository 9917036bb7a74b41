#pragma once
#include <vector>

#include "engine/core/EngineSystem.h"
#include "engine/core/LiveList.h"
#include "engine/core/Ref.h"
#include "engine/core/Vector2.h"
#include "engine/ui/PointerEventData.h"

namespace nox {

class Behaviour;
class Canvas;
class Engine;
class SceneObject;

// Lays the canvases out over the screen and routes the pointer, at the start
// of every frame (after input, before physics and updates). The element hit
// is the topmost raycast-target graphic under the pointer (canvases by
// sorting order, then later in the hierarchy on top); each event goes to the
// nearest object, from the hit element up through its ancestors, with a
// behaviour that handles that event, and to every such behaviour there.
//
// Pointer down goes to the element under the pointer; pointer up goes to the
// element that took the down, wherever the pointer is. A drag begins once
// the held pointer has moved dragThreshold pixels from where it went down
// and stays with the element it began on, even when the pointer leaves it;
// releasing the pointer always ends it.
class UiSystem : public EngineSystem {
 public:
  explicit UiSystem(Engine& engine) : engine_(engine) {}
  // The engine's UI system, added on first use.
  static UiSystem& Of(Engine& engine);

  float dragThreshold = 1.0f;

  LiveList<Canvas>& canvases() { return canvases_; }
  // The topmost raycast-target element under a screen point, or nullptr.
  SceneObject* Raycast(Vector2 screen);
  // Screen canvases in drawing order (lowest sorting order first).
  const std::vector<Canvas*>& DrawOrder();
  const PointerEventData& pointer() const { return data_; }

  void BeginFrame() override;

 private:
  void Layout();
  void RoutePointer();
  void Send(SceneObject* target, unsigned callback, void (Behaviour::*fn)(const PointerEventData&));

  Engine& engine_;
  LiveList<Canvas> canvases_;
  std::vector<Canvas*> order_;
  PointerEventData data_;
  bool held_ = false;
};

}  // namespace nox
