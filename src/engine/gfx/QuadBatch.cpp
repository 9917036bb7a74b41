/*
 * Turns quads into triangles in one shared vertex list and draws them later, group by group. Begin
 * opens a group, and each quad added either extends the group's last run or starts a new one when
 * texture, fill or floor cut changes. After Init, a frame goes Reset, then Begin and adds for each
 * group, then one Upload, then Draw. Runs keep plain pointers to their textures, so a texture must
 * outlive the draws of its frame.
 */
#include "engine/gfx/QuadBatch.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>

#include "engine/gfx/Shaders.h"

namespace nox {

// One initialiser per Kind: Program has no default constructor, so a new kind needs another entry
// here.
QuadBatch::QuadBatch(const GlApi& gl)
    : gl_(gl), programs_{Program(gl), Program(gl), Program(gl), Program(gl), Program(gl)} {}

QuadBatch::~QuadBatch() {
  // The names are still zero if Init never ran or failed at a shader.
  if (vbo_) gl_.DeleteBuffers(1, &vbo_);
  if (vao_) gl_.DeleteVertexArrays(1, &vao_);
}

bool QuadBatch::Init(std::string& error) {
  // The order must match the Kind enum, because `k` indexes both this table and `programs_`.
  const std::pair<const char*, const char*> sources[kKinds] = {{"quad", Shaders::kQuadFragment},
                                                               {"textured quad", Shaders::kQuadTexturedFragment},
                                                               {"cut quad", Shaders::kQuadTexturedCutFragment},
                                                               {"glyph quad", Shaders::kQuadGlyphFragment},
                                                               {"flat quad", Shaders::kQuadFlatFragment}};
  for (int k = 0; k < kKinds; ++k) {
    Program& p = programs_[k];
    if (!p.shader.Build(sources[k].first, Shaders::kQuadVertex, sources[k].second, error)) return false;
    p.matrix = p.shader.Uniform("uMatrix");
    p.texture = p.shader.Uniform("uTexture");
    p.coverage = p.shader.Uniform("uCoverage");
    p.floor = p.shader.Uniform("uFloor");
  }
  gl_.GenVertexArrays(1, &vao_);
  gl_.BindVertexArray(vao_);
  gl_.GenBuffers(1, &vbo_);
  // The buffer must be bound before the attribute pointers are set, since each pointer records the
  // buffer bound at that moment. Upload later resizes the same buffer name, so the vertex array
  // stays valid.
  gl_.BindBuffer(GL_ARRAY_BUFFER, vbo_);
  const GLsizei stride = sizeof(QuadVertex);
  gl_.EnableVertexAttribArray(0);
  gl_.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(QuadVertex, position)));
  gl_.EnableVertexAttribArray(1);
  gl_.VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(QuadVertex, uv)));
  gl_.EnableVertexAttribArray(2);
  gl_.VertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(QuadVertex, color)));
  gl_.EnableVertexAttribArray(3);
  gl_.VertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(QuadVertex, fill)));
  gl_.BindVertexArray(0);
  // Room for 2048 quads at six vertices each; larger frames just grow the store.
  vertices_.reserve(6 * 2048);
  runs_.reserve(256);
  groups_.reserve(8);
  return true;
}

void QuadBatch::Reset() {
  vertices_.clear();
  runs_.clear();
  groups_.clear();
}

size_t QuadBatch::Begin(const float* matrix, bool flat, float floor) {
  Group g{};
  g.flat = flat;
  g.floor = floor;
  std::copy(matrix, matrix + 16, g.matrix.begin());
  // An empty range; AddCorners moves `endRun` as runs arrive.
  g.firstRun = g.endRun = runs_.size();
  groups_.push_back(g);
  return groups_.size() - 1;
}

// Fill modes that show a share along one side of the quad (1: from the
// left, 2: from the bottom).
constexpr int kFromLeft = 1, kFromBottom = 2;

