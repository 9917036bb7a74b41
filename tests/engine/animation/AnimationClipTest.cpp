#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "engine/animation/AnimationClip.h"

namespace nox {
namespace {

// Keys with a repeated time (a jump) and uneven spans.
std::vector<RotationKey> Rotations() {
  return {{0.1f, Quaternion::Euler(0, 0, 0)},   {0.3f, Quaternion::Euler(0, 40, 0)},
          {0.3f, Quaternion::Euler(0, 90, 10)}, {0.35f, Quaternion::Euler(20, 90, 10)},
          {0.8f, Quaternion::Euler(20, 0, 0)},  {1.0f, Quaternion::Euler(0, 0, 0)}};
}

std::vector<Vector3Key> Positions() {
  return {{0.1f, {0, 0, 0}}, {0.3f, {1, 0, 0}}, {0.3f, {1, 2, 0}}, {0.35f, {1, 2, 3}}, {1.0f, {-1, 0, 0}}};
}

// A sampler that keeps where it found the last keys must give exactly what a
// search from scratch gives, whichever way and however far the time moves.
TEST(AnimationClipTest, SamplingFromTheLastKeysGivesTheSearchedBits) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const std::vector<float> times = {
      0.0f,  0.1f,  0.15f, 0.2f,  0.3f,   0.3f, 0.32f, 0.35f, 0.5f, 0.79f, 0.8f, 1.0f, 1.5f,  // forward, through exact key times
      0.05f, 0.12f, 0.9f,  0.31f, 0.11f,                                                     // wrapped and jumping
      -1.0f, nan,   0.34f, 2.0f,  0.2f};                                                     // outside the keys, not a number
  const std::vector<RotationKey> rotations = Rotations();
  const std::vector<Vector3Key> positions = Positions();
  uint32_t rotationHint = 0, positionHint = 0;
  for (float t : times) {
    const Quaternion want = AnimationClip::Sample(rotations, t);
    const Quaternion got = AnimationClip::Sample(rotations, t, rotationHint);
    EXPECT_EQ(std::memcmp(&want, &got, sizeof want), 0) << "rotation at " << t;
    const Vector3 wantP = AnimationClip::Sample(positions, t);
    const Vector3 gotP = AnimationClip::Sample(positions, t, positionHint);
    EXPECT_EQ(std::memcmp(&wantP, &gotP, sizeof wantP), 0) << "position at " << t;
  }
}

// A curve samples through the slerps prepared for its keys: the bits of
// sampling the keys themselves at every time, on either side of the sphere
// (a pair whose dot product is negative), for nearly parallel keys, and
// after keys were changed, added or removed since the slerps were prepared.
TEST(AnimationClipTest, PreparedCurveSamplesTheKeysBits) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const std::vector<float> times = {0.0f, 0.1f, 0.2f, 0.3f, 0.33f, 0.35f, 0.5f, 0.79f, 0.8f, 0.9f, 1.0f, 1.2f, 0.05f, -1.0f, nan};
  std::vector<RotationKey> keys = Rotations();
  const Quaternion flipped = Quaternion::Euler(20, 0, 0);
  keys[5].value = {-flipped.x, -flipped.y, -flipped.z, -flipped.w};  // the far side of the sphere from the key before
  keys.insert(keys.begin() + 1, {0.2f, Quaternion::Euler(0, 0.01f, 0)});  // nearly parallel to the first

  using Edit = void (*)(BoneCurve&);
  const std::pair<const char*, Edit> edits[] = {
      {"as prepared", [](BoneCurve&) {}},
      {"a key changed", [](BoneCurve& c) { c.rotation[3].value = Quaternion::Euler(5, 60, 0); }},
      {"a key added", [](BoneCurve& c) { c.rotation.insert(c.rotation.begin() + 2, {0.25f, Quaternion::Euler(0, 70, 0)}); }},
      {"a key removed", [](BoneCurve& c) { c.rotation.erase(c.rotation.begin() + 1); }},
      {"keys added at the end", [](BoneCurve& c) { c.rotation.push_back({1.1f, Quaternion::Euler(0, 180, 0)}); }},
  };
  for (const auto& [name, edit] : edits) {
    AnimationClip clip;
    clip.curves.push_back({"Bone", {}, keys, {}});
    clip.PrepareSampling();
    BoneCurve& c = clip.curves[0];
    edit(c);
    uint32_t hint = 0;
    for (float t : times) {
      const Quaternion want = AnimationClip::Sample(c.rotation, t);
      const Quaternion got = AnimationClip::SampleRotation(c, t);
      const Quaternion hinted = AnimationClip::SampleRotation(c, t, hint);
      EXPECT_EQ(std::memcmp(&want, &got, sizeof want), 0) << name << ", at " << t;
      EXPECT_EQ(std::memcmp(&want, &hinted, sizeof want), 0) << name << ", at " << t << " from the last keys";
    }
  }
}

// A hint left over from a longer channel (the keys were replaced) is only a
// place to start from.
TEST(AnimationClipTest, HintPastTheKeysIsIgnored) {
  const std::vector<Vector3Key> one = {{0.5f, {4, 5, 6}}};
  for (uint32_t stale : {0u, 1u, 2u, 7u, 0xffffffffu}) {
    uint32_t hint = stale;
    for (float t : {0.0f, 0.5f, 0.9f}) {
      const Vector3 got = AnimationClip::Sample(one, t, hint);
      EXPECT_EQ(got.x, 4.0f) << "hint " << stale << " at " << t;
      EXPECT_LE(hint, 1u);
    }
  }
}

}  // namespace
}  // namespace nox
