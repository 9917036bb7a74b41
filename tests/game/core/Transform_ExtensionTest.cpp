/*
 * Checks turning toward a point about the vertical axis, distance on the ground plane, and the
 * search for the nearest entry. Heights are varied throughout so that a helper that counted them
 * would give another answer. The two search tests share one table and one object builder, and
 * differ in whether they pass transforms or components. Both collect their references first and
 * then run a frame, so that the destroyed entries are empty when the search starts.
 */
#include <cmath>
#include <string>
#include <vector>

#include "game/combat/HealthController.h"
#include "game/core/Transform_Extension.h"
#include "support/GameTest.h"

namespace nox::test {
namespace {

// Same rotation, q and -q alike.
bool Same(Quaternion a, Quaternion b) { return std::fabs(Quaternion::Dot(a, b)) > 0.99999f; }

class TransformExtensionTest : public GameTest {
 protected:
  Transform& At(Vector3 p, std::string name = "object") {
    Transform& t = Make(std::move(name)).transform();
    t.SetPosition(p);
    return t;
  }
};

TEST_F(TransformExtensionTest, LookXZTurnsAboutTheVerticalOnly) {
  struct Case {
    Vector3 euler;   // the transform's start, at the origin
    Vector3 target;
    Vector3 want;    // Euler angles after the turn
  };
  const Case cases[] = {
      {{0, 0, 0}, {5, 0, 0}, {0, 90, 0}},          // to the right
      {{0, 0, 0}, {-5, 3, 0}, {0, 270, 0}},        // to the left, higher up
      {{0, 0, 0}, {0, -2, -5}, {0, 180, 0}},       // behind, lower down
      {{0, 30, 0}, {0, 0, 4}, {0, 0, 0}},          // back to +z
      {{20, 0, 0}, {3, 0, 3}, {20, 45, 0}},        // pitched: the X angle stays
      {{0, 0, 0}, {0, 7, 0}, {0, 0, 0}},           // straight above: unchanged
      {{0, 0, 0}, {0, 0, 6}, {0, 0, 0}},           // already facing it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "from " << c.euler << " toward " << c.target);
    Transform& t = At({0, 0, 0});
    t.SetEulerAngles(c.euler);
    const Quaternion before = t.rotation();
    Transform_Extension::LookXZ(t, c.target);
    EXPECT_PRED2(Same, t.rotation(), Quaternion::Euler(c.want));
    // Two rows want their starting angles back: a target straight above and one already faced.
    // There the rotation must be exactly the old one, not merely close to it.
    if (c.want == c.euler) {
      EXPECT_EQ(t.rotation(), before);
    }
  }
}

TEST_F(TransformExtensionTest, TransformFormsUseTheTargetsWorldPosition) {
  Transform& parent = At({10, 0, 0}, "parent");
  Transform& target = Make("target", &parent).transform();
  target.SetLocalPosition({0, 0, -10});  // world (10, 0, -10)
  Transform& t = At({0, 5, 0});
  Transform_Extension::LookXZ(t, target);
  // The offset on the ground is (10, -10) in x and z, which is a heading of 135 degrees; the 5 of
  // height plays no part.
  EXPECT_PRED2(Same, t.rotation(), Quaternion::Euler(0, 135, 0));
  // This turns the transform back to face +z, so the last check cannot pass on the rotation left
  // by the first call.
  Transform_Extension::Rotate_LookTargetXZ(t, Vector3{0, 0, 1});
  EXPECT_PRED2(Same, t.rotation(), Quaternion::identity());
  Transform_Extension::Rotate_LookTargetXZ(t, target);
  EXPECT_PRED2(Same, t.rotation(), Quaternion::Euler(0, 135, 0));
}

TEST_F(TransformExtensionTest, DistanceXZIgnoresHeight) {
  // The offsets are 3 in x and 4 in z, giving 5, although the heights are 103 apart.
  EXPECT_FLOAT_EQ(Transform_Extension::DistanceXZ(Vector3{1, 100, 1}, Vector3{4, -3, 5}), 5);
  EXPECT_FLOAT_EQ(Transform_Extension::DistanceXZ(At({0, 9, 0}), {3, 0, 4}), 5);
}

// Entries at these horizontal distances from the origin, or missing (a
// negative distance: an entry whose object was destroyed).
class NearestTest : public TransformExtensionTest {
 protected:
  struct Case {
    std::vector<float> distances;
    int want;  // index of the chosen entry, -1 for empty
  };
  // The first entry, when present, is the starting choice at any distance, so {500} gives 0. When
  // it is missing, a later one must be nearer than 100: 99.5 is chosen, 100 is not. A tie keeps
  // the earlier index.
  static std::vector<Case> Cases() {
    return {
        {{}, -1},           {{-1, 150}, -1},      {{-1, 50}, 1},        {{150, 50}, 1},
        {{150, -1}, 0},     {{30, 30}, 0},        {{-1, 100}, -1},      {{-1, 99.5f}, 1},
        {{40, -1, 20, 30}, 2},                    {{-1, -1}, -1},       {{500}, 0},
    };
  }
  // Objects at the distances along +x at varying heights, those with a
  // negative distance destroyed.
  std::vector<SceneObject*> Objects(const std::vector<float>& distances) {
    std::vector<SceneObject*> out;
    for (size_t i = 0; i < distances.size(); ++i) {
      SceneObject& o = Make("entry" + std::to_string(i));
      // Each entry stands 50 higher than the one before. At index 1 a distance of 99.5 would
      // exceed 100 if height counted, and the row would fail.
      o.transform().SetPosition({distances[i], static_cast<float>(i) * 50, 0});
      o.AddComponent<HealthController>();
      // Destruction waits for the next frame, so the returned pointer can still be used to take
      // references until then.
      if (distances[i] < 0) engine.Destroy(o);
      out.push_back(&o);
    }
    return out;
  }
};

TEST_F(NearestTest, ListOfTransformsSkipsMissingEntriesAndKeepsTheEarlierOnATie) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(testing::Message() << "case of " << c.distances.size() << " entries, want " << c.want);
    std::vector<SceneObject*> objects = Objects(c.distances);
    std::vector<Ref<Transform>> list;
    for (SceneObject* o : objects) list.emplace_back(&o->transform());
    Frame();  // the destroyed ones go
    const Ref<Transform> got = Transform_Extension::NearestTransformXZ({0, -7, 0}, list);
    if (c.want < 0) {
      EXPECT_FALSE(got);
    } else {
      EXPECT_EQ(got, list[static_cast<size_t>(c.want)]);
    }
  }
}

TEST_F(NearestTest, ComponentsGiveTheTransformOfTheNearest) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(testing::Message() << "case of " << c.distances.size() << " entries, want " << c.want);
    std::vector<SceneObject*> objects = Objects(c.distances);
    std::vector<Ref<HealthController>> scripts;
    std::vector<Transform*> transforms;
    for (SceneObject* o : objects) {
      // The component is fetched before the frame, while entries marked for destruction still have
      // it.
      scripts.emplace_back(o->GetComponent<HealthController>());
      transforms.push_back(&o->transform());
    }
    Frame();
    const Ref<Transform> got = Transform_Extension::NearestTransformXZ({0, 3, 0}, scripts);
    if (c.want < 0) {
      EXPECT_FALSE(got);
    } else {
      // Plain pointers serve here for comparison only, and a wanted index always names an entry
      // that was not destroyed.
      EXPECT_EQ(got.get(), transforms[static_cast<size_t>(c.want)]);
    }
  }
}

}  // namespace
}  // namespace nox::test
