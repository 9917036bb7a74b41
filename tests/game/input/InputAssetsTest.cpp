/*
 * Loads small scenes from JSON text to check that input components and the path drawer can be
 * wired up by data alone. The text is parsed into a tree with its errors collected, and the tree
 * is instantiated into the engine. One test then plays a scripted key press through the listener's
 * action to the path drawer and its line; the other expects loading to fail with an error naming
 * the empty field.
 */
#include <string>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/navigation/NavigationComponents.h"
#include "engine/navigation/NavigationSystem.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/RenderComponents.h"
#include "game/input/KeyboardListener.h"
#include "support/GameTest.h"

namespace nox::test {
namespace {

// The input components and the path drawer as a level file gives them.
class InputAssetsTest : public GameTest {
 protected:
  InputAssetsTest() {
    // The scenes come from strings, so the data folder need not exist; the component types are
    // registered here, before a text is parsed.
    AssetDatabase::Install(engine, "/nonexistent");
    RegisterNavigationComponents(engine.components());
    RegisterRenderComponents(engine.components());
    engine.input().SetSource(&script);
  }
  std::vector<SceneObject*> Load(const std::string& text, AssetErrors& errors) {
    auto tree = AssetDatabase::Of(engine).ParseTreeText(text, "scenes/Test.json", false, errors);
    return tree ? tree->Instantiate(engine) : std::vector<SceneObject*>{};
  }
  ScriptedInput script;
};

TEST_F(InputAssetsTest, KeyListenerDrawsAPathToAPointWrittenInTheFile) {
  NavMeshGeometry g;
  g.AddGround({0, 0, 0}, {20, 20});
  ASSERT_TRUE(NavigationSystem::Of(engine).Build(g).ok());
  AssetErrors errors;
  auto roots = Load(R"({"objects": [
    {"id": 1, "name": "Walker", "position": [-5, 0, 0], "components": [{"type": "NavMeshAgent", "id": 2}]},
    {"id": 3, "name": "Path", "position": [0, 0.2, 0], "components": [
      {"type": "LineRenderer", "id": 4},
      {"type": "PathDrawer", "id": 5, "fields": {"agent": 2, "lineRenderer": 4}}]},
    {"id": 6, "name": "Keys", "components": [{"type": "KeyboardListener", "fields": {
      "keyCode": 80, "countReactions": 2,
      "actions": [{"target": 5, "method": "SetPoint", "arg": [5, 0, 3]}]}}]}
  ]})", errors);
  ASSERT_EQ(roots.size(), 3u) << JoinErrors(errors);
  auto& line = *roots[1]->GetComponent<LineRenderer>();
  EXPECT_EQ(roots[2]->GetComponent<KeyboardListener>()->keyCode, KeyCode::P);
  Frame();
  script.Key(engine.time().frameCount + 1, KeyCode::P);
  Frame();
  ASSERT_EQ(line.positionCount(), 2);
  EXPECT_NEAR(line.GetPosition(0).x, -5.0f, 1e-3f);
  // The end is drawn at 0.2, the height of the Path object, though the point was given at 0.
  EXPECT_EQ(line.GetPosition(1), Vector3(5, 0.2f, 3));
}

TEST_F(InputAssetsTest, EmptyRequiredReferencesAreNamedAtLoad) {
  struct Case {
    const char* component;
    const char* field;
  };
  for (Case c : {Case{"UI_JoystickTeleportPanel", "Joystick"}, Case{"UI_JoystickTeleportPanel", "joystickController"},
                 Case{"PathDrawer", "agent"}, Case{"PathDrawer", "lineRenderer"}}) {
    SCOPED_TRACE(std::string(c.component) + "." + c.field);
    AssetErrors errors;
    EXPECT_TRUE(Load(std::string(R"({"objects": [{"name": "A", "components": [{"type": ")") + c.component + R"("}]}]})",
                     errors)
                    .empty());
    bool named = false;
    // A component with two empty references may report both, so the list is searched for the
    // expected pair.
    for (const AssetError& e : errors) named = named || (e.component == c.component && e.field == c.field);
    EXPECT_TRUE(named) << JoinErrors(errors);
  }
}

}  // namespace
}  // namespace nox::test
