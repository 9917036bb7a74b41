/*
 * Runs EnemySpawner against ground made of colliders and counts the enemies that appear, by object
 * name. The fixture sets up the layer name, the player's position and two templates; a test adds
 * ground, reads a spawner from level text and steps time. Spawned enemies are checked for timing,
 * place and patrol route. The last two tests cover template lists with unset entries: one puts
 * such a list straight into the component, the other reads only the errors that parsing reports.
 */
#include <gmock/gmock.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "engine/ai/AiComponents.h"
#include "engine/ai/AiMovement.h"
#include "engine/navigation/NavigationComponents.h"
#include "engine/navigation/NavigationSystem.h"
#include "game/actors/EnemySpawner.h"
#include "game/player/PlayerController.h"
#include "support/ArenaTest.h"

namespace nox::test {
namespace {

// A player creature standing at `playerAt` (its object kept inactive: only
// its position matters here), enemy templates of two kinds, and spawners
// read from level text the way a level gives them.
class EnemySpawnerTest : public ArenaTest {
 protected:
  EnemySpawnerTest() {
    RegisterAiComponents(engine.components());
    RegisterNavigationComponents(engine.components());
    physics.layers().SetName(10, "Ground");  // as the project's layer settings name it
    SceneObject& p = At("Player", {3, 0, -2});
    p.SetActive(false);
    level->player = &p.AddComponent<PlayerController>();
    player = &p;
    TemplateOf("templates/Soldier.json", R"({"objects": [{"name": "Soldier", "rotation": [0, 90, 0], "components": [
      {"type": "AiMovement", "fields": {"patrolMode": 0, "waitTime": 3, "patrolPoints": [[7, 7, 7]]}}]}]})");
    TemplateOf("templates/Statue.json", R"({"objects": [{"name": "Statue"}]})");
  }

  // Ground the ray may find: a plane on the "Ground" layer at height `y`.
  SceneObject& Floor(float y = 0.0f) {
    SceneObject& g = At("Floor", {0, y, 0});
    g.isStatic = true;
    g.layer = physics.NameToLayer("Ground");
    g.AddComponent<PlaneCollider>();
    return g;
  }
  SceneObject& Spawner(const std::string& fields) {
    AssetErrors errors;
    // The caller passes just the JSON object of fields, which is wrapped in a one-object level.
    // Parse errors fail the test here, so a misspelt field is not mistaken for a spawner that does
    // nothing.
    auto tree = AssetDatabase::Of(engine).ParseTreeText(
        R"({"objects": [{"name": "Spawner", "components": [{"type": "EnemySpawner", "fields": )" + fields + "}]}]}",
        "scenes/Test.json", false, errors);
    EXPECT_TRUE(errors.empty()) << JoinErrors(errors);
    return *tree->Instantiate(engine).at(0);
  }
  // Callers take index 1 or back() as the newest enemy, so they rely on the search listing objects
  // in the order they were made.
  std::vector<SceneObject*> Named(const std::string& name) const {
    std::vector<SceneObject*> out;
    for (Transform* t : engine.FindObjectsOfType<Transform>(true))
      if (t->sceneObject().name == name) out.push_back(&t->sceneObject());
    return out;
  }
  // Drops the heights, so that the distance to the player does not depend on how high the ground
  // lies.
  static float Horizontal(Vector3 a, Vector3 b) { return Vector3::Distance({a.x, 0, a.z}, {b.x, 0, b.z}); }

  SceneObject* player = nullptr;
};

