#pragma once

namespace nox {

class NavMeshGeometry;
class Scene;

// Collects a scene's static solid colliders as navigation geometry: colliders
// on the "Wall" layer are obstacles, the others are ground whose tops can be
// walked on. Triggers and moving bodies are left out.
class NavMeshBaker {
 public:
  static void Collect(const Scene& scene, int wallLayer, NavMeshGeometry& out);
};

}  // namespace nox
