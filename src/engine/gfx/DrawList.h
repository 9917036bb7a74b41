#pragma once
#include <string_view>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Matrix4x4.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"
#include "engine/render/MeshKind.h"

namespace nox {

inline constexpr int kMeshKindCount = 5;

struct ViewSetup {
  Matrix4x4 view;        // world to camera
  Matrix4x4 projection;  // camera to clip
  Vector3 position;      // camera position in the world
  Color clear{0.18f, 0.2f, 0.24f, 1.0f};
  bool clearColor = true;
};

struct LightSetup {
  Vector3 direction = Vector3(0.4f, -1.0f, 0.3f).normalized();  // the way the light travels
  Color color{1.0f, 0.96f, 0.9f, 1.0f};
  Color ambient{0.35f, 0.37f, 0.42f, 1.0f};
};

// How a mesh's surface is coloured: flat, with one of the surface pictures
// (ground tiles across the world's x-z, wall blocks across the world, a
// crate picture on each face of the mesh), or glowing without light.
enum class Surface { Plain = 0, Ground, Wall, Crate, Glow };

// A lit mesh. `dissolve` 0 draws the whole surface, 1 none of it; between,
// a fixed noise pattern hides that share of the surface behind a glowing edge.
struct MeshDraw {
  MeshKind shape = MeshKind::Box;
  Matrix4x4 world;
  Color color = Color::white();
  float dissolve = 0.0f;
  bool overlay = false;  // drawn over a surface already in the depth buffer
  Surface surface = Surface::Plain;
  float tileSize = 2.0f;  // world units one ground or wall picture covers
};

// A soft dark disc lying on the ground at `position`.
struct ShadowDraw {
  Vector3 position;
  float radius = 0.5f;
  float opacity = 0.5f;
};

struct LineDraw {
  Vector3 from, to;
  Color color = Color::white();
  float width = 0.05f;  // world units
};

struct ParticleDraw {
  Vector3 position;
  float size = 0.2f;  // world units
  Color color = Color::white();
};

enum class Sprite { White = 0, Circle, Ring };
enum class FillMode { None = 0, Horizontal, Vertical, Radial };

// A screen rectangle in pixels, origin at the bottom-left. With `quad` set
// it is drawn as the four `corners` (bottom-left, bottom-right, top-right,
// top-left of the unturned rectangle), so turned and scaled elements keep
// their shape; x, y, width and height then hold the corners' bounds.
struct RectDraw {
  float x = 0, y = 0, width = 0, height = 0;
  Color color = Color::white();
  Sprite sprite = Sprite::White;
  FillMode fill = FillMode::None;
  float fillAmount = 1.0f;  // share shown: from the left, the bottom, or clockwise from the top
  bool quad = false;
  Vector2 corners[4] = {};
};

enum class TextAlign { Left, Center, Right };

// Text whose baseline starts at a screen point or, with `inWorld`, centred
// on a world point (labels that always face the viewer), `worldSize` world
// units tall there, so it grows and shrinks with the world on screen. A
// `wrapWidth` above zero breaks the text at spaces into lines no wider than
// that many pixels; the lines stack downward from the first baseline, and
// `lineCount` (set by whoever lays the text out) says how many there are.
// The text must stay alive until the frame is drawn.
struct TextDraw {
  std::string_view text;
  Vector2 screen;
  Vector3 world;
  bool inWorld = false;
  float worldSize = 0.5f;
  float pixelSize = 24.0f;
  float wrapWidth = 0.0f;
  Color color = Color::white();
  TextAlign align = TextAlign::Left;
};

// Everything one frame draws: meshes, lines, particles and world labels
// under the view, then the screen layer in the order its items were added.
struct DrawList {
  ViewSetup view;
  LightSetup light;
  bool hasView = false;
  std::vector<MeshDraw> meshes;
  std::vector<ShadowDraw> shadows;
  std::vector<LineDraw> lines;
  std::vector<ParticleDraw> particles;
  // The screen layer keeps rects and text in one ordered list so a label
  // on a button draws after the button.
  struct ScreenItem {
    bool isText;
    size_t index;
  };
  std::vector<RectDraw> rects;
  std::vector<TextDraw> texts;
  std::vector<ScreenItem> screen;

  void AddRect(const RectDraw& r) {
    screen.push_back({false, rects.size()});
    rects.push_back(r);
  }
  void AddText(const TextDraw& t) {
    if (!t.inWorld) screen.push_back({true, texts.size()});
    texts.push_back(t);
  }
  // Empties the lists but keeps their storage, so steady frames allocate nothing.
  void Clear() {
    hasView = false;
    meshes.clear();
    shadows.clear();
    lines.clear();
    particles.clear();
    rects.clear();
    texts.clear();
    screen.clear();
  }
};

}  // namespace nox
