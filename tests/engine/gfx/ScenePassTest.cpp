#include "GlTest.h"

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
