#pragma once

namespace nox {

// How the navigation mesh is voxelised and which agents it serves. Sizes in
// world units, angles in degrees. The crowd's agent limit is fixed when the
// mesh is built.
struct NavMeshBuildSettings {
  float cellSize = 0.2f;
  float cellHeight = 0.1f;
  float agentHeight = 2.0f;
  float agentRadius = 0.5f;
  float agentMaxClimb = 0.4f;
  float agentMaxSlope = 45.0f;
  float regionMinSize = 8.0f;    // cells per side of the smallest island kept
  float regionMergeSize = 20.0f;
  float edgeMaxLength = 12.0f;
  float edgeMaxError = 1.3f;
  float detailSampleDistance = 6.0f;  // in cells
  float detailSampleMaxError = 1.0f;  // in cell heights
  // Crowds start small and grow, so a high limit costs nothing until used.
  int maxAgents = 8192;
  float maxAgentRadius = 1.0f;
  // From this many agents on, the crowd is split into square regions of the
  // mesh, each a crowd of its own, so several threads can step them at once.
  // Below half of it they share one crowd again.
  int regionAgents = 256;
  float regionSize = 24.0f;
  // Agents this close outside a region are seen by its agents as obstacles
  // standing where they are, moving at their last velocity.
  float regionBorder = 4.0f;
  // Half size of the box searched for the nearest polygon of a point.
  float queryExtentXZ = 2.0f;
  float queryExtentY = 4.0f;

  bool operator==(const NavMeshBuildSettings&) const = default;
};

}  // namespace nox
