#pragma once
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Vector2.h"

namespace nox {

// What a pointer handler is told: where the pointer is (screen pixels,
// origin bottom-left), how far it moved since the last event, where it went
// down, and which elements took the press and the drag.
struct PointerEventData {
  Vector2 position;
  Vector2 delta;
  Vector2 pressPosition;
  Ref<SceneObject> pointerPress;  // the element that took the pointer down
  Ref<SceneObject> pointerDrag;   // the element a drag goes to
  Ref<SceneObject> pointerCurrentRaycast;  // the topmost element under the pointer now
  bool dragging = false;
  int button = 0;
};

}  // namespace nox
