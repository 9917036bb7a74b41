/*
 * Loads small scenes from a scratch folder through SceneManager and checks when a load takes
 * effect, what outlives it and what a failed one leaves behind. Called between frames,
 * LoadBootScene and LoadScene act at once, while LoadSceneAsync returns an operation that later
 * frames finish. Ticker shows through its tag which file an object came from, and through its
 * routine whether it still runs. The fixture notes each sceneLoaded event in loaded, so a test can
 * compare the whole order of loads.
 */
#include "engine/scenes/SceneManager.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/FieldVisitor.h"
#include "support/EngineTest.h"
#include "support/Files.h"

namespace nox::test {
namespace {

namespace fs = std::filesystem;

// Counts its frames and runs a routine that ticks once a second.
struct Ticker : Behaviour {
  int ticks = 0;
  int* routineTicks = nullptr;
  std::string tag;
  // The scene files set this field by name. As it is a string, the number 3 in Broken.json fails
  // to load.
  void VisitFields(FieldVisitor& v) override { v.Field("tag", tag); }
  // Never returns, so it stops only when something ends it, such as the loss of its object. The
  // counter lives in the test and can still be read once the Ticker is gone.
  static Routine Tick(Ticker* self, int* counter) {
    for (;;) {
      co_await WaitForSeconds{1.0f};
      ++*counter;
      ++self->ticks;
    }
  }
};

// Asks for a scene from inside a frame, as game code does.
struct Loader : Behaviour {
  std::string scene;
  std::shared_ptr<const SceneLoadOperation> op;
  void Update() override {
    // Update runs each frame; the check on op keeps it to a single request.
    if (!scene.empty() && !op) op = SceneManager::Of(engine()).LoadSceneAsync(scene);
  }
};

class SceneManagerTest : public EngineTest {
 protected:
  SceneManagerTest() {
    Write("build.json", R"({"scenes": ["Boot", "Level 1", "Broken"]})");
    Write("scenes/Boot.json", R"({"objects": [{"name": "Game", "components": [{"type": "Ticker", "fields": {"tag": "boot"}}]}, {"name": "Window"}]})");
    Write("scenes/Level 1.json", R"({"objects": [{"name": "Soldier", "components": [{"type": "Ticker", "fields": {"tag": "level"}}]}]})");
    // The first object is valid and the second is not, so a loader that built objects as it read
    // them would leave Half behind.
    Write("scenes/Broken.json", R"({"objects": [{"name": "Half"}, {"components": [{"type": "Ticker", "fields": {"tag": 3}}]}]})");
    engine.components().Register<Ticker>("Ticker");
    AssetDatabase::Install(engine, root);
    scenes = &SceneManager::Install(engine);
    // Stores name and mode in order of arrival, for example "Boot single".
    scenes->sceneLoaded += [this](Scene& s, LoadSceneMode mode) {
      loaded.push_back(s.name() + (mode == LoadSceneMode::Single ? " single" : " additive"));
    };
  }
  void Write(const std::string& path, const std::string& text) {
    fs::create_directories((root / path).parent_path());
    std::ofstream(root / path) << text;
  }

