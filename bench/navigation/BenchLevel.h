#pragma once
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavigationSystem.h"

namespace nox::bench {

// A 100 x 100 level with 60 crates and walls of mixed sizes in its middle
// third, the size of a shipped level; agents cross it from west to east.
inline NavMeshGeometry BenchLevel() {
  NavMeshGeometry g;
  g.AddGround({0, 0, 0}, {100, 100});
  for (int i = 0; i < 60; ++i) {
    float x = -14.0f + (i % 6) * 5.5f + (i % 3) * 0.7f;
    float z = -45.0f + (i / 6) * 9.5f + (i % 4) * 0.9f;
    Vector3 size = (i % 5 == 0) ? Vector3(1.0f, 3.0f, 6.0f) : Vector3(1.5f + (i % 3) * 0.5f, 1.2f, 1.5f);
    float yaw = static_cast<float>((i * 37) % 90);
    g.AddBox({x, size.y * 0.5f, z}, size, Quaternion::Euler(0, yaw, 0));
  }
  return g;
}

// `count` agents in a grid on the west side (up to 1,000 in rows of 25), each heading for the mirrored
// point on the east side, far enough that none arrives while measured.
inline std::vector<NavMeshAgent*> SpawnCrossers(Engine& engine, int count, AvoidanceQuality quality) {
  std::vector<NavMeshAgent*> agents;
  // Up to 1,000 agents: 25 to a row, 2.4 apart; more fill 40 rows across
  // the whole west side, closer together.
  const bool dense = count > 1000;
  const int columns = dense ? (count + 39) / 40 : 25;
  const float dz = dense ? 92.0f / static_cast<float>(columns) : 2.4f;
  const float z0 = dense ? -46.0f : -30.0f;
  for (int i = 0; i < count; ++i) {
    float x = -48.0f + (i / columns) * 1.2f;
    float z = z0 + (i % columns) * dz;
    SceneObject& o = engine.CreateObject("Crosser " + std::to_string(i));
    o.transform().SetPosition({x, 0, z});
    NavMeshAgent& a = o.AddComponent<NavMeshAgent>();
    a.radius = 0.4f;
    a.avoidance = quality;
    a.SetDestination({-x, 0, -z});
    agents.push_back(&a);
  }
  return agents;
}

}  // namespace nox::bench