TEST_F(EnemySpawnerTest, DefaultsSendOneEnemyAboutEveryTwoSecondsOnTheGroundNearTheCreature) {
  Floor();
  Spawner(R"({"enemyTemplates": ["templates/Statue.json"]})");
  Frame(0.1f);
  EXPECT_EQ(Named("Statue").size(), 1u) << "the first wave comes at once";
  engine.RunSeconds(1.8f, 0.1f);
  // At 1.9 seconds the second wave is still due. At 10.1 seconds there are six enemies: the first,
  // and five more at one per two seconds or so.
  EXPECT_EQ(Named("Statue").size(), 1u);
  engine.RunSeconds(8.2f, 0.1f);
  EXPECT_EQ(Named("Statue").size(), 6u);
  for (SceneObject* s : Named("Statue")) {
    EXPECT_FLOAT_EQ(s->transform().position().y, 0.0f);
    EXPECT_LE(Horizontal(s->transform().position(), player->transform().position()), 15.0f);
    EXPECT_EQ(s->transform().rotation(), Quaternion::identity()) << "the template's rotation";
  }
  EXPECT_EQ(Errors(), 0u);
}

TEST_F(EnemySpawnerTest, WavesOfTwoToFourEnemiesEachInItsOwnFrame) {
  Floor();
  Spawner(R"({"enemyTemplates": ["templates/Statue.json"], "minCountPerIteration": 2, "maxCountPerIteration": 4,
              "cooldown": 1})");
  std::vector<int> waves;
  size_t before = 0;
  // Starts above the threshold of 5 so that the very first enemy opens a wave; otherwise
  // waves.back() would be called on an empty list.
  int quiet = 99;
  for (int frame = 0; frame < 1500; ++frame) {
    Frame(0.02f);
    const size_t now = Named("Statue").size();
    // Both counts are unsigned, so a statue that vanished would wrap the difference to a huge
    // number and fail here too.
    ASSERT_LE(now - before, 1u) << "at most one enemy per frame";
    if (now > before) {
      // The cooldown of 1 second is 50 frames of 0.02, while the enemies of one wave follow each
      // other within a few frames. More than 5 frames without a new enemy therefore means a new
      // wave, which starts at 0 and is counted up by the next line.
      if (quiet > 5) waves.push_back(0);  // a cooldown lies between waves
      ++waves.back();
      quiet = 0;
    } else {
      ++quiet;
    }
    before = now;
  }
  ASSERT_GE(waves.size(), 20u);
  std::set<int> sizes(waves.begin(), waves.end());
  EXPECT_THAT(sizes, testing::IsSubsetOf({2, 3, 4}));
  // Two different sizes show that the count is drawn anew for the waves and not fixed once; the
  // subset check alone would pass if every wave had 3.
  EXPECT_GE(sizes.size(), 2u);
}

TEST_F(EnemySpawnerTest, TheGroundSearchHitsARoofAboveAndKeepsTryingWhileThereIsNoGround) {
  SceneObject& roof = At("Roof", {0, 5, 0});
  roof.isStatic = true;
  roof.layer = physics.NameToLayer("Ground");
  roof.AddComponent<BoxCollider>().SetSize({100, 1, 100});
  Spawner(R"({"enemyTemplates": ["templates/Statue.json"], "cooldown": 0.5})");
  Frame(0.1f);
  ASSERT_EQ(Named("Statue").size(), 1u);
  // The roof is centred at height 5 and 1 unit thick, so its top is at 5 + 0.5 = 5.5.
  EXPECT_NEAR(Named("Statue")[0]->transform().position().y, 5.5f, 1e-3f) << "the ray starts above a roof under 10 units";

  // Ground more than 90 units below the ray's start is out of its reach.
  engine.Destroy(roof);
  // The ray starts above the roof's top at 5.5, so a floor at -95 is more than 100 units down and
  // stays out of reach. The second floor, at -1, is near enough.
  Floor(-95.0f);
  engine.RunSeconds(5.0f, 0.1f);
  EXPECT_EQ(Named("Statue").size(), 1u);
  Floor(-1.0f);
  Frame(0.1f);  // this frame's ray finds it; the enemy comes at the end of the next
  EXPECT_EQ(Named("Statue").size(), 1u);
  Frame(0.1f);
  ASSERT_EQ(Named("Statue").size(), 2u) << "it kept searching every frame";
  EXPECT_NEAR(Named("Statue")[1]->transform().position().y, -1.0f, 1e-3f);
  EXPECT_EQ(Errors(), 0u);
}

