#include "GlTest.h"
#include "engine/gfx/DepthSlices.h"

namespace nox::test {
namespace {

MeshDraw Box(Vector3 at, float size, Color color) {
  MeshDraw m;
  m.shape = MeshKind::Box;
  m.world = Matrix4x4::TRS(at, Quaternion::identity(), {size, size, size});
  m.color = color;
  return m;
}

// Lit faces are darker than their colour, so these test the hue.
bool Reddish(Rgba p) { return p.r > p.g + 60 && p.r > p.b + 60; }
bool Greenish(Rgba p) { return p.g > p.r + 60 && p.g > p.b + 60; }

// The camera of LookAtOrigin sits at (0, 5, -10) looking at the origin.
TEST_F(GlTest, MeshesOutsideTheViewAreNotSentButEdgeAndNearOnesAre) {
  LookAtOrigin();
  picture.meshes = {
      Box({0, 0, 0}, 1, Color::red()),       // in the middle
      Box({0, 0, -30}, 1, Color::red()),     // behind the camera
      Box({60, 0, 0}, 1, Color::red()),      // far off to the side
      Box({0, 0, 500}, 1, Color::red()),     // beyond the far plane
      Box({6.5f, 0, 0}, 4, Color::red()),    // centre outside, a corner inside
  };
  DrawFrame();
  EXPECT_EQ(graphics->renderer().scenePass().drawn(), 2u);
  EXPECT_TRUE(Reddish(At(kWidth / 2, kHeight / 2)));
}

// Opaque meshes draw nearest first whatever their order in the list, and a
// blended one in front still shows what is behind it.
TEST_F(GlTest, NearMeshesHideFarOnesInAnyOrderAndBlendedOnesLetThemThrough) {
  LookAtOrigin();
  const MeshDraw near = Box({0, 1, -3}, 1.5f, Color::red()), far = Box({0, 0, 3}, 4, Color::green());
  for (bool nearFirst : {true, false}) {
    picture.meshes = nearFirst ? std::vector<MeshDraw>{near, far} : std::vector<MeshDraw>{far, near};
    DrawFrame();
    Vector4 clip = picture.view.projection * picture.view.view * Vector4{0, 1, -3, 1};
    const int x = static_cast<int>((clip.x / clip.w * 0.5f + 0.5f) * kWidth);
    const int y = static_cast<int>((clip.y / clip.w * 0.5f + 0.5f) * kHeight);
    EXPECT_TRUE(Reddish(At(x, y))) << nearFirst;
  }
  MeshDraw glass = near;
  glass.color = {1, 0, 0, 0.3f};
  picture.meshes = {glass, far};
  DrawFrame();
  Vector4 clip = picture.view.projection * picture.view.view * Vector4{0, 1, -3, 1};
  Rgba seen = At(static_cast<int>((clip.x / clip.w * 0.5f + 0.5f) * kWidth),
                 static_cast<int>((clip.y / clip.w * 0.5f + 0.5f) * kHeight));
  EXPECT_GT(seen.g, 40);
  EXPECT_GT(seen.r, 20);
}

// Opaque meshes of one shape, detail and picture go in one call, whatever
// their colours, and lie where they would alone;
// once each buffer of the ring has held the frame, steady frames reuse them.
TEST_F(GlTest, OpaqueMeshesOfAKindDrawTogetherWhereTheyStand) {
  LookAtOrigin();
  picture.view.clear = Color::black();
  picture.meshes = {Box({-1, 0, 0}, 0.8f, Color::red()), Box({1, 0, 0.5f}, 0.8f, Color::green()),
                    Box({0, 1.2f, 0.2f}, 0.8f, Color::red())};
  MeshDraw crate = Box({0, -1.2f, 0}, 0.8f, Color::white());
  crate.surface = Surface::Crate;
  MeshDraw farBox = Box({0, 0, 30}, 3, Color::green());
  picture.meshes.push_back(crate);
  picture.meshes.push_back(farBox);
  DrawFrame();
  const ScenePass& pass = graphics->renderer().scenePass();
  EXPECT_EQ(pass.drawn(), 5u);
  EXPECT_EQ(pass.opaqueCalls(), 2u);  // the boxes, near and far, then the crate
  const auto seen = [&](Vector3 at) {
    Vector4 clip = picture.view.projection * picture.view.view * Vector4{at.x, at.y, at.z, 1};
    return At(static_cast<int>((clip.x / clip.w * 0.5f + 0.5f) * kWidth),
              static_cast<int>((clip.y / clip.w * 0.5f + 0.5f) * kHeight));
  };
  EXPECT_TRUE(Reddish(seen({-1, 0, 0})));
  EXPECT_TRUE(Greenish(seen({1, 0, 0.5f})));
  EXPECT_TRUE(Reddish(seen({0, 1.2f, 0.2f})));
  EXPECT_TRUE(Greenish(seen({0, 0, 30})));
  for (int i = 0; i < 3; ++i) DrawFrame();
  const size_t capacity = pass.instanceCapacity();
  EXPECT_GT(capacity, 0u);
  for (int i = 0; i < 6; ++i) {
    if (i == 3) picture.meshes.pop_back();
    DrawFrame();
    EXPECT_EQ(pass.instanceCapacity(), capacity) << i;
  }
}

// At a render scale the world comes out as at full size, only coarser; the
// screen layer is drawn over it at full size.
TEST_F(GlTest, RenderScaleKeepsThePictureAndTheScreenLayer) {
  LookAtOrigin();
  picture.view.clear = Color::black();
  picture.meshes = {Box({0, 0, 0}, 2, Color::green())};
  picture.AddRect({10, 10, 20, 20, Color::red()});
  for (float scale : {1.0f, 0.5f, 0.25f}) {
    graphics->renderer().SetRenderScale(scale);
    DrawFrame();
    EXPECT_TRUE(Greenish(At(kWidth / 2, kHeight / 2))) << scale;
    EXPECT_TRUE(IsDark(At(kWidth / 2, kHeight - 10))) << scale;
    EXPECT_TRUE(IsRed(At(11, 11))) << scale;  // sharp to its edge
    EXPECT_FALSE(IsRed(At(8, 8))) << scale;
  }
}

}  // namespace
}  // namespace nox::test

