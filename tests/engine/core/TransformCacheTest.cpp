// The cached world values against the same values computed afresh from the
// local values, under random sequences of every kind of transform change,
// with reads in between that leave parts of the tree current and parts stale.
#include <algorithm>
#include <cstring>
#include <random>

#include "support/EngineTest.h"
#include "support/UncachedWorldPose.h"

namespace nox::test {
namespace {

class TransformCacheTest : public EngineTest {
 protected:
  std::mt19937 rng{1};

  float Uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); }
  int Index(size_t n) { return std::uniform_int_distribution<int>(0, static_cast<int>(n) - 1)(rng); }
  Vector3 Point() { return {Uniform(-10, 10), Uniform(-10, 10), Uniform(-10, 10)}; }
  Vector3 Scale() { return {Uniform(0.25f, 3), Uniform(0.25f, 3), Uniform(0.25f, 3)}; }
  Quaternion Turn() { return Quaternion::Euler(Uniform(-180, 180), Uniform(-180, 180), Uniform(-180, 180)); }

  std::vector<Ref<Transform>> pool;

  void Grow(int count) {
    for (int i = 0; i < count; ++i) {
      Transform* parent = pool.empty() || Index(3) == 0 ? nullptr : pool[Index(pool.size())].get();
      SceneObject& o = Make("n" + std::to_string(pool.size()), parent);
      o.transform().SetLocalPosition(Point());
      o.transform().SetLocalRotation(Turn());
      o.transform().SetLocalScale(Scale());
      pool.emplace_back(&o.transform());
    }
  }

  Transform* Pick() {
    std::erase_if(pool, [](const Ref<Transform>& r) { return !r; });
    return pool.empty() ? nullptr : pool[Index(pool.size())].get();
  }

  // One change of a random kind to a random transform; returns its name.
  std::string Change(Transform& t) {
    switch (Index(15)) {
      case 0: t.SetLocalPosition(Point()); return "SetLocalPosition";
      case 1: t.SetLocalRotation(Turn()); return "SetLocalRotation";
      case 2: t.SetLocalScale(Scale()); return "SetLocalScale";
      case 3: t.SetLocalEulerAngles(Point() * 10.0f); return "SetLocalEulerAngles";
      case 4: t.SetPosition(Point()); return "SetPosition";
      case 5: t.SetRotation(Turn()); return "SetRotation";
      case 6: t.SetPositionAndRotation(Point(), Turn()); return "SetPositionAndRotation";
      case 7: t.LookAt(Point()); return "LookAt";
      case 8: t.Rotate(Point() * 5.0f); return "Rotate";
      case 9: t.Translate(Point()); return "Translate";
      case 10: t.SetForward(Point()); return "SetForward";
      case 11: t.SetParent(Index(4) == 0 ? nullptr : Pick(), true); return "SetParent keeping the world pose";
      case 12: t.SetParent(Index(4) == 0 ? nullptr : Pick(), false); return "SetParent keeping the local values";
      case 13: engine.DestroyImmediate(t.sceneObject()); return "DestroyImmediate";
      default: Grow(1); return "a new object";
    }
  }
};

TEST_F(TransformCacheTest, CachedWorldValuesEqualTheUncachedOnesUnderRandomChanges) {
  Grow(30);
  for (int step = 0; step < 4000; ++step) {
    Transform* t = Pick();
    if (!t) {
      Grow(5);
      continue;
    }
    std::string change = Change(*t);
    // Read a few transforms, so later changes meet a mix of current and stale caches.
    for (int r = 0; r < 3; ++r) {
      Transform* read = Pick();
      if (!read) break;
      ASSERT_EQ(WorldPoseMismatch(*read), "") << "after " << change << " at step " << step << ", "
                                              << read->sceneObject().name;
    }
    if (step % 100 != 99) continue;
    for (const Ref<Transform>& each : pool) {
      if (!each) continue;
      ASSERT_EQ(WorldPoseMismatch(*each), "") << "full check at step " << step;
    }
  }
}

// A reader may keep what it derived from a transform's world values while
// the world stamp stays: under random changes, a stamp read again equals the
// one noted only where the world values are still bit for bit the noted
// ones, and no two transforms ever show the same stamp.
TEST_F(TransformCacheTest, AnUnchangedWorldStampMeansUnchangedWorldValues) {
  struct Noted {
    Ref<Transform> transform;
    uint64_t stamp;
    Matrix4x4 matrix;
    Quaternion rotation;
  };
  auto note = [](Transform& t) { return Noted{Ref<Transform>(&t), t.worldStamp(), t.localToWorldMatrix(), t.rotation()}; };
  Grow(30);
  std::vector<Noted> noted;
  size_t kept = 0, changed = 0;
  for (int step = 0; step < 2000; ++step) {
    Transform* t = Pick();
    if (!t) {
      Grow(5);
      continue;
    }
    if (step % 50 == 0) {
      noted.clear();
      for (const Ref<Transform>& each : pool)
        if (each) noted.push_back(note(*each));
    }
    const std::string change = Change(*t);
    std::vector<uint64_t> seen;
    for (const Noted& n : noted) {
      Transform* now = n.transform.get();
      if (!now) continue;
      const uint64_t stamp = now->worldStamp();
      seen.push_back(stamp);
      if (stamp != n.stamp) {
        ++changed;
        continue;
      }
      ++kept;
      const Matrix4x4 m = now->localToWorldMatrix();
      const Quaternion q = now->rotation();
      ASSERT_EQ(std::memcmp(&m, &n.matrix, sizeof m), 0) << "after " << change << " at step " << step;
      ASSERT_EQ(std::memcmp(&q, &n.rotation, sizeof q), 0) << "after " << change << " at step " << step;
    }
    std::sort(seen.begin(), seen.end());
    ASSERT_EQ(std::adjacent_find(seen.begin(), seen.end()), seen.end()) << "two transforms share a stamp";
  }
  EXPECT_GT(kept, 0u);
  EXPECT_GT(changed, 0u);
}

// World matrices are inverted by the affine inverse; it must agree with the
// general one on products of TRS matrices, skewed ones included.
TEST_F(TransformCacheTest, AffineInverseAgreesWithTheGeneralInverse) {
  for (int i = 0; i < 200; ++i) {
    Matrix4x4 m = Matrix4x4::TRS(Point(), Turn(), Scale()) * Matrix4x4::TRS(Point(), Turn(), Scale());
    Matrix4x4 a = m.inverseAffine(), g = m.inverse();
    for (int k = 0; k < 16; ++k) ASSERT_NEAR(a.m[k], g.m[k], 1e-4f * (1.0f + std::abs(g.m[k]))) << "element " << k;
  }
  Matrix4x4 flat = Matrix4x4::TRS({1, 2, 3}, Turn(), {1, 0, 1});
  for (float v : flat.inverseAffine().m) EXPECT_EQ(v, 0.0f);
}

}  // namespace
}  // namespace nox::test
