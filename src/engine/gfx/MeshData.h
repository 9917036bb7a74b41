#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Vector3.h"

namespace nox {

struct MeshVertex {
  Vector3 position;
  Vector3 normal;
};

// Triangle geometry on the CPU, counter-clockwise when seen from outside.
struct MeshData {
  std::vector<MeshVertex> vertices;
  std::vector<uint16_t> indices;

  void AddTriangle(uint16_t a, uint16_t b, uint16_t c);
  uint16_t AddVertex(Vector3 position, Vector3 normal);
};

}  // namespace nox
