/*
 * Checks how key codes stored as component fields are read from scene text and written back. The
 * fixture registers a small component with two single keys and a list of keys. Each test wraps a
 * fields object in a one-object scene, builds it, then looks at the component or at the error
 * messages.
 */
#include <gmock/gmock.h>

#include "engine/assets/AssetFixture.h"
#include "engine/assets/SceneWriter.h"

namespace nox::test {
namespace {

// A component with keys among its design values, as a debug-key binding has.
struct KeyBinding : Behaviour {
  KeyCode leave = KeyCode::Q;
  KeyCode kill = KeyCode::W;
  std::vector<KeyCode> extra;
  void VisitFields(FieldVisitor& v) override {
    v.Field("leave", leave);
    v.Field("kill", kill);
    v.Field("extra", extra);
  }
};

class KeyFieldTest : public AssetTest {
 protected:
  // Must run before the first Build, because the scene text finds the component by this type name.
  KeyFieldTest() { engine.components().Register<KeyBinding>("KeyBinding"); }
  std::string File(const std::string& fields) {
    return R"({"objects": [{"name": "Keys", "components": [{"type": "KeyBinding", "fields": )" + fields + "}]}]}";
  }
};

TEST_F(KeyFieldTest, KeysAreReadByNameOrCodeAndWrittenByName) {
  // Mixes the accepted spellings: the number 293 must come out as F12, and a lower-case "q" as
  // KeyCode::Q.
  std::vector<SceneObject*> roots =
      Build(File(R"({"leave": "Space", "kill": 293, "extra": ["F10", "q", "Alpha3", "F12"]})"));
  ASSERT_EQ(roots.size(), 1u) << testing::PrintToString(Messages());
  auto* keys = roots[0]->GetComponent<KeyBinding>();
  EXPECT_EQ(keys->leave, KeyCode::Space);
  EXPECT_EQ(keys->kill, KeyCode::F12);
  EXPECT_EQ(keys->extra, (std::vector<KeyCode>{KeyCode::F10, KeyCode::Q, KeyCode::Alpha3, KeyCode::F12}));

  // The key that was read as 293 has to appear by name in the written text, and that text must
  // build again.
  std::string text = WriteSceneObjects(engine.components(), {roots[0]});
  EXPECT_NE(text.find(R"("kill": "F12")"), std::string::npos) << text;
  std::vector<SceneObject*> again = Build(text);
  ASSERT_EQ(again.size(), 1u) << testing::PrintToString(Messages());
  auto* copy = again[0]->GetComponent<KeyBinding>();
  EXPECT_EQ(copy->kill, KeyCode::F12);
  EXPECT_EQ(copy->extra, keys->extra);
}

TEST_F(KeyFieldTest, UnknownKeysAreNamedWithTheirPlace) {
  // ElementsAre wants exactly these messages in this order, so one bad field must not end the
  // reading of the others.
  Build(File(R"({"leave": "Hyper", "kill": 999, "extra": [true]})"));
  EXPECT_THAT(Messages(),
              testing::ElementsAre("test.json: /objects/0 (Keys)/components/0 (KeyBinding).leave: unknown key name \"Hyper\"",
                                   "test.json: /objects/0 (Keys)/components/0 (KeyBinding).kill: no key has the code 999",
                                   "test.json: /objects/0 (Keys)/components/0 (KeyBinding).extra[0]: expected a key name or "
                                   "code, got a boolean"));
}

}  // namespace
}  // namespace nox::test
