#include "GlTest.h"

#include "engine/gfx/SceneDrawSource.h"
#include "engine/gfx/UiDrawSource.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace nox::test {
namespace {

AssetRef<Material> Colour(Color c, float dissolve = -1) {
  auto m = std::make_shared<Material>();
  m->color = c;
  if (dissolve >= 0) m->SetFloat("_Dissolve", dissolve);
  return AssetRef<Material>(m);
}

// The scene and the UI drawn from their components, as the game sets them up.
class ComponentDrawTest : public GlTest {
 protected:
  void SetUp() override {
    GlTest::SetUp();
    graphics->AddSource(scene);
    graphics->AddSource(ui);
  }
  Camera& MakeCamera(const char* name, Vector3 eye, Color background, float depth = 0) {
    SceneObject& o = Make(name);
    o.transform().SetPosition(eye);
    o.transform().SetRotation(Quaternion::LookRotation(Vector3::zero() - eye));
    Camera& c = o.AddComponent<Camera>();
    c.backgroundColor = background;
    c.depth = depth;
    return c;
  }
  Rgba Centre() const { return At(kWidth / 2, kHeight / 2); }

  SceneDrawSource scene;
  UiDrawSource ui;
};

TEST_F(ComponentDrawTest, CoatMaterialDrawsOverTheBodyAndFadesInAsDissolveFalls) {
  MakeCamera("Camera", {0, 3, -6}, Color::white());
  auto& body = Make("Enemy").AddComponent<MeshRenderer>();
  body.mesh = MeshKind::Capsule;
  body.size = {2, 2, 2};
  auto coat = Colour(Color::black(), 1.0f);
  body.SetMaterials({Colour(Color::red()), coat});
  // The lit red body, in its shaded tones.
  auto reddish = [](Rgba p) { return p.r > 80 && p.g < 30 && p.b < 30; };
  auto redShare = [&] { return Share(kWidth / 2 - 10, kHeight / 2 - 10, kWidth / 2 + 10, kHeight / 2 + 10, reddish); };
  DrawFrame();
  EXPECT_GT(redShare(), 0.95);  // the coat is fully dissolved
  coat->SetFloat("_Dissolve", 0.5f);
  DrawFrame();
  double half = redShare();
  EXPECT_GT(half, 0.2);
  EXPECT_LT(half, 0.8);
  coat->SetFloat("_Dissolve", -0.05f);  // the approach may end a little below zero
  DrawFrame();
  EXPECT_TRUE(IsDark(Centre()));
}

TEST_F(ComponentDrawTest, AnEnabledCameraOfHigherDepthTakesOver) {
  MakeCamera("Camera", {0, 3, -6}, Color::white());
  Camera& boss = MakeCamera("Boss Camera", {0, 3, 6}, Color::red(), 1);
  DrawFrame();
  EXPECT_TRUE(IsRed(Centre()));
  boss.sceneObject().SetActive(false);
  DrawFrame();
  EXPECT_GT(Centre().g, 240);
}

TEST_F(ComponentDrawTest, FilledImagesOnAScreenCanvasDrawInPixels) {
  MakeCamera("Camera", {0, 3, -6}, Color::black());
  Canvas& canvas = Make("HUD").AddComponent<Canvas>();
  auto& r = Make("Bar", &canvas.transform()).AddComponent<RectTransform>();
  r.anchorMin = r.anchorMax = r.pivot = {0, 1};
  r.sizeDelta = {100, 20};
  r.SetAnchoredPosition({10, -10});
  Image& bar = r.sceneObject().AddComponent<Image>();
  bar.color = Color::red();
  bar.type = ImageType::Filled;
  bar.SetFillAmount(0.25f);
  DrawFrame();
  // The rect spans x 10..110 and y 290..310 (bottom-left origin); a quarter is filled.
  EXPECT_GT(Share(12, 292, 33, 308, IsRed), 0.99);
  EXPECT_LT(Share(38, 292, 108, 308, IsRed), 0.01);
  r.sceneObject().SetActive(false);
  DrawFrame();
  EXPECT_EQ(Share(0, 0, kWidth, kHeight, IsRed), 0.0);
}

}  // namespace
}  // namespace nox::test
