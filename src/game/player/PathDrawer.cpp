/*
 * Asks the agent for a path and lays its corners out as a flat line, on a direct call or by method
 * name through Call.
 */
#include "game/player/PathDrawer.h"

#include <string>
#include <variant>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/render/LineRenderer.h"

void PathDrawer::SetPoint(nox::Vector3 point) {
  agent->CalculatePath(point, path);
  nox::LineRenderer& line = *lineRenderer;
  const float height = transform().position().y;
  const int count = static_cast<int>(path.corners.size());
  // The count is set before the positions to make room for them; a path without corners sets 0 and
  // so clears the old line.
  line.SetPositionCount(count);
  for (int i = 0; i < count; ++i) {
    nox::Vector3 corner = path.corners[static_cast<size_t>(i)];
    // With the drawer at height 0.5, a corner (3, 1.2, 5) is drawn at (3, 0.5, 5).
    line.SetPosition(i, {corner.x, height, corner.z});
  }
}

void PathDrawer::Clear() { lineRenderer->SetPositionCount(0); }

bool PathDrawer::Call(std::string_view method, const nox::CallArg& arg) {
  if (method == "Clear") {
    Clear();
    return true;
  }
  if (method != "SetPoint") return Behaviour::Call(method, arg);
  if (const auto* point = std::get_if<nox::Vector3>(&arg)) SetPoint(*point);
  else engine().log().Error("PathDrawer.SetPoint on '" + sceneObject().name + "' needs a point [x, y, z]");
  // A wrong argument is logged but still counts as handled, since the name was known.
  return true;
}

void PathDrawer::VisitFields(nox::FieldVisitor& v) {
  v.Field("agent", agent, nox::kFieldRequired);
  v.Field("lineRenderer", lineRenderer, nox::kFieldRequired);
}
