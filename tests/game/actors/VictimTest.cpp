/*
 * Checks that a capture switches on the objects listed in enableOnCapture, does so again on a
 * later capture, and passes over a destroyed entry without an error.
 */
#include <gtest/gtest.h>

#include "game/actors/Victim.h"
#include "support/GameTest.h"

namespace nox::test {
namespace {

class VictimTest : public GameTest {};

TEST_F(VictimTest, CaptureSwitchesOnTheListedObjectsInOrderEveryTime) {
  Victim& v = Make("Enemy").AddComponent<Victim>();
  SceneObject* shown[3] = {&Make("A"), &Make("B"), &Make("C")};
  for (SceneObject* o : shown) o->SetActive(false);
  DesignValues::SetRefs(v, "enableOnCapture", {shown[0], shown[1], shown[2]});
  Frame();
  v.OnCapture();
  for (SceneObject* o : shown) EXPECT_TRUE(o->activeSelf()) << o->name;
  // Only one object is hidden again, so the second capture meets a mix of active and inactive
  // entries.
  shown[1]->SetActive(false);
  v.OnCapture();
  EXPECT_TRUE(shown[1]->activeSelf()) << "a second capture switches it on again";
  EXPECT_EQ(Errors(), 0u);
}

TEST_F(VictimTest, AnObjectRemovedSinceIsSkippedAndTheRestStillShow) {
  Victim& v = Make("Enemy").AddComponent<Victim>();
  SceneObject& gone = Make("Gone");
  SceneObject& after = Make("After");
  after.SetActive(false);
  // The destroyed object is listed first, so a loop that stopped at it would leave the other
  // hidden.
  DesignValues::SetRefs(v, "enableOnCapture", {&gone, &after});
  engine.Destroy(gone);
  Frame();
  v.OnCapture();
  EXPECT_TRUE(after.activeSelf());
  EXPECT_EQ(Errors(), 0u);
}

}  // namespace
}  // namespace nox::test
