/*
 * Draws one fighter offscreen and reads pixels back to check that the hit flash and the team ring
 * follow its health. SetUp hangs a body and a ring under the fighter, whose HealthController is
 * the state both effects react to. The tests change that state through damage or Team, draw frames
 * to let the effects catch up, then sample the middle pixel or measure how much of the lower
 * picture has the ring's colour.
 */
#include <cmath>

#include "engine/assets/AssetDatabase.h"
#include "engine/gfx/GlTest.h"
#include "engine/gfx/SceneDrawSource.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderAssets.h"
#include "game/actors/TeamColor.h"
#include "game/combat/HealthController.h"
#include "game/combat/HitFlash.h"
#include "support/GameTest.h"

namespace nox::test {
namespace {

// A fighter drawn offscreen the way the game draws it: a body in a
// soldier's blue under the shipped hit flash, and its team ring, seen from
// above and behind as the game's camera sees the level.
class EffectsDrawTest : public GlTest {
 protected:
  void SetUp() override {
    GlTest::SetUp();
    graphics->AddSource(scene);
    AssetDatabase& db = AssetDatabase::Install(engine, "assets");
    RegisterRenderAssets(db);
    SceneObject& eye = Make("Camera");
    eye.transform().SetPosition({0, 4, -5});
    // The view direction is target minus eye: (0, 0.6, 0) - (0, 4, -5) = (0, -3.4, 5), forward
    // along z and down.
    eye.transform().SetRotation(Quaternion::LookRotation(Vector3(0, 0.6f, 0) - Vector3(0, 4, -5)));
    eye.AddComponent<Camera>().backgroundColor = Color::white();

    fighter.AddComponent<HealthController>().MaxHealth = 100;
    body = &Make("Body", &fighter.transform()).AddComponent<MeshRenderer>();
    body->size = {0.8f, 1.6f, 0.5f};
    // Half of the 1.6 height, so the box spans y from 0 to 1.6 and stands on the fighter's origin.
    body->center = {0, 0.8f, 0};
    body->tint = {0.29f, 0.42f, 0.54f, 1};
    HitFlash& flash = body->sceneObject().AddComponent<HitFlash>();
    DesignValues::SetAsset(flash, "flashMaterial", db.LoadOrThrow<Material>("materials/hit_flash.mat.json"));
    DesignValues::Set(flash, "flashTime", 0.1f);

    SceneObject& ringObject = Make("TeamRing", &fighter.transform());
    ring = &ringObject.AddComponent<LineRenderer>();
    ring->useWorldSpace = false;
    ring->loop = true;
    ring->startWidth = ring->endWidth = 0.12f;
    // Sixteen points 22.5 degrees apart on a circle of radius 1.1; i = 4 gives (1.1, 0.02, 0). The
    // count grows before each point is set so that index i exists, and loop joins the last point
    // to the first.
    for (int i = 0; i < 16; ++i) {
      const float a = 6.2831853f * static_cast<float>(i) / 16.0f;
      ring->SetPositionCount(i + 1);
      ring->SetPosition(i, {1.1f * std::sin(a), 0.02f, 1.1f * std::cos(a)});
    }
    ringObject.AddComponent<TeamColor>();
  }

  static int Brightness(Rgba p) { return p.r + p.g + p.b; }
  // The middle of the body on screen.
  Rgba Body() const { return At(kWidth / 2, kHeight / 2); }
  // Share of the pixels of the lower half that a ring of this colour makes.
  template <class F>
  double RingShare(F colour) const {
    return Share(0, 0, kWidth, kHeight / 2, colour);
  }

  SceneDrawSource scene;
  // Made while the fixture is constructed, so it exists before SetUp hangs the body and ring on
  // it.
  SceneObject& fighter = Make("Fighter");
  MeshRenderer* body = nullptr;
  LineRenderer* ring = nullptr;
};

TEST_F(EffectsDrawTest, AStruckBodyDrawsBrightForItsFlashThenAsBefore) {
  DrawFrame();
  const Rgba before = Body();
  ASSERT_LT(before.b, 200) << "the body is in view, not the white background";
  fighter.GetComponent<HealthController>()->TakeDamage(5, {});
  DrawFrame();
  const Rgba lit = Body();
  EXPECT_GT(Brightness(lit), Brightness(before) * 2) << "lit: " << lit.r << " " << lit.g << " " << lit.b;
  EXPECT_GT(lit.r, before.r + 60) << "brighter in every channel, not only tinted";
  EXPECT_GT(lit.g, before.g + 60);
  EXPECT_GT(lit.b, before.b + 60);
  // Ten frames have to outlast the 0.1 s flashTime, which needs steps of about 0.01 s or longer.
  for (int f = 0; f < 10; ++f) DrawFrame();
  const Rgba after = Body();
  EXPECT_EQ(after.r, before.r);
  EXPECT_EQ(after.g, before.g);
  EXPECT_EQ(after.b, before.b);
}

TEST_F(EffectsDrawTest, TheRingDrawsRedForAnEnemyAndGreenOnTheCreaturesSide) {
  // Each test caps the other channels as well, so the white background matches neither, and no
  // pixel can match both: red needs r above 180, green r below 130.
  auto red = [](Rgba p) { return p.r > 180 && p.g < 110 && p.b < 110; };
  auto green = [](Rgba p) { return p.g > 180 && p.r < 130 && p.b < 170; };
  HealthController& health = *fighter.GetComponent<HealthController>();
  health.Team = 1;
  DrawFrame();
  DrawFrame();
  EXPECT_GT(RingShare(red), 0.01);
  EXPECT_EQ(RingShare(green), 0.0);
  // Team changes on a living fighter, so the ring has to pick up the new side within one frame,
  // not just at its start.
  health.Team = 0;
  DrawFrame();
  EXPECT_GT(RingShare(green), 0.01);
  EXPECT_EQ(RingShare(red), 0.0);
  // Ten times MaxHealth, so this one hit kills.
  health.TakeDamage(1000, {});
  for (int f = 0; f < 10; ++f) DrawFrame();
  EXPECT_EQ(RingShare(green), 0.0) << "a dead fighter shows no side";
}

}  // namespace
}  // namespace nox::test
