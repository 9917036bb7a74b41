#include "GlTest.h"

#include <algorithm>
#include <vector>

#include "engine/gfx/SceneDrawSource.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"

namespace nox::test {
namespace {

AssetRef<Material> Surface(const char* shader, Color c = Color::white()) {
  auto m = std::make_shared<Material>();
  m->shader = shader;
  m->color = c;
  return AssetRef<Material>(m);
}

int Brightness(Rgba p) { return p.r + p.g + p.b; }

// A level corner built from components, drawn with the shipped surface
// pictures: a camera above and behind the origin looking at it, and a
// textured ground.
class SceneLookTest : public GlTest {
 protected:
  void SetUp() override {
    GlTest::SetUp();
    graphics->AddSource(scene);
    std::string error;
    ASSERT_TRUE(graphics->renderer().LoadSurfaceTextures(NOX_SOURCE_ASSETS "/textures", error)) << error;
    SceneObject& eye = Make("Camera");
    eye.transform().SetPosition({0, 6, -6});
    eye.transform().SetRotation(Quaternion::LookRotation(Vector3::zero() - eye.transform().position()));
    camera = &eye.AddComponent<Camera>();
    camera->backgroundColor = Color::black();
    ground = &Make("Ground").AddComponent<MeshRenderer>();
    MeshRenderer& ground = *this->ground;
    ground.mesh = MeshKind::Plane;
    ground.size = {20, 1, 20};
    ground.SetMaterial(Surface("ground"));
    ground.tint = {0.45f, 0.5f, 0.42f, 1};  // the shipped level's
  }

  // The pixel a world point lands on.
  Rgba Seen(Vector3 world) const {
    Vector4 clip = camera->projectionMatrix() * camera->worldToCameraMatrix() * Vector4{world.x, world.y, world.z, 1};
    int x = static_cast<int>((clip.x / clip.w * 0.5f + 0.5f) * kWidth);
    int y = static_cast<int>((clip.y / clip.w * 0.5f + 0.5f) * kHeight);
    return At(std::clamp(x, 0, kWidth - 1), std::clamp(y, 0, kHeight - 1));
  }

  SceneDrawSource scene;
  Camera* camera = nullptr;
  MeshRenderer* ground = nullptr;
};

TEST_F(SceneLookTest, BlobShadowDarkensTheGroundUnderAFighterNotTheFighter) {
  SceneObject& fighter = Make("Fighter");
  auto& body = fighter.AddComponent<MeshRenderer>();
  body.mesh = MeshKind::Capsule;
  body.size = {0.5f, 0.8f, 0.5f};
  body.center = {0, 0.8f, 0};
  body.tint = {0.3f, 0.4f, 0.6f, 1};
  auto& shadow = fighter.AddComponent<BlobShadow>();
  shadow.radius = 0.9f;
  shadow.opacity = 0.6f;
  const Vector3 besideFeet{0.45f, 0, -0.35f}, farAway{3, 0, -0.35f}, chest{0, 1.0f, 0};
  DrawFrame();
  const Rgba shadedFeet = Seen(besideFeet), shadedFar = Seen(farAway), shadedChest = Seen(chest);
  shadow.SetEnabled(false);
  DrawFrame();
  EXPECT_LT(Brightness(shadedFeet), Brightness(Seen(besideFeet)) * 0.75);
  EXPECT_NEAR(Brightness(shadedFar), Brightness(Seen(farAway)), 6);
  EXPECT_NEAR(Brightness(shadedChest), Brightness(Seen(chest)), 6);  // drawn over its shadow
}

TEST_F(SceneLookTest, GlowingBoltIsABrightStreakOfItsColour) {
  auto& bolt = Make("Bolt").AddComponent<MeshRenderer>();
  bolt.mesh = MeshKind::Box;
  bolt.size = {0.08f, 0.08f, 0.45f};
  bolt.tint = {1, 0.85f, 0.25f, 1};
  bolt.SetMaterial(Surface("glow"));
  bolt.transform().SetPosition({0, 1, 0});
  bolt.transform().SetRotation(Quaternion::Euler(0, 90, 0));  // flying along +x
  DrawFrame();
  const Rgba core = Seen({0, 1, 0});
  EXPECT_GT(core.r, 240);
  EXPECT_GT(core.g, 200);
  EXPECT_GT(core.r, core.b + 50);
  // Behind it (toward -x) its streak tints the ground warm; ahead there is none.
  const Rgba behind = Seen({-0.7f, 1, 0}), ahead = Seen({0.7f, 1, 0});
  EXPECT_GT(behind.r - behind.b, ahead.r - ahead.b + 30);
  EXPECT_GT(Brightness(behind), Brightness(ahead) + 60);
}

TEST_F(SceneLookTest, GroundShowsItsTileJoints) {
  ground->material()->SetFloat("_TileSize", 2.0f);  // tiles of 2 m, so joints are whole pixels here
  DrawFrame();
  // Along a row across the lower screen the joints are clearly darker than the tiles.
  std::vector<int> row;
  for (int x = 0; x < kWidth; ++x) row.push_back(Brightness(At(x, kHeight / 4)));
  std::vector<int> sorted = row;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_LT(sorted.front(), sorted[sorted.size() / 2] * 0.75);
  EXPECT_GT(sorted[sorted.size() / 2], 250);  // and the ground itself is lit, not black
}

TEST_F(SceneLookTest, RimLightOutlinesADarkBody) {
  ground->sceneObject().SetActive(false);  // against the black background alone
  auto& goo = Make("Goo").AddComponent<MeshRenderer>();
  goo.mesh = MeshKind::Sphere;
  goo.size = {1.6f, 1.6f, 1.6f};
  goo.tint = {0.03f, 0.03f, 0.04f, 1};
  goo.transform().SetPosition({0, 0.8f, 0});
  DrawFrame();
  // Its middle stays dark; its outline, where it turns from the eye, is lit with a cool rim.
  const Rgba middle = Seen({0, 0.8f, 0});
  EXPECT_TRUE(IsDark(middle));
  int brightestEdge = 0;
  for (int x = 0; x < kWidth; ++x) brightestEdge = std::max(brightestEdge, At(x, kHeight / 2).b);
  EXPECT_GT(brightestEdge, middle.b + 60);
}

TEST_F(SceneLookTest, MissingSurfacePicturesAreNamedAndLeaveFlatColours) {
  std::string error;
  EXPECT_FALSE(graphics->renderer().LoadSurfaceTextures("/nonexistent-dir", error));
  EXPECT_NE(error.find("/nonexistent-dir/wall.png"), std::string::npos) << error;
  EXPECT_NE(error.find("/nonexistent-dir/blob.png"), std::string::npos) << error;
  DrawFrame();  // the scene still draws, lit
  EXPECT_GT(Brightness(At(kWidth / 2, kHeight / 2)), 150);
}

}  // namespace
}  // namespace nox::test