namespace nox::test {
namespace {

MeshDraw Ground(Vector3 at, Vector3 size, Quaternion rotation = Quaternion::identity()) {
  MeshDraw m;
  m.shape = MeshKind::Box;
  m.world = Matrix4x4::TRS(at, rotation, size);
  m.color = {0.45f, 0.5f, 0.42f, 1};
  m.surface = Surface::Ground;
  return m;
}

class FloorTest : public GlTest {
 protected:
  // A camera at (0, 12, -6) looking down at the origin: the whole view is
  // ground when the ground is wide enough.
  void LookDown() {
    LookAtOrigin();
    Vector3 eye{0, 12, -6};
    Matrix4x4 cameraToWorld = Matrix4x4::TRS(eye, Quaternion::LookRotation(Vector3::zero() - eye), Vector3::one());
    picture.view.view = Matrix4x4::Scale({1, 1, -1}) * cameraToWorld.inverse();
    picture.view.position = eye;
  }
  Matrix4x4 ViewProjection() const { return picture.view.projection * picture.view.view; }
  ClearedFloor Find() const {
    std::vector<std::pair<float, uint32_t>> opaque;
    for (uint32_t i = 0; i < picture.meshes.size(); ++i) opaque.push_back({0.0f, i});
    return ClearedFloor::Find(picture, ViewProjection(), opaque);
  }
};

// The ground goes in the clear only when its level top fills the view
// between the near and far planes.
TEST_F(FloorTest, OnlyALevelGroundFillingTheViewGoesInTheClear) {
  struct Case {
    const char* name;
    bool steep;
    MeshDraw ground;
    bool active;
  };
  const Case cases[] = {
      {"wide ground under a steep view", true, Ground({0, -0.5f, 0}, {100, 1, 100}), true},
      {"raised wide ground", true, Ground({0, 0.5f, 0}, {100, 1, 100}), true},
      {"small ground, the view sees past it", true, Ground({0, -0.5f, 0}, {4, 1, 4}), false},
      {"narrow ground, the sides are open", true, Ground({0, -0.5f, 0}, {6, 1, 100}), false},
      {"shallow view, the sky shows", false, Ground({0, -0.5f, 0}, {100, 1, 100}), false},
      {"tilted ground", true, Ground({0, -0.5f, 0}, {100, 1, 100}, Quaternion::Euler(5, 0, 0)), false},
      {"ground beyond the far plane", true, Ground({0, -200.5f, 0}, {5000, 1, 5000}), false},
  };
  for (const Case& c : cases) {
    c.steep ? LookDown() : LookAtOrigin();
    MeshDraw plain = c.ground;
    plain.surface = Surface::Plain;
    picture.meshes = {plain, c.ground};
    const ClearedFloor floor = Find();
    EXPECT_EQ(floor.active, c.active) << c.name;
    if (!floor.active) continue;
    EXPECT_EQ(floor.mesh, 1u) << c.name;  // a plain box is never taken for ground
    EXPECT_NEAR(floor.height, c.ground.world.at(1, 3) + 0.5f, 1e-5f) << c.name;
  }
  // Of two grounds filling the view, the higher one is seen.
  LookDown();
  picture.meshes = {Ground({0, -0.5f, 0}, {100, 1, 100}), Ground({0, 0.25f, 0}, {100, 0.5f, 100}),
                    Ground({0, -1.5f, 0}, {100, 1, 100})};
  EXPECT_EQ(Find().mesh, 1u);
}

// With the ground in the clear the frame looks as when it is drawn as a
// mesh: its colour, and what its depth used to hide (a box, a glass box
// and a cylinder sunk into it, a spark half under it, a bolt through it, a
// shadow and the joints of a lower ground beneath it) still hidden.
TEST_F(FloorTest, AGroundInTheClearLooksAsWhenDrawn) {
  LookDown();
  picture.view.clear = Color::black();
  MeshDraw ground = Ground({0, -0.5f, 0}, {100, 1, 100});
  ground.tileSize = 1.5f;
  MeshDraw lower = Ground({0, -3, 0}, {100, 1, 100});
  MeshDraw sunk = Box({-1.5f, -0.2f, 0}, 1, Color::red());
  MeshDraw glass = Box({1.5f, 0, 1}, 1, {0.2f, 0.3f, 1, 0.5f});
  MeshDraw cylinder = Box({0, 0.2f, 2}, 1, Color::green());
  cylinder.shape = MeshKind::Cylinder;
  picture.meshes = {lower, sunk, ground, glass, cylinder};
  picture.particles = {{{0.5f, 0.05f, -1}, 0.8f, {1, 0.8f, 0.2f, 1}}};
  picture.lines = {{{-2, 1, -2}, {2, -1, -1}, {1, 1, 0.5f, 1}, 0.2f}};
  picture.shadows = {{{-1, -0.4f, -2}, 0.8f, 0.9f}, {{1, 0, -2}, 0.6f, 0.5f}};

  graphics->renderer().SetFloorInClear(false);
  DrawFrame();
  const std::vector<uint8_t> drawn = pixels;
  const size_t meshesDrawn = graphics->renderer().scenePass().drawn();
  EXPECT_FALSE(graphics->renderer().scenePass().floor().active);
  graphics->renderer().SetFloorInClear(true);
  DrawFrame();
  ASSERT_TRUE(graphics->renderer().scenePass().floor().active);
  EXPECT_EQ(graphics->renderer().scenePass().drawn(), meshesDrawn - 2);  // neither ground is drawn

  size_t differing = 0;
  for (size_t i = 0; i < pixels.size(); i += 4) {
    int most = 0;
    for (size_t c = 0; c < 3; ++c) most = std::max(most, std::abs(int(pixels[i + c]) - int(drawn[i + c])));
    if (most > 2) ++differing;
  }
  // Only along the lines where a mesh meets the ground may a pixel or two
  // fall the other way.
  EXPECT_LE(differing, pixels.size() / 4 / 500);
}

// Joints over a ground in the clear are drawn opaque in the colour blending
// gives, twice as dark where two cross; seen from close by, several pixels
// wide, they must look as when blended over the drawn ground.
TEST_F(FloorTest, JointsOverAGroundInTheClearLookAsBlended) {
  LookAtOrigin();
  const Vector3 eye{0.3f, 2, -1.2f};
  Matrix4x4 cameraToWorld = Matrix4x4::TRS(eye, Quaternion::LookRotation(Vector3{0, 0, 0.8f} - eye), Vector3::one());
  picture.view.view = Matrix4x4::Scale({1, 1, -1}) * cameraToWorld.inverse();
  picture.view.position = eye;
  MeshDraw ground = Ground({0, -0.5f, 0}, {100, 1, 100});
  ground.tileSize = 0.7f;
  picture.meshes = {ground};
  std::vector<uint8_t> drawn[2];
  for (int inClear = 0; inClear < 2; ++inClear) {
    graphics->renderer().SetFloorInClear(inClear == 1);
    DrawFrame();
    ASSERT_EQ(graphics->renderer().scenePass().floor().active, inClear == 1);
    drawn[inClear] = pixels;
  }
  size_t differing = 0, joint = 0;
  for (size_t i = 0; i < pixels.size(); i += 4) {
    int most = 0;
    for (size_t c = 0; c < 4; ++c) most = std::max(most, std::abs(int(drawn[0][i + c]) - int(drawn[1][i + c])));
    differing += most > 2;
    joint += drawn[1][i + 1] < drawn[1][4 * (kWidth * kHeight / 2) + 1] - 20;  // darker than the middle of a tile
  }
  EXPECT_GT(joint, pixels.size() / 4 / 20);  // the joints are seen, wide
  EXPECT_LE(differing, pixels.size() / 4 / 1000);
}

// With the ground in the clear the depth buffer is kept from frame to
// frame in slices and reset only where something depth-tested drew since
// the slices last started. Drawn after frames that left depth over the
// scene (a box right before the eye, a slab hanging over its meshes, then
// bare ground, so that the slices may start again on a frame that draws
// nothing there), at every place in the slices' round, the frame must come
// out as over a cleared buffer: a spark and a bolt away from every mesh, a
// shadow hanging over the edge of a raised block, boxes sunk and standing.
TEST_F(FloorTest, DepthKeptAcrossFramesLooksAsAWholeClear) {
  LookDown();
  picture.view.clear = Color::black();
  MeshDraw ground = Ground({0, -0.5f, 0}, {100, 1, 100});
  ground.tileSize = 1.5f;
  // The meshes stand at the top of the frame, the spark and the bolt at
  // the bottom, tiles away from them. No two faces lie in one plane, where
  // the depth's rounding would pick either.
  MeshDraw block = Ground({1, 0.25f, 3}, {1.5f, 0.5f, 1.5f});
  MeshDraw sunk = Box({-1.5f, -0.2f, 3}, 1, Color::red());
  MeshDraw glass = Box({0, 0.05f, 4}, 1, {0.2f, 0.3f, 1, 0.5f});
  MeshDraw slab = Box({0, 3, 2}, 1, Color::green());
  slab.world = Matrix4x4::TRS({0, 3, 2}, Quaternion::identity(), {5, 0.2f, 2.5f});
  const auto seen = [&](Vector3 at) {
    Vector4 clip = ViewProjection() * Vector4{at.x, at.y, at.z, 1};
    return At(static_cast<int>((clip.x / clip.w * 0.5f + 0.5f) * kWidth),
              static_cast<int>((clip.y / clip.w * 0.5f + 0.5f) * kHeight));
  };
  auto scene = [&] {
    picture.meshes = {ground, block, sunk, glass};
    picture.particles = {{{-1.5f, 0.3f, -3}, 0.6f, {1, 0.8f, 0.2f, 1}}, {{1.5f, 0.3f, -2.8f}, 0.5f, {1, 1, 1, 1}}};
    picture.lines = {{{-2, 1, -2}, {2, 0.5f, -2}, {1, 1, 0.5f, 1}, 0.2f}};
    picture.shadows = {{{1.6f, 0.5f, 3}, 0.6f, 0.9f}, {{-1, 0, 2}, 0.6f, 0.5f}};
  };
  auto over = [&](const MeshDraw& blocker) {
    picture.meshes = {ground, blocker};
    picture.particles.clear(), picture.lines.clear(), picture.shadows.clear();
  };

  graphics->renderer().SetDepthByTiles(false);
  scene();
  DrawFrame();
  ASSERT_EQ(graphics->renderer().depthResetShare(), 1.0f);
  const std::vector<uint8_t> overCleared = pixels;

  graphics->renderer().SetDepthByTiles(true);  // whatever GL the test runs on
  over(Box({0, 10, -5}, 3, Color::green()));
  DrawFrame();
  ASSERT_TRUE(graphics->renderer().scenePass().floor().active);
  ASSERT_TRUE(Greenish(At(kWidth / 2, kHeight / 10)) && Greenish(At(kWidth / 2, kHeight * 9 / 10)));
  bool kept = false, byTiles = false;
  // The slab, bare ground, the scene: the round of slices is not a
  // multiple of three, so each falls on each place in it.
  for (int frame = 0; frame < 4 * DepthSlices::kSlices + 3; ++frame) {
    if (frame % 3 < 2) {
      over(slab);
      if (frame % 3 == 1) picture.meshes.pop_back();
      DrawFrame();
      ASSERT_EQ(Greenish(seen({0, 0.55f, 4})) && Greenish(seen({-1.5f, 0.3f, 3})), frame % 3 == 0);
    } else {
      scene();
      DrawFrame();
      size_t differing = 0;
      for (size_t i = 0; i < pixels.size(); ++i) differing += pixels[i] != overCleared[i];
      EXPECT_EQ(differing, 0u) << "frame " << frame;
    }
    const float share = graphics->renderer().depthResetShare();
    kept = kept || share == 0.0f;
    byTiles = byTiles || (share > 0.0f && share < 1.0f);
  }
  EXPECT_TRUE(kept);
  EXPECT_TRUE(byTiles);
}

}  // namespace
}  // namespace nox::test