  ScratchDir scratch{"scenes"};
  fs::path root = scratch.path();
  SceneManager* scenes = nullptr;
  std::vector<std::string> loaded;
};

TEST_F(SceneManagerTest, BootSceneIsTheFirstOfTheBuild) {
  ASSERT_TRUE(scenes->LoadBootScene());
  EXPECT_EQ(engine.activeScene().name(), "Boot");
  EXPECT_EQ(engine.activeScene().buildIndex(), 0);
  EXPECT_EQ(engine.scenes().size(), 1u);  // the engine's first empty scene is gone
  ASSERT_NE(engine.FindObject("Game"), nullptr);
  EXPECT_EQ(engine.FindObject("Game")->GetComponent<Ticker>()->tag, "boot");
  EXPECT_EQ(loaded, std::vector<std::string>{"Boot single"});
}

TEST_F(SceneManagerTest, AsyncLoadReplacesTheSceneButKeepsSurvivorsAndEndsOldRoutines) {
  scenes->LoadBootScene();
  SceneObject& game = *engine.FindObject("Game");
  // Game lives on through the load, and with it the Loader added below, whose op the test reads
  // afterwards.
  engine.DontDestroyOnLoad(game);
  Ref<SceneObject> window = engine.FindObject("Window");
  auto& oldTicker = window->AddComponent<Ticker>();
  int oldTicks = 0, keptTicks = 0;
  oldTicker.StartRoutine(Ticker::Tick(&oldTicker, &oldTicks));
  auto* kept = game.GetComponent<Ticker>();
  kept->StartRoutine(Ticker::Tick(kept, &keptTicks));

  Frames(60, 0.02f);  // 1.2 s: both routines ticked once
  ASSERT_EQ(oldTicks, 1);
  auto& loader = game.AddComponent<Loader>();
  loader.scene = "Level 1";
  Frame(0.02f);  // the frame of the request ends: nothing replaced yet
  ASSERT_TRUE(loader.op);
  EXPECT_FALSE(loader.op->isDone);
  EXPECT_TRUE(window);
  EXPECT_EQ(loaded.size(), 1u);
  Frame(0.02f);
  EXPECT_TRUE(loader.op->isDone && loader.op->succeeded);
  EXPECT_EQ(loaded, (std::vector<std::string>{"Boot single", "Level 1 single"}));
  EXPECT_FALSE(window);  // the boot scene's objects are gone
  EXPECT_EQ(engine.activeScene().name(), "Level 1");
  EXPECT_EQ(engine.activeScene().buildIndex(), 1);
  ASSERT_NE(engine.FindObject("Soldier"), nullptr);
  EXPECT_EQ(engine.FindObject("Game"), &game);  // kept alive

  // Two more seconds bring the total to 3.24 s: the kept routine has ticked at about 1, 2 and 3 s,
  // while the old one stays at its single tick.
  Frames(100, 0.02f);
  EXPECT_EQ(oldTicks, 1);  // ended with its object, unrun
  EXPECT_EQ(keptTicks, 3);
}

TEST_F(SceneManagerTest, ABrokenOrUnknownSceneLeavesTheRunningOneAlone) {
  scenes->LoadBootScene();
  Ref<SceneObject> game = engine.FindObject("Game");
  // Counted before the loads, so that a stray object left in the running scene would show.
  const size_t objects = engine.activeScene().objectCount();
  auto broken = scenes->LoadSceneAsync("Broken");
  // Scene names are looked up in the build's list, so one that looks like a path is refused there.
  auto unknown = scenes->LoadSceneAsync("../../etc/passwd");
  Frames(2);
  EXPECT_TRUE(broken->isDone);
  EXPECT_FALSE(broken->succeeded);
  EXPECT_FALSE(unknown->succeeded);
  EXPECT_TRUE(game);
  EXPECT_EQ(engine.scenes().size(), 1u);
  EXPECT_EQ(engine.activeScene().name(), "Boot");
  EXPECT_EQ(engine.activeScene().objectCount(), objects);
  EXPECT_EQ(engine.FindObject("Half"), nullptr);
  EXPECT_EQ(loaded.size(), 1u);
  // The place counts from 0: the second object's first component.
  EXPECT_TRUE(engine.log().Contains(
      LogLevel::Error, "scenes/Broken.json: /objects/1/components/0 (Ticker).tag: expected a string, got an integer"));
  EXPECT_TRUE(engine.log().Contains(LogLevel::Error, "scene '../../etc/passwd' is not in the build's scene list"));
}

TEST_F(SceneManagerTest, ReloadingTheSameSceneMakesFreshObjects) {
  scenes->LoadScene("Level 1");
  Ref<SceneObject> first = engine.FindObject("Soldier");
  scenes->LoadSceneAsync("Level 1");
  Frames(2);
  // The Ref empties once its object is destroyed, which shows that the scene was rebuilt and not
  // kept because its name matched.
  EXPECT_FALSE(first);
  ASSERT_NE(engine.FindObject("Soldier"), nullptr);
  EXPECT_EQ(engine.scenes().size(), 1u);
  EXPECT_EQ(loaded, (std::vector<std::string>{"Level 1 single", "Level 1 single"}));
}

TEST_F(SceneManagerTest, AdditiveLoadJoinsTheOpenScenes) {
  scenes->LoadBootScene();
  scenes->LoadSceneAsync("Level 1", LoadSceneMode::Additive);
  Frames(2);
  EXPECT_EQ(engine.scenes().size(), 2u);
  // An additive load leaves the active scene as it was.
  EXPECT_EQ(engine.activeScene().name(), "Boot");
  EXPECT_NE(engine.FindObject("Game"), nullptr);
  EXPECT_NE(engine.FindObject("Soldier"), nullptr);
}

// Loads a scene at once from its frame call, as code written for a
// synchronous engine does, then keeps using its own object.
struct LoadsNow : Behaviour {
  std::string scene;
  bool accepted = false;
  std::string sawName;
  void Update() override {
    if (scene.empty()) return;
    accepted = SceneManager::Of(engine()).LoadScene(scene);
    scene.clear();
    // Touches its own object after the load call. Had the scene been replaced inside that call,
    // this object would already be destroyed.
    sawName = sceneObject().name;
  }
};

TEST_F(SceneManagerTest, ASynchronousLoadFromACallbackWaitsForTheFrameEnd) {
  scenes->LoadBootScene();
  Ref<SceneObject> window = engine.FindObject("Window");
  for (int i = 0; i < 6; ++i) window->AddComponent<Ticker>();  // more entries in the frame lists
  auto& loader = window->AddComponent<LoadsNow>();
  loader.scene = "Level 1";
  // One frame is enough, as LoadScene called from Update swaps at the end of that same frame. The
  // loader dies with its window there and must not be used afterwards.
  Frame();
  EXPECT_FALSE(window);
  EXPECT_EQ(engine.activeScene().name(), "Level 1");
  EXPECT_EQ(loaded, (std::vector<std::string>{"Boot single", "Level 1 single"}));
  Frames(2);
  EXPECT_EQ(engine.log().Count(LogLevel::Error), 0u);
}

TEST_F(SceneManagerTest, OfTwoLoadsInOneFrameTheLaterWins) {
  scenes->LoadBootScene();
  auto first = scenes->LoadSceneAsync("Level 1");
  auto second = scenes->LoadSceneAsync("Boot");
  Frames(2);
  EXPECT_EQ(loaded, (std::vector<std::string>{"Boot single", "Boot single"}));  // Level 1 was never built
  // A load overtaken by a later one still finishes, as failed, so isDone alone doesn't mean that
  // the scene was loaded.
  EXPECT_TRUE(first->isDone);
  EXPECT_FALSE(first->succeeded);
  EXPECT_TRUE(second->succeeded);
  EXPECT_EQ(engine.activeScene().name(), "Boot");
  EXPECT_EQ(engine.scenes().size(), 1u);
}

}  // namespace
}  // namespace nox::test
