/*
 * Uploads a mesh once into a vertex and an index buffer and draws it through two vertex arrays
 * that share them. The plain array is complete after construction. The instanced one only has its
 * per-copy columns enabled there; their pointers are set at each instanced draw, because the
 * buffer and offset come from the caller.
 */
#include "engine/gfx/GpuMesh.h"

namespace nox {
namespace {

// Attribute, floats and offset of each column of a MeshInstance.
struct InstanceColumn {
  GLuint location;
  GLint size;
  size_t offset;
};
// A matrix is split into columns because one attribute holds at most four floats; the second model
// column starts 4 floats, or 16 bytes, into the record.
constexpr InstanceColumn kInstanceColumns[] = {
    {2, 4, offsetof(MeshInstance, model)},
    {3, 4, offsetof(MeshInstance, model) + 4 * sizeof(float)},
    {4, 4, offsetof(MeshInstance, model) + 8 * sizeof(float)},
    {5, 4, offsetof(MeshInstance, model) + 12 * sizeof(float)},
    {6, 3, offsetof(MeshInstance, normal)},
    {7, 3, offsetof(MeshInstance, normal) + 3 * sizeof(float)},
    {8, 3, offsetof(MeshInstance, normal) + 6 * sizeof(float)},
    {9, 4, offsetof(MeshInstance, color)},
    {10, 3, offsetof(MeshInstance, surface)},
};

}  // namespace

GpuMesh::GpuMesh(const GlApi& gl, const MeshData& data) : gl_(gl), count_(static_cast<GLsizei>(data.indices.size())) {
  gl_.GenBuffers(1, &vbo_);
  gl_.BindBuffer(GL_ARRAY_BUFFER, vbo_);
  gl_.BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
                 data.vertices.data(), GL_STATIC_DRAW);
  gl_.GenBuffers(1, &ibo_);
  gl_.GenVertexArrays(1, &vao_);
  gl_.BindVertexArray(vao_);
  // The element buffer binding is stored in the bound vertex array, so the array is bound first
  // and the twin binds the same buffer again.
  gl_.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
  gl_.BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint16_t)),
                 data.indices.data(), GL_STATIC_DRAW);
  BindVertices();
  // The instanced twin reads the same vertices, and one record per copy.
  gl_.GenVertexArrays(1, &instancedVao_);
  gl_.BindVertexArray(instancedVao_);
  gl_.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
  BindVertices();
  for (const InstanceColumn& c : kInstanceColumns) {
    gl_.EnableVertexAttribArray(c.location);
    // Divisor 1 steps to the next record once per copy instead of once per vertex.
    gl_.VertexAttribDivisor(c.location, 1);
  }
  // Unbound so that a later element buffer bind cannot change the twin.
  gl_.BindVertexArray(0);
}

void GpuMesh::BindVertices() const {
  // Each pointer call captures the buffer bound here, so this must come first.
  gl_.BindBuffer(GL_ARRAY_BUFFER, vbo_);
  gl_.EnableVertexAttribArray(0);
  gl_.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<void*>(offsetof(MeshVertex, position)));
  gl_.EnableVertexAttribArray(1);
  gl_.VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
}

GpuMesh::~GpuMesh() {
  gl_.DeleteBuffers(1, &ibo_);
  gl_.DeleteBuffers(1, &vbo_);
  gl_.DeleteVertexArrays(1, &instancedVao_);
  gl_.DeleteVertexArrays(1, &vao_);
}

void GpuMesh::Draw() const {
  gl_.BindVertexArray(vao_);
  // Null means byte 0 of the array's index buffer.
  gl_.DrawElements(GL_TRIANGLES, count_, GL_UNSIGNED_SHORT, nullptr);
}

void GpuMesh::DrawInstanced(GLuint instances, size_t offset, GLsizei count) const {
  gl_.BindVertexArray(instancedVao_);
  gl_.BindBuffer(GL_ARRAY_BUFFER, instances);
  // ES 3.0 has no base instance, so the records are pointed at per draw.
  for (const InstanceColumn& c : kInstanceColumns)
    gl_.VertexAttribPointer(c.location, c.size, GL_FLOAT, GL_FALSE, sizeof(MeshInstance),
                            reinterpret_cast<void*>(offset + c.offset));
  gl_.DrawElementsInstanced(GL_TRIANGLES, count_, GL_UNSIGNED_SHORT, nullptr, count);
}

}  // namespace nox
