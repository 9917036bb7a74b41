/*
 * Checks the basic frame loop: three frames give an enabled behaviour exactly three Update calls.
 */
#include "support/EngineTest.h"

namespace nox::test {
namespace {

struct Counter : Behaviour {
  int updates = 0;
  void Update() override { ++updates; }
};

TEST_F(EngineTest, UpdatesEnabledBehaviours) {
  auto& c = Make("a").AddComponent<Counter>();
  Frames(3);
  EXPECT_EQ(c.updates, 3);
}

}  // namespace
}  // namespace nox::test
