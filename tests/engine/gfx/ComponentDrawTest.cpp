/*
 * Sets up cameras, meshes and UI as components, draws whole frames through the scene and UI draw
 * sources, and judges the result from the pixels read back. The fixture registers both sources, so
 * a test only builds objects, calls DrawFrame and then samples with At, Centre or Share. Those
 * samples show the last drawn frame, so each change to a component needs another DrawFrame before
 * it is checked. Pointer handling is checked by calling the components directly.
 */
#include "GlTest.h"

#include "engine/gfx/SceneDrawSource.h"
#include "engine/gfx/UiDrawSource.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransform.h"

namespace nox::test {
namespace {

// A negative dissolve leaves the _Dissolve property unset, so such a material draws with whatever
// applies without it.
AssetRef<Material> Colour(Color c, float dissolve = -1) {
  auto m = std::make_shared<Material>();
  m->color = c;
  if (dissolve >= 0) m->SetFloat("_Dissolve", dissolve);
  return AssetRef<Material>(m);
}

// The scene and the UI drawn from their components, as the game sets them up.
class ComponentDrawTest : public GlTest {
 protected:
  // The base fixture must be set up first, since it provides the graphics object the sources are
  // added to.
  void SetUp() override {
    GlTest::SetUp();
    graphics->AddSource(scene);
    graphics->AddSource(ui);
  }
  // The camera is turned towards the origin, so things placed there appear at the centre of the
  // frame. The eye must not be the origin itself, which would leave no direction to look in.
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
  // A 20 x 20 pixel square about the centre, well inside the body, so the background does not
  // count towards the share.
  auto redShare = [&] { return Share(kWidth / 2 - 10, kHeight / 2 - 10, kWidth / 2 + 10, kHeight / 2 + 10, reddish); };
  DrawFrame();
  EXPECT_GT(redShare(), 0.95);  // the coat is fully dissolved
  coat->SetFloat("_Dissolve", 0.5f);
  DrawFrame();
  double half = redShare();
  // At half dissolve the coat hides only part of the body, and the wide bounds leave the exact
  // pattern open.
  EXPECT_GT(half, 0.2);
  EXPECT_LT(half, 0.8);
  coat->SetFloat("_Dissolve", -0.05f);  // the approach may end a little below zero
  DrawFrame();
  EXPECT_TRUE(IsDark(Centre()));
}

// The scene holds nothing but cameras, so the background colour tells which one drew: red for the
// boss, white for the other. White is told from red by its green channel.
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
  // Anchors and pivot all sit at the parent's top-left corner, so the position counts from there,
  // with negative y going down.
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
  // A quarter of 100 pixels ends the fill at x = 35. The samples stop at 33 and start again at 38
  // to stay clear of the edge.
  EXPECT_LT(Share(38, 292, 108, 308, IsRed), 0.01);
  r.sceneObject().SetActive(false);
  DrawFrame();
  EXPECT_EQ(Share(0, 0, kWidth, kHeight, IsRed), 0.0);
}

// The joystick's look arrow: a thin bar turned about its foot. Drawn as a
// quad it stays a thin bar at 45 degrees; the pointer hits it along the
// bar and not in the empty corners of its bounds.
TEST_F(ComponentDrawTest, TurnedImagesDrawAndHitAsTheirShape) {
  MakeCamera("Camera", {0, 3, -6}, Color::black());
  Canvas& canvas = Make("HUD").AddComponent<Canvas>();
  auto& r = Make("Look", &canvas.transform()).AddComponent<RectTransform>();
  r.anchorMin = r.anchorMax = {0.5f, 0.5f};
  r.pivot = {0.5f, 0.0f};
  r.sizeDelta = {12, 100};
  r.SetAnchoredPosition({0, 0});
  r.transform().SetLocalRotation(Quaternion::Euler(0, 0, -45));  // leaning right
  Image& look = r.sceneObject().AddComponent<Image>();
  look.color = Color::red();
  DrawFrame();
  const int cx = kWidth / 2, cy = kHeight / 2;
  // Turned by 45 degrees, a distance of 50 along the bar is about 35 pixels on each axis (cos 45
  // is about 0.707).
  const int along = 50 * 707 / 1000;  // halfway up the bar
  EXPECT_TRUE(IsRed(At(cx + along, cy + along)));
  // This point is (60 - 10) / 1.414, about 35 pixels, from the bar's middle line, far beyond its
  // half width of 6, yet inside the bounding square of about 79 pixels a side.
  EXPECT_FALSE(IsRed(At(cx + 60, cy + 10)));  // corners of the bounds stay empty
  EXPECT_FALSE(IsRed(At(cx + 10, cy + 60)));
  // Share times the frame's pixels gives a count. The bar covers 1200, and 15 percent is allowed
  // for its edges, while filling the bounds would take over 6000.
  EXPECT_LT(Share(0, 0, kWidth, kHeight, IsRed) * kWidth * kHeight, 12 * 100 * 1.15);  // the bar's own area
  EXPECT_TRUE(r.ContainsWorldPoint({float(cx + along), float(cy + along)}));
  EXPECT_FALSE(r.ContainsWorldPoint({float(cx + 60), float(cy + 10)}));
  // Scaled, the quad grows with it.
  r.transform().SetLocalScale({1, 1.5f, 1});
  DrawFrame();
  EXPECT_TRUE(IsRed(At(cx + 95 * 707 / 1000, cy + 95 * 707 / 1000)));
}

TEST_F(ComponentDrawTest, LabelsWrapWithinTheirRectangle) {
  MakeCamera("Camera", {0, 3, -6}, Color::black());
  Canvas& canvas = Make("HUD").AddComponent<Canvas>();
  auto& r = Make("Text", &canvas.transform()).AddComponent<RectTransform>();
  r.sizeDelta = {100, 120};
  r.SetAnchoredPosition({0, 0});
  Label& label = r.sceneObject().AddComponent<Label>();
  label.fontSize = 16;
  label.SetText("Please read and accept our privacy policy and terms of use.");
  DrawFrame();
  auto lit = [](Rgba p) { return p.r > 120 && p.g > 120 && p.b > 120; };
  const int x0 = kWidth / 2 - 50, x1 = kWidth / 2 + 50, y0 = kHeight / 2 - 60, y1 = kHeight / 2 + 60;
  // The four strips around the rectangle must hold no lit pixel, so text running over any side
  // fails.
  EXPECT_EQ(Share(0, 0, x0, kHeight, lit), 0.0);
  EXPECT_EQ(Share(x1, 0, kWidth, kHeight, lit), 0.0);
  EXPECT_EQ(Share(0, y1, kWidth, kHeight, lit), 0.0);
  EXPECT_EQ(Share(0, 0, kWidth, y0, lit), 0.0);
  // Several lines, stacked around the middle.
  int rows = 0;
  // Counts the places where a lit row follows a dark one, going up, which marks the start of a
  // band of text. The row below y0 was found dark above, so a band starting at y0 counts too.
  for (int y = y0; y < y1; ++y)
    if (Share(x0, y, x1, y + 1, lit) > 0 && Share(x0, y - 1, x1, y, lit) == 0) ++rows;
  EXPECT_GE(rows, 3);
}

TEST_F(ComponentDrawTest, APressedButtonLooksPressed) {
  MakeCamera("Camera", {0, 3, -6}, Color::black());
  Canvas& canvas = Make("HUD").AddComponent<Canvas>();
  auto& r = Make("Button", &canvas.transform()).AddComponent<RectTransform>();
  r.sizeDelta = {100, 60};
  r.SetAnchoredPosition({0, 0});
  Image& image = r.sceneObject().AddComponent<Image>();
  image.color = Color::red();
  Button& button = r.sceneObject().AddComponent<Button>();
  DrawFrame();
  // The unpressed colour is the reference: the press must darken it by more than 50 levels, and
  // the release must bring back exactly the same value.
  Rgba up = Centre();
  PointerEventData e;
  e.position = {float(kWidth / 2), float(kHeight / 2)};
  // The handlers are called directly, so no input routing takes part, but the event still carries
  // a position inside the button.
  button.OnPointerDown(e);
  DrawFrame();
  EXPECT_LT(Centre().r, up.r - 50);
  button.OnPointerUp(e);
  DrawFrame();
  EXPECT_EQ(Centre().r, up.r);
}

}  // namespace
}  // namespace nox::test
