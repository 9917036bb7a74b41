/*
 * Checks where canvases and rectangles land in screen pixels and how the slider, image and label
 * handle the values they are given. Most layout tests build a canvas, set anchors, pivot and size
 * on a child, and compare world corners or positions with numbers worked out by hand. A layout is
 * refreshed in one of two ways: Frame() takes the size from the engine's screen, while FitScreen()
 * takes the size as arguments and needs no frame. World units equal pixels under these canvases,
 * so a design size is multiplied by the canvas scale before it is compared.
 */
#include <gtest/gtest.h>

#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "support/EngineTest.h"

namespace nox {
namespace {

class LayoutTest : public test::EngineTest {
 protected:
  // A portrait screen of 1080 by 1920. Tests that run Frame() lay out against this size until they
  // change it, so their expected positions are built on it.
  LayoutTest() {
    engine.screen().width = 1080;
    engine.screen().height = 1920;
  }
  // The parent must be set when the object is made, since anchors are measured against the
  // parent's rectangle. Adding the RectTransform last means it starts out already under that
  // parent.
  RectTransform& Rect(SceneObject& parent, std::string name) {
    return Make(std::move(name), &parent.transform()).AddComponent<RectTransform>();
  }
};

TEST_F(LayoutTest, CanvasWorldPositionsAreScreenPixels) {
  Canvas& canvas = Make("HUD").AddComponent<Canvas>();
  canvas.referenceResolution = Vector2(540, 960);  // half the screen: a scale of 2
  canvas.FitScreen(1080, 1920);
  RectTransform& circle = Rect(canvas.sceneObject(), "Circle");
  circle.anchorMin = circle.anchorMax = Vector2(0, 0);  // bottom-left corner
  circle.sizeDelta = Vector2(200, 200);
  circle.SetAnchoredPosition(Vector2(150, 150));
  EXPECT_TRUE(circle.transform().position() == Vector3(300, 300, 0));
  // At scale 2 the 200-unit square covers 400 pixels around its centre at 300, so it runs from 100
  // to 500 on both axes. Corner 0 is the lower left and corner 2 the upper right.
  Vector3 corners[4];
  circle.GetWorldCorners(corners);
  EXPECT_TRUE(corners[0] == Vector3(100, 100, 0));
  EXPECT_TRUE(corners[2] == Vector3(500, 500, 0));
  // The edge itself counts as inside: 500 hits and 501 misses.
  EXPECT_TRUE(circle.ContainsWorldPoint(Vector2(500, 500)));
  EXPECT_FALSE(circle.ContainsWorldPoint(Vector2(501, 300)));

  // Moving the object moves its anchored position, and back.
  circle.transform().SetPosition(Vector3(500, 700, 0));
  // World pixels are divided by the scale of 2 on the way back: (500, 700) reads as (250, 350).
  EXPECT_TRUE(circle.anchoredPosition() == Vector2(250, 350));
  circle.SetAnchoredPosition(Vector2::zero());
  EXPECT_TRUE(circle.transform().position() == Vector3(0, 0, 0));
}

TEST_F(LayoutTest, AnchoredElementsFollowAScreenResize) {
  Canvas& canvas = Make("HUD").AddComponent<Canvas>();
  RectTransform& corner = Rect(canvas.sceneObject(), "TopRight");
  // With anchor and pivot all at the upper right, the position is the parent's corner plus the
  // offset: 1080 - 10 = 1070 and 1920 - 10 = 1910. The size of the element plays no part in it.
  corner.anchorMin = corner.anchorMax = corner.pivot = Vector2(1, 1);
  corner.sizeDelta = Vector2(100, 50);
  corner.SetAnchoredPosition(Vector2(-10, -10));
  Frame();
  EXPECT_TRUE(corner.transform().position() == Vector3(1070, 1910, 0));

  // After the resize the same offset gives 720 - 10 = 710 and 1280 - 10 = 1270. The anchored
  // position must stay at -10, or the gap to the corner would drift with repeated resizes.
  engine.screen().width = 720;
  engine.screen().height = 1280;
  Frame();
  EXPECT_TRUE(corner.transform().position() == Vector3(710, 1270, 0));
  EXPECT_TRUE(corner.anchoredPosition() == Vector2(-10, -10));

  RectTransform& bar = Rect(canvas.sceneObject(), "Bar");
  bar.anchorMin = Vector2(0, 0);
  bar.anchorMax = Vector2(1, 0);
  // Between spread anchors sizeDelta is added to the anchored span and is not a size of its own:
  // 720 * (1 - 0) - 40 = 680. No frame runs before the check, so rect() has to reflect the new
  // anchors at once.
  bar.sizeDelta = Vector2(-40, 30);
  EXPECT_FLOAT_EQ(bar.rect().width, 680.0f);
}

TEST_F(LayoutTest, SliderAndImageKeepTheirValuesInRange) {
  SceneObject& o = Make("Bar");
  Slider& slider = o.AddComponent<Slider>();
  RectTransform& fill = Make("Fill", &o.transform()).AddComponent<RectTransform>();
  slider.fillRect = Ref<RectTransform>(fill);
  std::vector<float> heard;
  slider.onValueChanged += [&heard](float v) { heard.push_back(v); };
  slider.SetValue(0.25f);
  slider.SetValue(1.5f);
  // 1.5 is clamped to 1 and announced. 1.2 is clamped to 1 as well, which changes nothing, so
  // listeners don't hear it: three calls, two events.
  slider.SetValue(1.2f);
  EXPECT_FLOAT_EQ(slider.value(), 1.0f);
  EXPECT_EQ(heard, (std::vector<float>{0.25f, 1.0f}));
  // The fill follows through its right anchor, which takes the slider's value without waiting for
  // a frame.
  EXPECT_FLOAT_EQ(fill.anchorMax.x, 1.0f);

  Image& image = o.AddComponent<Image>();
  for (auto [in, out] : {std::pair{0.3f, 0.3f}, {-0.2f, 0.0f}, {1.7f, 1.0f}}) {
    image.SetFillAmount(in);
    EXPECT_FLOAT_EQ(image.fillAmount(), out);
  }
}

TEST_F(LayoutTest, LabelSplitsRichTextIntoRuns) {
  Label& label = Make("Level").AddComponent<Label>();
  label.SetText("3 Lv");
  EXPECT_EQ(label.plainText(), "3 Lv");
  label.SetText("<b>12</b> <color=#ff0000>Lv</color><unknown>!");
  std::vector<Label::Run> runs;
  label.GetRuns(runs);
  // The four runs are "12", " ", "Lv" and "!". The unknown tag leaves no text behind, and the
  // closing colour tag returns the last run to white.
  ASSERT_EQ(runs.size(), 4u);
  EXPECT_TRUE(runs[0].bold);
  EXPECT_EQ(runs[1].text, " ");
  EXPECT_EQ(runs[2].text, "Lv");
  EXPECT_EQ(runs[2].color, Color::red());
  EXPECT_EQ(runs[3].color, Color::white());
  EXPECT_EQ(label.plainText(), "12 Lv!");
  // With rich text off the tags are ordinary characters, so the plain text is the whole source
  // string, markup included.
  label.richText = false;
  EXPECT_EQ(label.plainText(), label.text());
}

TEST_F(LayoutTest, MatchModesAndTheSafeAreaPlaceTheCanvas) {
  Canvas& canvas = Make("HUD").AddComponent<Canvas>();
  canvas.referenceResolution = Vector2(1080, 1920);
  struct Case {
    int mode, width, height;
    float scale;
  } cases[] = {
      {1, 2340, 1080, 0.5625f},  // expand: the whole reference fits the landscape screen
      {1, 540, 1920, 0.5f},
      {2, 2340, 1080, 2340.0f / 1080.0f},  // shrink: the larger scale
  };
  // The two candidate scales are width / 1080 and height / 1920. For 2340 by 1080 they are about
  // 2.167 and 0.5625: mode 1 takes the smaller, mode 2 the larger.
  for (const Case& c : cases) {
    canvas.screenMatchMode = c.mode;
    EXPECT_NEAR(canvas.ScaleFor(c.width, c.height), c.scale, 1e-4f) << c.mode << " " << c.width;
  }
  canvas.screenMatchMode = 1;
  // A top bar anchored to the canvas's upper edge.
  RectTransform& bar = Rect(canvas.sceneObject(), "Bar");
  bar.anchorMin = bar.anchorMax = bar.pivot = Vector2(0.5f, 1);
  bar.sizeDelta = Vector2(100, 10);
  auto top = [&] {
    // FitScreen() runs without a frame here, so the children are laid out again by hand before
    // measuring. The lookup is not checked for null, so a child added to this canvas needs a
    // RectTransform.
    for (Transform* child : canvas.transform().children())
      child->sceneObject().GetComponent<RectTransform>()->Relayout();
    Vector3 corners[4];
    bar.GetWorldCorners(corners);
    return corners[1].y;
  };
  canvas.FitScreen(1080, 1920);
  EXPECT_NEAR(top(), 1920, 1e-3f);
  canvas.fitSafeArea = true;
  canvas.safeAreaMargin = 90;  // the design value, without a platform report
  canvas.FitScreen(1080, 1920);
  EXPECT_NEAR(top(), 1830, 1e-3f);
  // Reported insets replace the design margin and are not added to it: the top is 1920 - 140 =
  // 1780, not 1690. The bottom inset lifts the lower edge to 20.
  ScreenInsets reported;
  reported.top = 140;
  reported.bottom = 20;
  canvas.FitScreen(1080, 1920, &reported);
  EXPECT_NEAR(top(), 1780, 1e-3f);
  Vector3 corners[4];
  canvas.rectTransform().GetWorldCorners(corners);
  EXPECT_NEAR(corners[0].y, 20, 1e-3f);
  // Landscape: the margin moves to the sides, where a cut-out sits.
  canvas.FitScreen(1920, 1080);
  // The scale is 1080 / 1920 = 0.5625, so the margin of 90 design units takes 90 * 0.5625 = 50.625
  // pixels from the left, and the upper edge stays at the full 1080.
  canvas.rectTransform().GetWorldCorners(corners);
  EXPECT_NEAR(corners[0].x, 90 * canvas.ScaleFor(1920, 1080), 1e-3f);
  EXPECT_NEAR(corners[2].y, 1080, 1e-3f);
}

// A world canvas above a character: with no rectangle to anchor to, its
// rectangle stays where its transform puts it, straight above the
// character however it turns.
TEST_F(LayoutTest, ARectangleWithoutARectangularParentKeepsItsPlace) {
  SceneObject& body = Make("Creature");
  SceneObject& mark = Make("LevelMark", &body.transform());
  mark.transform().SetLocalPosition({0, 1.2f, 0});
  mark.AddComponent<RectTransform>();
  Frame();
  EXPECT_TRUE(mark.transform().localPosition() == Vector3(0, 1.2f, 0));
  // The offset lies on the axis of the turn, so the world position must not change. The checks
  // allow a small tolerance because it now passes through a rotation.
  body.transform().SetRotation(Quaternion::Euler(0, 90, 0));
  Frame();
  EXPECT_NEAR(mark.transform().position().x, 0, 1e-5f);
  EXPECT_NEAR(mark.transform().position().y, 1.2f, 1e-5f);
  EXPECT_NEAR(mark.transform().position().z, 0, 1e-5f);
}

}  // namespace
}  // namespace nox
