/*
 * While the pointer is held, moves the object at constant speed: only the pointer's direction from
 * the screen's centre counts, not its distance.
 */
#include "app/DemoWalker.h"

#include "engine/core/Engine.h"
#include "engine/core/Mathf.h"

namespace nox::app {

void DemoWalker::Update() {
  Input& in = engine().input();
  if (!in.GetMouseButton(0)) return;
  Vector2 centre{engine().screen().width * 0.5f, engine().screen().height * 0.5f};
  Vector2 d = (in.mousePosition() - centre).normalized();
  // Screen up becomes world +z.
  Vector3 p = transform().position() + Vector3(d.x, 0, d.y) * (speed * engine().time().deltaTime);
  p.x = Mathf::Clamp(p.x, -limit, limit);
  p.z = Mathf::Clamp(p.z, -limit, limit);
  transform().SetPosition(p);
}

}  // namespace nox::app
