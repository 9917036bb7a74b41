/*
 * Checks that an event call can carry a point written as three numbers. The scene text gives a Gun
 * an event list aimed at a PointTaker, and the test either fires the list and reads the stored
 * points or expects the text to be refused with an error at that list.
 */
#include <gmock/gmock.h>

#include <vector>

#include "engine/assets/AssetFixture.h"

namespace nox::test {
namespace {

// Keeps the points an event list hands it.
struct PointTaker : Behaviour {
  std::vector<Vector3> points;
  bool Call(std::string_view method, const CallArg& arg) override {
    // The call is answered whatever argument comes with it, so one of the wrong type shows up as a
    // missing point.
    if (method != "SetPoint") return false;
    if (const auto* p = std::get_if<Vector3>(&arg)) points.push_back(*p);
    return true;
  }
};

class EventPointArgumentTest : public AssetTest {
 protected:
  EventPointArgumentTest() { engine.components().Register<PointTaker>("PointTaker"); }

  // The argument is pasted in as raw JSON, so a caller can pass an array, an object or something
  // malformed. Target 2 is the id of the component, not of its object.
  std::string Scene(const std::string& arg) {
    return R"({"objects": [
      {"id": 1, "name": "Creature", "components": [{"type": "PointTaker", "id": 2}]},
      {"id": 3, "name": "Zone", "components": [{"type": "Gun", "fields": {"onShot": [
        {"target": 2, "method": "SetPoint", "arg": )" + arg + R"(}]}}]}]})";
  }
};

TEST_F(EventPointArgumentTest, ThreeNumbersReachTheTargetAsAPoint) {
  std::vector<SceneObject*> roots = Build(Scene("[1.5, 0, -4]"));
  ASSERT_EQ(roots.size(), 2u) << testing::PrintToString(Messages());
  roots[1]->GetComponent<Gun>()->onShot.Invoke();
  // The second call shows that the stored argument survives being used.
  roots[1]->GetComponent<Gun>()->onShot.Invoke();
  EXPECT_EQ(roots[0]->GetComponent<PointTaker>()->points, (std::vector<Vector3>{{1.5f, 0, -4}, {1.5f, 0, -4}}));
}

TEST_F(EventPointArgumentTest, OtherArraysAreErrorsNamingThePlace) {
  for (const char* bad : {"[1, 2]", "[1, 2, 3, 4]", "[1, \"a\", 3]", "[]"}) {
    EXPECT_TRUE(Build(Scene(bad)).empty()) << bad;
    // Exactly one error is expected per text. This holds inside the loop because Build empties the
    // error list first.
    EXPECT_THAT(Messages(), testing::ElementsAre(testing::AllOf(testing::HasSubstr("(Gun).onShot"),
                                                                testing::HasSubstr("an array of 3 numbers"))))
        << bad;
  }
  EXPECT_TRUE(Build(Scene("{\"x\": 1}")).empty());
  EXPECT_THAT(Messages(), testing::ElementsAre(testing::HasSubstr("or 3 numbers), got an object")));
}

}  // namespace
}  // namespace nox::test
