/*
 * Appends vertices and index triples as given, without merging duplicates.
 */
#include "engine/gfx/MeshData.h"

namespace nox {

void MeshData::AddTriangle(uint16_t a, uint16_t b, uint16_t c) {
  indices.push_back(a);
  indices.push_back(b);
  indices.push_back(c);
}

uint16_t MeshData::AddVertex(Vector3 position, Vector3 normal) {
  vertices.push_back({position, normal});
  // Indices are 16-bit: at most 65536 vertices.
  return static_cast<uint16_t>(vertices.size() - 1);
}

}  // namespace nox