TEST_F(EnemySpawnerTest, GroundOnTheDefaultLayerIsNeverFoundWithTheDefaultMask) {
  Ground();
  Spawner(R"({"enemyTemplates": ["templates/Statue.json"]})");
  // Five seconds span more than two default waves, so finding no statue means the ground was
  // refused, not that a wave was still to come.
  engine.RunSeconds(5.0f, 0.1f);
  EXPECT_TRUE(Named("Statue").empty());
}

TEST_F(EnemySpawnerTest, AWalkerPatrolsInALoopToWhereTheCreatureStoodAndItsAgentStandsAtTheSpawnPoint) {
  Floor();
  NavMeshGeometry ground;
  // Spawn points lie within 15 units of the player at (3, -2), so this mesh reaches under all of
  // them and a walker's agent has somewhere to stand.
  ground.AddGround({0, 0, 0}, {80, 80});
  ASSERT_TRUE(NavigationSystem::Of(engine).Build(ground).ok());
  TemplateOf("templates/Walker.json", R"({"objects": [{"name": "Walker", "components": [
    {"type": "NavMeshAgent"}, {"type": "AiMovement", "fields": {"patrolMode": 0, "patrolPoints": [[7, 0, 7]]}}]}]})");
  Spawner(R"({"enemyTemplates": ["templates/Soldier.json", "templates/Walker.json"], "cooldown": 0.2})");
  engine.RunSeconds(1.0f, 0.1f);
  const auto soldiers = Named("Soldier");
  const auto walkers = Named("Walker");
  ASSERT_FALSE(soldiers.empty());
  ASSERT_FALSE(walkers.empty());
  for (SceneObject* e : soldiers) {
    const auto& m = *e->GetComponent<AiMovement>();
    ASSERT_EQ(m.patrolPoints.size(), 2u) << "the template's route plus one point";
    EXPECT_EQ(m.patrolPoints[0], Vector3(7, 7, 7));
    // The x and z are the player's, the height is the enemy's own. The point is appended, so the
    // template's (7, 7, 7) stays first in the route.
    EXPECT_EQ(m.patrolPoints[1], Vector3(3, e->transform().position().y, -2));
    EXPECT_EQ(m.patrolMode, PatrolMode::Loop);
    // The template asks for a wait of 3 seconds; the spawner overrides it, while the template's
    // rotation of 90 degrees is kept.
    EXPECT_FLOAT_EQ(m.waitTime, 0.02f);
    EXPECT_NEAR(e->transform().eulerAngles().y, 90.0f, 0.01f);
  }

  // The agent is warped: the crowd has it at the spawn point at once.
  const size_t had = Named("Walker").size();
  while (Named("Walker").size() == had) Frame(0.1f);
  // The loop stops in the frame in which the new walker appears, before it can walk far. An agent
  // still registered elsewhere would show up as a gap between the two positions.
  SceneObject& fresh = *Named("Walker").back();
  EXPECT_LT(Vector3::Distance(fresh.GetComponent<NavMeshAgent>()->nextPosition(), fresh.transform().position()), 0.05f);
}

TEST_F(EnemySpawnerTest, DeactivatingTheSpawnerEndsTheWavesForGood) {
  Floor();
  SceneObject& spawner = Spawner(R"({"enemyTemplates": ["templates/Statue.json"]})");
  Frame(0.1f);
  // Only 1.1 seconds have passed by the end of this run, less than the cooldown, so one statue
  // exists when the spawner is switched off. The 5 seconds after switching it on again would bring
  // more if the waves resumed.
  engine.RunSeconds(1.0f, 0.1f);
  spawner.SetActive(false);
  engine.RunSeconds(3.0f, 0.1f);
  spawner.SetActive(true);
  engine.RunSeconds(5.0f, 0.1f);
  EXPECT_EQ(Named("Statue").size(), 1u);
}

