/*
 * Checks that a keyboard listener runs its actions once for a press of its own key until its count
 * of reactions is used up. Presses come from a scripted source, and a callback added to the
 * actions counts the answers.
 */
#include "engine/core/MissingReferenceError.h"
#include "game/input/KeyboardListener.h"
#include "support/GameTest.h"

namespace nox::test {
namespace {

class KeyboardListenerTest : public GameTest {
 protected:
  KeyboardListenerTest() { engine.input().SetSource(&script); }

  KeyboardListener& Listener(int count) {
    auto& l = Make("Listener").AddComponent<KeyboardListener>();
    DesignValues::Set(l, "keyCode", static_cast<int>(KeyCode::K));
    DesignValues::Set(l, "countReactions", count);
    l.actions.AddListener([this] { ++answered; });
    return l;
  }
  // One press of `key` in each of the next `n` frames, with a frame between.
  void Press(KeyCode key, int n) {
    for (int i = 0; i < n; ++i) {
      script.Key(engine.time().frameCount + 1, key);
      Frames(2);
    }
  }

  ScriptedInput script;
  int answered = 0;
};

TEST_F(KeyboardListenerTest, AnswersTheFirstCountPressesOfItsKeyOnly) {
  struct Case {
    int count;
    int answered;
    int left;
  } cases[] = {{3, 3, 0}, {1, 1, 0}, {0, 0, 0}, {-2, 0, -2}};
  // With a count of 3, four presses give three answers and leave 0; a count of -2 gives none and
  // stays -2.
  for (const Case& k : cases) {
    answered = 0;
    KeyboardListener& l = Listener(k.count);
    Press(KeyCode::J, 2);
    EXPECT_EQ(answered, 0) << "another key";
    Press(KeyCode::K, 4);
    EXPECT_EQ(answered, k.answered) << "count " << k.count;
    EXPECT_EQ(l.countReactions, k.left) << "count " << k.count;
    // Removed so that it can't answer the presses of the next case as well.
    engine.Destroy(l.sceneObject());
    Frame();
  }
}

TEST_F(KeyboardListenerTest, HeldKeyIsOnePress) {
  Listener(3);
  // No release follows, so the key stays down for all ten frames.
  script.KeyDown(engine.time().frameCount + 1, KeyCode::K);
  Frames(10);
  EXPECT_EQ(answered, 1);
}

TEST_F(KeyboardListenerTest, EmptyOrFailingActionsStillUseUpTheirPress) {
  auto& empty = Make("Empty").AddComponent<KeyboardListener>();
  empty.keyCode = KeyCode::K;
  KeyboardListener& failing = Listener(1);
  // Added after the counting callback, so answered still rises before this one throws.
  failing.actions.AddListener([] { throw MissingReferenceError("gone"); });
  Press(KeyCode::K, 2);
  EXPECT_EQ(empty.countReactions, 0);
  EXPECT_EQ(answered, 1) << "the second press ran the actions again";
  EXPECT_EQ(Errors(), 1u);
}

}  // namespace
}  // namespace nox::test
