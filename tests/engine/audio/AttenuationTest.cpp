/*
 * Checks how loud a sound is and to which side it is heard. The first test feeds distances
 * straight to the attenuation formula, the second asks the audio system for the gain and pan of a
 * single source under different settings, and the third plays a looping voice and reads from the
 * sink what each frame changes.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "AudioTest.h"

namespace nox::test {
namespace {

TEST(Attenuation, FullUpToTheNearDistanceThenLinearToSilence) {
  struct Case {
    float distance, min, max, gain;
  };
  // Between the two distances the gain is (max - distance) / (max - min). For 21 that is 19 / 38 =
  // 0.5, and for 30.5 it is 9.5 / 38 = 0.25. When both distances are 5 there is no slope to divide
  // by: 5 is still full and 5.01 silent. A distance that is not a number counts as full gain.
  const Case cases[] = {
      {0, 2, 40, 1},     {2, 2, 40, 1},      {21, 2, 40, 0.5f}, {30.5f, 2, 40, 0.25f},
      {40, 2, 40, 0},    {1000, 2, 40, 0},   {5, 5, 5, 1},      {5.01f, 5, 5, 0},
      {std::numeric_limits<float>::quiet_NaN(), 2, 40, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "distance " << c.distance << " in " << c.min << ".." << c.max);
    EXPECT_NEAR(AudioSystem::Attenuation(c.distance, c.min, c.max), c.gain, 1e-6f);
  }
}

class MixTest : public AudioTest {};

// Gain is the source's volume times the master volume times, for spatial
// sources with a listener, the distance attenuation; mute silences all.
TEST_F(MixTest, GainAndPanFromVolumesMuteAndTheListener) {
  struct Case {
    const char* what;
    float volume, master;
    bool muted, spatial, listener;
    Vector3 at;
    float gain, pan;
  };
  // The distances fit a range of 2 to 40: 11.5 behind gives 28.5 / 38 = 0.75. Pan is 0.6 in size
  // for a sound straight to one side, at 21 as well as at 1, and 0 straight ahead or behind.
  const Case cases[] = {
      {"flat, full", 1, 1, false, false, true, {30, 0, 0}, 1, 0},
      {"flat, halved twice", 0.5f, 0.5f, false, false, true, {0, 0, 0}, 0.25f, 0},
      {"source volume above 1 is clamped", 3, 1, false, false, true, {}, 1, 0},
      {"muted", 1, 1, true, true, true, {0, 0, 1}, 0, 0},
      {"spatial, halfway, right", 1, 1, false, true, true, {21, 0, 0}, 0.5f, 0.6f},
      {"spatial, near, left", 0.8f, 1, false, true, true, {-1, 0, 0}, 0.8f, -0.6f},
      {"spatial, behind", 1, 1, false, true, true, {0, 0, -11.5f}, 0.75f, 0},
      {"spatial, out of range", 1, 1, false, true, true, {0, 0, 50}, 0, 0},
      {"spatial without a listener", 1, 0.5f, false, true, false, {0, 0, 50}, 0.5f, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new engine for each case keeps an earlier listener, volume or mute from reaching the next
    // one.
    Engine fresh;
    InstallAudio(fresh, scratch.path());
    AudioSystem& a = AudioSystem::Of(fresh);
    a.SetVolume(c.master);
    a.SetMuted(c.muted);
    if (c.listener) fresh.CreateObject("Ears").AddComponent<AudioListener>();
    SceneObject& o = fresh.CreateObject("Sound");
    o.transform().SetPosition(c.at);
    AudioSource& s = o.AddComponent<AudioSource>();
    s.volume = c.volume;
    s.spatial = c.spatial;
    // Start values that no case expects, so a MixOf that leaves them unset fails.
    float gain = -1, pan = -1;
    a.MixOf(s, gain, pan);
    EXPECT_NEAR(gain, c.gain, 1e-5f);
    EXPECT_NEAR(pan, c.pan, 1e-5f);
  }
}

// Playing voices follow their sources and the listener every frame; a
// master volume set later applies to them too.
TEST_F(MixTest, PlayingVoicesFollowTheirSourceEveryFrame) {
  AudioListener& ears = Listener({0, 0, 0});
  AudioSource& s = Source(longClip, {2, 0, 0});
  // Looping keeps the voice alive through the frames below.
  s.spatial = true;
  s.loop = true;
  s.Play();
  const int voice = sink().starts().back().voice;
  EXPECT_FLOAT_EQ(sink().Find(voice)->gain, 1.0f);
  s.transform().SetPosition({21, 0, 0});
  Frame();
  EXPECT_NEAR(sink().Find(voice)->gain, 0.5f, 1e-5f);
  // The source at 21 is now 21 to the left of the listener: 0.5 from distance times 0.5 master
  // volume gives 0.25, and the pan turns negative.
  ears.transform().SetPosition({42, 0, 0});
  audio().SetVolume(0.5f);
  Frame();
  EXPECT_NEAR(sink().Find(voice)->gain, 0.25f, 1e-5f);
  EXPECT_NEAR(sink().Find(voice)->pan, -0.6f, 1e-5f);
}

}  // namespace
}  // namespace nox::test
