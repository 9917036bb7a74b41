#include <memory>

#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "game/actors/TeamColor.h"
#include "game/combat/HitFlash.h"
#include "support/Host.h"

namespace nox::test {
namespace {

// A host with the look a soldier template gives it: a team ring under its
// root and a hit flash on its body's renderer.
class TeamColorTest : public PossessionTest {
 protected:
  struct Marked {
    Host host;
    TeamColor* team = nullptr;
    LineRenderer* ring = nullptr;
    HitFlash* flash = nullptr;
  };

  Marked MakeMarkedHost(const std::string& name, Vector3 at) {
    Marked m;
    m.host = MakeHost(name, at, {.armed = true});
    SceneObject& ring = Make(name + "Ring", &m.host.object().transform());
    m.ring = &ring.AddComponent<LineRenderer>();
    m.team = &ring.AddComponent<TeamColor>();
    m.flash = &m.host.animator->sceneObject().AddComponent<HitFlash>();
    DesignValues::SetAsset(*m.flash, "flashMaterial", flashMaterial);
    return m;
  }

  // The ring as drawn: hidden, or the colour it shows.
  static const char* Shown(const Marked& m) {
    if (!m.ring->enabled()) return "hidden";
    if (m.ring->color == m.team->allyColor) return "ally";
    if (m.ring->color == m.team->enemyColor) return "enemy";
    return "other";
  }
  bool Lit(const Marked& m) const {
    for (const auto& mat : m.host.renderer->materials())
      if (mat.get() == flashMaterial.get()) return true;
    return false;
  }

  std::shared_ptr<Material> flashMaterial = std::make_shared<Material>();
};

// The road of a kept host: an enemy's ring, the creature's side's while
// possessed, still the creature's side's once the host's own health has
// gone and the follower's health stands for it, and none once the follower
// is dead. The body flashes for the follower's hits as it did for its own.
TEST_F(TeamColorTest, AReleasedHostTurnsToTheCreaturesColourAndKeepsItAsAFollower) {
  KeepHosts();
  Marked m = MakeMarkedHost("Soldier", {3, 0, 2});
  EXPECT_STREQ(Shown(m), "hidden") << "nothing shows before the mark has found its fighter";
  Frame(kQuarter);
  EXPECT_STREQ(Shown(m), "enemy");
  m.host.health->TakeDamage(10, {});
  EXPECT_TRUE(Lit(m));

  c.pc->TryCapture(*m.host.enemy);
  Frame(kQuarter);
  EXPECT_STREQ(Shown(m), "ally") << "the capture moved the host to the creature's team";
  FinishCapture();
  ASSERT_TRUE(c.pc->HasVictim());
  EXPECT_FALSE(Lit(m));

  TapNextFrame(KeyCode::Q);
  Frame(kQuarter);
  auto followers = engine.FindObjectsOfType<PlayerFollower>();
  ASSERT_EQ(followers.size(), 1u);
  HealthController& follower = *followers.front()->healthController;
  Frames(2, kQuarter);
  ASSERT_EQ(m.host.object().GetComponent<HealthController>(), nullptr) << "the host's own health is gone";
  EXPECT_STREQ(Shown(m), "ally");
  follower.TakeDamage(5, {});
  EXPECT_TRUE(Lit(m)) << "the body flashes for the follower's hit";
  Frame(kQuarter);
  EXPECT_FALSE(Lit(m));

  follower.TakeDamage(1000, {});
  Frame(kQuarter);
  EXPECT_STREQ(Shown(m), "hidden") << "a dead follower shows no side";
  EXPECT_EQ(Errors(), 0u);
}

// Each fighter's ring follows its own health: a neighbour's capture or death
// changes nothing on it.
TEST_F(TeamColorTest, EachRingFollowsItsOwnFighter) {
  Marked a = MakeMarkedHost("A", {3, 0, 2});
  Marked b = MakeMarkedHost("B", {-3, 0, 2});
  Frame(kQuarter);
  b.host.health->Team = 0;
  Frame(kQuarter);
  EXPECT_STREQ(Shown(a), "enemy");
  EXPECT_STREQ(Shown(b), "ally");
  a.host.health->TakeDamage(1000, {});
  Frame(kQuarter);
  EXPECT_STREQ(Shown(a), "hidden");
  EXPECT_STREQ(Shown(b), "ally");
  EXPECT_FALSE(Lit(b));
}

}  // namespace
}  // namespace nox::test