// Replaces a list of asset references whole (a level file with an unset
// entry does not load, so such a list is made in code).
struct AssetListSetter : FieldVisitor {
  AssetListSetter(std::string_view n, std::vector<std::shared_ptr<Asset>> a) : name(n), assets(std::move(a)) {}
  std::string_view name;
  std::vector<std::shared_ptr<Asset>> assets;
  bool inList = false;
  size_t next = 0;
  void List(std::string_view n, ListAccess& access) override {
    if (n != name) return;
    // Sizing the list first makes it exactly as long as the given one, also when that is empty.
    // Visiting an element then comes back through AssetField, and inList keeps the component's
    // other asset fields untouched.
    access.resize(assets.size());
    inList = true;
    for (size_t i = 0; i < assets.size(); ++i) access.VisitElement(*this, i, n);
    inList = false;
  }
  void AssetField(std::string_view, AssetRefBase& ref, const AssetType&, unsigned) override {
    // The counter is not set back after the list, so a setter is good for one visit; the test
    // below builds a new one for each case.
    if (inList) ref.Reset(assets.at(next++));
  }
};

TEST_F(EnemySpawnerTest, UnsetTemplatesAreSkippedAndWithNoneLeftOneErrorAndNoEnemies) {
  const std::shared_ptr<Asset> statue = AssetDatabase::Of(engine).LoadOrThrow<Template>("templates/Statue.json");
  struct Case {
    const char* name;
    std::vector<std::shared_ptr<Asset>> templates;
    size_t errors;
    bool spawns;
  };
  const Case cases[] = {
      {"unset entries around a set one", {nullptr, statue, nullptr}, 0, true},
      {"only unset entries", {nullptr, nullptr}, 1, false},
      {"an empty list", {}, 1, false},
  };
  Floor();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const size_t errorsBefore = Errors();
    const size_t before = Named("Statue").size();
    SceneObject& spawner = Make("Spawner");
    // Kept inactive until the list is filled, so that the spawner does not start with no templates
    // and log an error that belongs to the setup.
    spawner.SetActive(false);
    auto& s = spawner.AddComponent<EnemySpawner>();
    AssetListSetter setter("enemyTemplates", c.templates);
    s.VisitFields(setter);
    spawner.SetActive(true);
    engine.RunSeconds(5.0f, 0.1f);
    // The log and the statues carry over from case to case, so both checks compare with the counts
    // taken before this spawner was made.
    EXPECT_EQ(Errors() - errorsBefore, c.errors);
    EXPECT_EQ(Named("Statue").size() > before, c.spawns);
    engine.Destroy(spawner);
    // Lets the destruction take effect, so that this spawner cannot add statues or errors to the
    // next case.
    Frame(0.1f);
  }
}

TEST_F(EnemySpawnerTest, TheAssetCheckNamesEachUnsetTemplate) {
  AssetErrors errors;
  AssetDatabase::Of(engine).ParseTreeText(
      R"({"objects": [{"components": [{"type": "EnemySpawner", "fields": {"enemyTemplates":
        [null, "templates/Statue.json", null]}}]}]})",
      "scenes/Test.json", false, errors);
  // Nothing is instantiated: the errors come from parsing alone. The valid entry in the middle
  // shows that the index is the position in the list, 0 and 2, and not a running number of the
  // errors.
  std::vector<std::string> text;
  for (const AssetError& e : errors) text.push_back(e.ToString());
  EXPECT_THAT(text, testing::ElementsAre(testing::HasSubstr("enemyTemplates[0]: required asset is missing"),
                                         testing::HasSubstr("enemyTemplates[2]: required asset is missing")));
}

}  // namespace
}  // namespace nox::test
