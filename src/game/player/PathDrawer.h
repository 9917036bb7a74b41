#pragma once
#include <string_view>

#include "engine/core/Behaviour.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/Ref.h"
#include "engine/core/Vector3.h"
#include "engine/navigation/NavMeshPath.h"

namespace nox {
class LineRenderer;
class NavMeshAgent;
}  // namespace nox

// Draws, as a line at the drawer's own height, the path that `agent` would
// take to a point; the agent does not walk it. Nothing in the game calls it:
// event lists in the level's assets do ("SetPoint" with a point, "Clear").
class PathDrawer : public nox::Behaviour {
 public:
  nox::Ref<nox::NavMeshAgent> agent;
  nox::Ref<nox::LineRenderer> lineRenderer;

  // Draws the path to `point`. An unreachable point draws the partial path
  // the navigation returns, or nothing when it returns none.
  void SetPoint(nox::Vector3 point);
  void Clear();

  bool Call(std::string_view method, const nox::CallArg& arg) override;
  void VisitFields(nox::FieldVisitor& v) override;

 private:
  nox::NavMeshPath path;  // kept, so redrawing allocates nothing once it has grown
};