void QuadBatch::Add(const Texture& texture, const Vector3 corners[4], float u0, float v0, float u1, float v1,
                    Color color, int fillMode, float fillAmount) {
  if (fillMode == kFromLeft || fillMode == kFromBottom) {
    AddShare(texture, corners, u0, v0, u1, v1, color, fillMode == kFromLeft, fillAmount);
    return;
  }
  // `uv` is the place in the picture and `local` the place in the quad; they differ when only part
  // of a texture is shown.
  const float uv[4][2] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
  const float local[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  AddCorners(texture, corners, uv, local, color, fillMode, fillAmount);
}

void QuadBatch::AddCorners(const Texture& texture, const Vector3 corners[4], const float (*uv)[2],
                           const float (*local)[2], Color color, int fillMode, float fillAmount) {
  // Without an open group there is no floor or run range to add to, so the quad is dropped.
  if (groups_.empty()) return;
  Group& group = groups_.back();
  const bool filled = fillMode != 0;
  bool cut = false;
  for (int i = 0; i < 4; ++i) cut = cut || corners[i].y < group.floor;
  // The empty-group test comes first: it keeps a quad from joining the previous group's last run,
  // and guards `back()` when there are no runs at all.
  if (group.endRun == group.firstRun || runs_.back().texture != &texture || runs_.back().filled != filled ||
      runs_.back().cut != cut) {
    runs_.push_back({&texture, static_cast<GLint>(vertices_.size()), 0, filled, cut});
    group.endRun = runs_.size();
  }
  auto vertex = [&](int i) {
    vertices_.push_back({{corners[i].x, corners[i].y, corners[i].z},
                         {uv[i][0], uv[i][1]},
                         {color.r, color.g, color.b, color.a},
                         {local[i][0], local[i][1], static_cast<float>(fillMode), fillAmount}});
  };
  // Two triangles that share the diagonal from corner 0 to corner 2.
  for (int i : {0, 1, 2, 0, 2, 3}) vertex(i);
  runs_.back().count += 6;
}

// The band is cut into segments between a polygon inside the inner circle
// and one around the outer circle. Corners, picture coordinates
// and places in the rect are all the same affine function of the place in
// the quad, so each pixel the band covers is shaded exactly as the whole
// quad would shade it.
void QuadBatch::AddRing(const Texture& texture, const Vector3 corners[4], Color color, float inner, float outer) {
  constexpr int kSegments = 32;
  constexpr float kTurn = 6.2831853f;
  // Pushes the outer corners out until the edge midpoints touch the circle. With 32 segments and
  // `outer` 1 the radius is 0.5 / cos(pi / 32), about 0.5024 instead of 0.5. The inner corners lie
  // on their circle, so those edges already pass inside it.
  const float around = outer * 0.5f / std::cos(kTurn * 0.5f / kSegments);
  auto place = [](float radius, int step, float out[2]) {
    const float angle = kTurn * static_cast<float>(step) / kSegments;
    out[0] = 0.5f + radius * std::cos(angle);
    out[1] = 0.5f + radius * std::sin(angle);
  };
  const Vector3 right = corners[1] - corners[0], up = corners[3] - corners[0];
  for (int i = 0; i < kSegments; ++i) {
    float local[4][2];
    place(inner * 0.5f, i, local[0]);
    place(around, i, local[1]);
    place(around, i + 1, local[2]);
    place(inner * 0.5f, i + 1, local[3]);
    Vector3 at[4];
    for (int k = 0; k < 4; ++k) at[k] = corners[0] + right * local[k][0] + up * local[k][1];
    // `local` serves as the picture coordinates too, because the picture spans 0 to 1. Runs can
    // split around the ring, as each segment is tested against the floor by itself.
    AddCorners(texture, at, local, local, color, 0, 1.0f);
  }
}

// The shown share of a quad is a quad itself, so it is laid out as one and
// drawn by the plain shader instead of discarding the rest pixel by pixel.
void QuadBatch::AddShare(const Texture& texture, const Vector3 corners[4], float u0, float v0, float u1, float v1,
                         Color color, bool fromLeft, float share) {
  if (share <= 0.0f) return;
  // Written as a negation so that a NaN share also shows the whole quad.
  if (!(share < 1.0f)) {
    Add(texture, corners, u0, v0, u1, v1, color);
    return;
  }
  // Both the corners and the picture coordinates are cut at the same share, so the picture is
  // cropped, not squeezed: a share of 0.25 from the left with u from 0 to 1 ends at u = 0.25. The
  // calls below leave the fill mode at 0, so they don't come back here.
  auto along = [&](int from, int to) { return corners[from] + (corners[to] - corners[from]) * share; };
  if (fromLeft) {
    const Vector3 cut[4] = {corners[0], along(0, 1), along(3, 2), corners[3]};
    Add(texture, cut, u0, v0, u0 + (u1 - u0) * share, v1, color);
  } else {
    const Vector3 cut[4] = {corners[0], corners[1], along(1, 2), along(0, 3)};
    Add(texture, cut, u0, v0, u1, v0 + (v1 - v0) * share, color);
  }
}

void QuadBatch::Upload() {
  if (vertices_.empty()) return;
  gl_.BindBuffer(GL_ARRAY_BUFFER, vbo_);
  const auto bytes = static_cast<GLsizeiptr>(vertices_.size() * sizeof(QuadVertex));
  // Doubling the size keeps slowly growing frames from reallocating each time. A vertex is 13
  // floats or 52 bytes, so 100 quads take 31200 bytes and reserve 62400.
  if (bytes > capacity_) {
    capacity_ = bytes * 2;
    gl_.BufferData(GL_ARRAY_BUFFER, capacity_, nullptr, GL_DYNAMIC_DRAW);
  }
  gl_.BufferSubData(GL_ARRAY_BUFFER, 0, bytes, vertices_.data());
}

// Picks the cheapest shader that can still show the run. A single-channel (R8) texture counts as
// glyphs; there is no glyph shader with only the floor cut, so cut glyphs take the full one.
QuadBatch::Kind QuadBatch::KindOf(const Group& g, const Run& run) {
  if (g.flat) return kFlat;
  const bool glyph = run.texture->format() == Texture::Format::R8;
  if (run.filled || (run.cut && glyph)) return kFull;
  if (run.cut) return kTexturedCut;
  return glyph ? kGlyph : kTextured;
}

const QuadBatch::Program& QuadBatch::Use(Kind kind, const Group& g) {
  const Program& p = programs_[kind];
  p.shader.Use();
  // Uniforms stay with their program, and groups sharing one may differ in matrix and floor, so
  // both are set again on each switch.
  gl_.UniformMatrix4fv(p.matrix, 1, GL_FALSE, g.matrix.data());
  if (p.texture >= 0) gl_.Uniform1i(p.texture, 0);
  if (p.floor >= 0) gl_.Uniform1f(p.floor, g.floor);
  return p;
}

void QuadBatch::Draw(size_t group) {
  if (group >= groups_.size() || groups_[group].firstRun == groups_[group].endRun) return;
  const Group& g = groups_[group];
  gl_.BindVertexArray(vao_);
  if (g.flat) {
    Use(kFlat, g);
    const Run& first = runs_[g.firstRun];
    const Run& last = runs_[g.endRun - 1];
    // A group's runs lie back to back, so one call spans them all: runs at 12 (6 vertices) and 18
    // (12 vertices) draw 18 + 12 - 12 = 18 vertices from 12.
    gl_.DrawArrays(GL_TRIANGLES, first.first, last.first + last.count - first.first);
    return;
  }
  // kKinds equals no real kind, so the first run always selects a program and `p` is set before
  // its use.
  Kind current = kKinds;
  const Program* p = nullptr;
  for (size_t r = g.firstRun; r < g.endRun; ++r) {
    const Run& run = runs_[r];
    const Kind kind = KindOf(g, run);
    if (kind != current) p = &Use(kind, g), current = kind;
    run.texture->Bind(0);
    // Set per run, not per program switch, since filled pictures and filled glyphs share the full
    // shader.
    if (p->coverage >= 0) gl_.Uniform1i(p->coverage, run.texture->format() == Texture::Format::R8 ? 1 : 0);
    gl_.DrawArrays(GL_TRIANGLES, run.first, run.count);
  }
}

}  // namespace nox
