#include <functional>
#include <utility>

#include "engine/render/Camera.h"
#include "engine/ui/Label.h"
#include "game/hud/LabelShadow.h"
#include "game/hud/RotateToCamera.h"
#include "support/GameTest.h"

namespace nox::test {
namespace {

// A level mark turned to a camera that looks down at the level, and its
// shadow: a sibling under the same fighter, made first as the files place it.
class LabelShadowTest : public GameTest {
 protected:
  LabelShadowTest() {
    SceneObject& eye = Make("Camera");
    eye.transform().SetPosition({0, 13, -10});
    eye.transform().SetRotation(Quaternion::Euler(50, 0, 0));
    eye.AddComponent<Camera>();
    shadowLabel.SetText("");
    DesignValues::SetRef(shadow, "source", &mark);
    DesignValues::SetRef(shadow, "shadow", &shadowLabel);
    DesignValues::Set(shadow, "offset", 0.05f);
    markObject.transform().SetLocalPosition({0, 2.2f, 0});
    markObject.AddComponent<RotateToCamera>();
    mark.SetText("3 Lv");
  }

  SceneObject& fighter = Make("Fighter");
  SceneObject& shadowObject = Make("LevelMarkShadow", &fighter.transform());
  Label& shadowLabel = shadowObject.AddComponent<Label>();
  LabelShadow& shadow = shadowObject.AddComponent<LabelShadow>();
  SceneObject& markObject = Make("LevelMark", &fighter.transform());
  Label& mark = markObject.AddComponent<Label>();
};

TEST_F(LabelShadowTest, TheShadowShowsTheMarksTextJustBelowAndRightOfItAndHidesWithIt) {
  Frames(2);
  EXPECT_EQ(shadowLabel.text(), "3 Lv");
  const Transform& m = markObject.transform();
  const Vector3 d = shadowObject.transform().position() - m.position();
  EXPECT_NEAR(Vector3::Dot(d, m.right()), 0.05f, 1e-5f) << "right on the screen";
  EXPECT_NEAR(Vector3::Dot(d, m.up()), -0.05f, 1e-5f) << "and down";
  EXPECT_NEAR(Vector3::Dot(d, m.forward()), 0.0f, 1e-5f) << "in the mark's own plane";

  fighter.transform().SetPosition({4, 0, 7});
  mark.SetText("5 Lv");
  Frame();
  EXPECT_EQ(shadowLabel.text(), "5 Lv");
  EXPECT_NEAR((shadowObject.transform().position() - m.position()).magnitude(), 0.05f * 1.41421356f, 1e-4f)
      << "it follows the mark";

  markObject.SetActive(false);  // a captured host's mark is hidden
  Frame();
  EXPECT_FALSE(shadowLabel.enabled());
  markObject.SetActive(true);
  Frame();
  EXPECT_TRUE(shadowLabel.enabled());
  EXPECT_EQ(Errors(), 0u);
}

// A shadow left still is placed again after any change it depends on: each
// row changes one thing after the shadow settled, and the shadow must sit
// just below and right of the mark as it then stands (a frame later for a
// turn, which the mark's billboard undoes after the shadow was placed).
TEST_F(LabelShadowTest, AStillShadowFollowsEveryChangeItDependsOn) {
  SceneObject& other = Make("OtherFighter");
  other.transform().SetPosition({-3, 0, 2});
  float offset = 0.05f;
  const std::pair<const char*, std::function<void()>> changes[] = {
      {"the mark moves", [&] { markObject.transform().SetLocalPosition({0.5f, 2.4f, 0}); }},
      {"the fighter moves", [&] { fighter.transform().SetPosition({1, 0, -2}); }},
      {"the fighter turns", [&] { fighter.transform().SetRotation(Quaternion::Euler(0, 70, 0)); }},
      {"the fighter grows", [&] { fighter.transform().SetLocalScale({2, 2, 2}); }},
      {"the offset changes", [&] { DesignValues::Set(shadow, "offset", offset = 0.2f); }},
      {"the shadow is moved away", [&] { shadowObject.transform().SetLocalPosition({9, 9, 9}); }},
      {"the shadow is turned", [&] { shadowObject.transform().SetLocalRotation(Quaternion::Euler(0, 0, 90)); }},
      {"the shadow changes parent", [&] { shadowObject.transform().SetParent(&other.transform(), false); }},
  };
  for (const auto& [name, change] : changes) {
    Frames(2);
    change();
    Frames(2);
    const Transform& m = markObject.transform();
    const Vector3 d = shadowObject.transform().position() - m.position();
    EXPECT_NEAR(Vector3::Dot(d, m.right()), offset, 1e-4f) << name;
    EXPECT_NEAR(Vector3::Dot(d, m.up()), -offset, 1e-4f) << name;
    EXPECT_NEAR(Vector3::Dot(d, m.forward()), 0.0f, 1e-4f) << name;
    EXPECT_NEAR(Quaternion::Angle(shadowObject.transform().rotation(), m.rotation()), 0.0f, 0.05f) << name;
  }
  EXPECT_EQ(Errors(), 0u);
}

}  // namespace
}  // namespace nox::test
