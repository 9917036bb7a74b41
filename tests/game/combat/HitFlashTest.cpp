#include <memory>
#include <string>
#include <vector>

#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderComponents.h"
#include "game/combat/HealthController.h"
#include "game/combat/HitFlash.h"
#include "support/GameTest.h"

namespace nox::test {
namespace {

constexpr float kStep = 1.0f / 64.0f;
constexpr float kFlashTime = 0.125f;  // 8 frames of kStep

// A fighter whose body (a child object) has two renderers: one with a
// material of its own (a coat drawn over the body) and one with none.
class HitFlashTest : public GameTest {
 protected:
  HitFlashTest() {
    RegisterRenderComponents(engine.components());
    health.MaxHealth = 100;
    coated.SetMaterials({coat});
    DesignValues::SetAsset(flash, "flashMaterial", flashMaterial);
    DesignValues::Set(flash, "flashTime", kFlashTime);
    Frame(kStep);
  }

  // What the two renderers draw, by material: "coat", "flash".
  std::string Looks() const {
    std::string s;
    for (const Renderer* r : {static_cast<const Renderer*>(&coated), static_cast<const Renderer*>(&bare)}) {
      s += "[";
      for (const auto& m : r->materials()) s += m.get() == coat.get() ? "coat " : m.get() == flashMaterial.get() ? "flash " : "? ";
      s += "]";
    }
    return s;
  }

  std::shared_ptr<Material> coat = std::make_shared<Material>();
  std::shared_ptr<Material> flashMaterial = std::make_shared<Material>();
  SceneObject& fighter = Make("Fighter");
  HealthController& health = fighter.AddComponent<HealthController>();
  SceneObject& body = Make("Body", &fighter.transform());
  MeshRenderer& coated = body.AddComponent<MeshRenderer>();
  MeshRenderer& bare = body.AddComponent<MeshRenderer>();
  HitFlash& flash = body.AddComponent<HitFlash>();
};

constexpr const char* kLit = "[coat flash ][flash ]";
constexpr const char* kOwn = "[coat ][]";

// The frame-by-frame look after a hit: lit at the end of every frame while
// less than the flash time has passed since the hit, its own look from the
// frame that reaches it; a second hit during the flash starts the time anew.
TEST_F(HitFlashTest, AHitLightsTheBodyForTheFlashTimeThenItsOwnMaterialsReturn) {
  struct Case {
    const char* name;
    int secondHitAfter;  // frames after the first hit, 0 for none
    int litFrames;
  };
  for (Case c : {Case{"one hit", 0, 7}, Case{"hit again mid-flash", 4, 11}}) {
    health.TakeDamage(5, {});
    EXPECT_EQ(Looks(), kLit) << c.name << ": lit at once, before the next drawing";
    std::vector<int> lit;
    for (int f = 1; f <= 20; ++f) {
      if (f == c.secondHitAfter + 1 && c.secondHitAfter > 0) health.TakeDamage(5, {});
      Frame(kStep);
      if (Looks() == kLit) lit.push_back(f);
      else EXPECT_EQ(Looks(), kOwn) << c.name << " frame " << f;
    }
    EXPECT_EQ(static_cast<int>(lit.size()), c.litFrames) << c.name;
    EXPECT_EQ(lit.back(), c.litFrames) << c.name << ": lit without a gap";
    EXPECT_FALSE(flash.flashing());
  }
  EXPECT_EQ(coated.materials().front().get(), coat.get()) << "the coat is the same material, not a copy";
  EXPECT_EQ(Errors(), 0u);
}

// What may happen to a lit body: each ends the flash with the body's own
// look, and nothing is drawn lit for a hit that took no health.
TEST_F(HitFlashTest, ABodySwitchedOffOrOrphanedMidFlashKeepsItsOwnLook) {
  health.TakeDamage(0, {});
  EXPECT_EQ(Looks(), kOwn) << "a hit for nothing does not flash";

  health.TakeDamage(5, {});
  Frames(2, kStep);
  body.SetActive(false);
  EXPECT_EQ(Looks(), kOwn) << "switched off mid-flash";
  body.SetActive(true);
  health.TakeDamage(5, {});
  EXPECT_EQ(Looks(), kLit) << "switched on again, it flashes again";

  // The killing hit: the body is left behind at the scene root (as a dead
  // fighter's is) and the fighter's object goes; the flash still ends.
  health.destroyOnDeath = true;
  health.TakeDamage(1000, {});
  body.transform().SetParent(nullptr, true);
  Frame(kStep);
  EXPECT_EQ(Looks(), kLit);
  Frames(8, kStep);
  EXPECT_EQ(Looks(), kOwn);
  EXPECT_EQ(Errors(), 0u);
}

}  // namespace
}  // namespace nox::test
