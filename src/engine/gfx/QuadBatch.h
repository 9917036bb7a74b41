#pragma once
#include <array>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Vector3.h"
#include "engine/gfx/ShaderProgram.h"
#include "engine/gfx/Texture.h"

namespace nox {

struct QuadVertex {
  float position[3];
  float uv[2];
  float color[4];
  float fill[4];  // place in the rect (x, y), fill mode, share shown
};

// Collects a frame's textured, coloured quads in groups (each under its own
// matrix: the world's billboards, the screen layer) and uploads them in one
// go before any is drawn. Rewriting a vertex buffer that an earlier draw of
// the same frame still reads would make a software renderer finish
// everything queued so far first; one upload per frame never does. A group
// draws in as few calls as its texture changes allow. The stores keep their
// capacity across frames.
class QuadBatch {
 public:
  explicit QuadBatch(const GlApi& gl);
  ~QuadBatch();
  QuadBatch(const QuadBatch&) = delete;
  QuadBatch& operator=(const QuadBatch&) = delete;

  bool Init(std::string& error);
  // Forgets the previous frame's quads.
  void Reset();
  // Starts a group of quads under `matrix` (world or screen projection);
  // returns its number. A `flat` group draws its quads in their colours
  // alone, ignoring textures and fill modes, with a pixel shader that never
  // discards (so the depth test runs before shading). Other groups cut off
  // what lies below the world height `floor` (a ground drawn by the clear);
  // only quads with a corner below it pay for the cut.
  static constexpr float kNoFloor = -1e30f;  // as ClearedFloor::kNone
  size_t Begin(const float* matrix, bool flat = false, float floor = kNoFloor);
  // Corners in order bottom-left, bottom-right, top-right, top-left, with
  // matching texture coordinates (u0, v0) at bottom-left to (u1, v1). A
  // fill from the left or the bottom lays out only the share shown.
  void Add(const Texture& texture, const Vector3 corners[4], float u0, float v0, float u1, float v1, Color color,
           int fillMode = 0, float fillAmount = 1.0f);
  // A round picture (whole, 0 to 1) that is clear inside `inner` and beyond
  // `outer` (shares of the radius of the circle in its square), as its band
  // alone: a ring shows about a third of its square.
  void AddRing(const Texture& texture, const Vector3 corners[4], Color color, float inner, float outer);
  // Sends every group's vertices to the GPU; call once, after the last Add.
  void Upload();
  // Draws one group with the current depth and blend state.
  void Draw(size_t group);

 private:
  struct Run {
    const Texture* texture;
    GLint first;
    GLsizei count;
    bool filled;  // some quad shows only a share of itself
    bool cut;     // some quad reaches below the group's floor
  };
  // Pixel shaders: the full one (fill modes, glyph coverage, the floor
  // cut), one with the floor cut alone, and two that neither branch nor
  // discard for the common quads, since a software renderer pays for every
  // branch of a shader on every pixel and can test depth before shading
  // only without discards.
  enum Kind { kFull = 0, kTextured, kTexturedCut, kGlyph, kFlat, kKinds };
  struct Program {
    explicit Program(const GlApi& gl) : shader(gl) {}
    ShaderProgram shader;
    GLint matrix = -1, texture = -1, coverage = -1, floor = -1;
  };
  struct Group {
    std::array<float, 16> matrix;
    size_t firstRun, endRun;
    bool flat;
    float floor;
  };
  void AddShare(const Texture& texture, const Vector3 corners[4], float u0, float v0, float u1, float v1, Color color,
                bool fromLeft, float share);
  void AddCorners(const Texture& texture, const Vector3 corners[4], const float (*uv)[2], const float (*local)[2],
                  Color color, int fillMode, float fillAmount);
  static Kind KindOf(const Group& g, const Run& run);
  const Program& Use(Kind kind, const Group& g);

  const GlApi& gl_;
  std::array<Program, kKinds> programs_;
  GLuint vao_ = 0, vbo_ = 0;
  GLsizeiptr capacity_ = 0;
  std::vector<QuadVertex> vertices_;
  std::vector<Run> runs_;
  std::vector<Group> groups_;
};

}  // namespace nox
