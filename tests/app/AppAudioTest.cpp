/*
 * Checks the way from the audio options to what the audio system does: parsing, the choice of
 * sink, the gain a started sound gets and the sounds a run's trace lists. RecordedGain is the
 * shared probe. It reads the recording sink through recording(), so the tests assert that this is
 * not null before they call it.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#include "app/AppAudio.h"
#include "app/AppOptions.h"
#include "app/AppRunner.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/RecordingAudioSink.h"
#include "engine/core/Engine.h"
#include "support/Files.h"

namespace nox::app {
namespace {

// Both ends of the range, 0 and 1, are accepted. The "nan" row matters because comparisons with
// NaN are false, so a plain test for below 0 or above 1 would let it through; "0.5x" demands that
// the whole argument is a number.
TEST(AppAudioOptions, VolumeAndMuteFromTheCommandLine) {
  struct Case {
    std::vector<std::string> args;
    bool ok;
    float volume;
    bool mute;
  };
  const Case cases[] = {
      {{}, true, 1.0f, false},
      {{"--volume", "0.25"}, true, 0.25f, false},
      {{"--volume", "0"}, true, 0.0f, false},
      {{"--volume", "1", "--mute"}, true, 1.0f, true},
      {{"--volume", "1.01"}, false, 0, false},
      {{"--volume", "-0.1"}, false, 0, false},
      {{"--volume", "loud"}, false, 0, false},
      {{"--volume", "nan"}, false, 0, false},
      {{"--volume", "0.5x"}, false, 0, false},
  };
  for (const Case& c : cases) {
    std::string joined;
    for (const std::string& a : c.args) joined += a + " ";
    SCOPED_TRACE(joined);
    AppOptions o;
    std::string error;
    ASSERT_EQ(ParseOptions(c.args, o, error), c.ok) << error;
    if (!c.ok) {
      // Builds the message from the second argument, so a failing row has to keep the refused
      // value in that place.
      EXPECT_EQ(error, "bad value for --volume: \"" + c.args[1] + "\" (a number from 0 to 1)");
      continue;
    }
    // Exact comparison works here because 0, 0.25 and 1 have exact float representations.
    EXPECT_EQ(o.volume, c.volume);
    EXPECT_EQ(o.mute, c.mute);
  }
  AppOptions o;
  std::string error;
  EXPECT_FALSE(ParseOptions({"--volume"}, o, error));
  EXPECT_EQ(error, "--volume needs a value");
}

// What a sound started at full volume is recorded at, after the options.
float RecordedGain(Engine& engine) {
  AudioSource& s = engine.CreateObject("Sound").AddComponent<AudioSource>();
  s.clip = std::make_shared<AudioClip>();
  s.clip->samples.assign(100, 0);
  s.Play();
  // The last recorded start is the one made just above, so earlier sounds on the same engine do
  // not matter.
  return AudioSystem::Of(engine).recording()->starts().back().gain;
}

TEST(AppAudio, HeadlessRunsRecordSilentlyAtTheGivenVolume) {
  AppOptions o;
  o.volume = 0.25f;
  Engine engine;
  SetUpAudio(engine, o, false);
  ASSERT_NE(AudioSystem::Of(engine).recording(), nullptr);
  EXPECT_FLOAT_EQ(RecordedGain(engine), 0.25f);

  Engine muted;
  // The volume stays at 0.25 from the first half, so a gain of 0 below shows that muting wins over
  // it.
  o.mute = true;
  SetUpAudio(muted, o, true);  // a muted window opens no device
  ASSERT_NE(AudioSystem::Of(muted).recording(), nullptr);
  EXPECT_FLOAT_EQ(RecordedGain(muted), 0.0f);
  // Silence that was asked for gives no warning, unlike a device that fails to open.
  EXPECT_TRUE(muted.log().entries().empty());
}

// A window without a sound device keeps the silent sink and says so once.
TEST(AppAudio, NoSoundDeviceLeavesTheSilentSinkWithOneWarning) {
  const char* before = std::getenv("SDL_AUDIODRIVER");
  // The value is copied because setenv may invalidate the pointer that getenv returned.
  const std::string saved = before ? before : "";
  // SDL chooses its audio driver by this variable, so an unknown name makes opening a device fail
  // even on a machine that has one.
  setenv("SDL_AUDIODRIVER", "nox-no-such-driver", 1);
  Engine engine;
  SetUpAudio(engine, AppOptions{}, true);
  // Restored before the assertions, since a failing ASSERT leaves the test at once and later tests
  // would inherit the bad driver.
  if (before) setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
  else unsetenv("SDL_AUDIODRIVER");

  ASSERT_NE(AudioSystem::Of(engine).recording(), nullptr);
  ASSERT_EQ(engine.log().entries().size(), 1u);
  EXPECT_EQ(engine.log().entries()[0].level, LogLevel::Warning);
  EXPECT_NE(engine.log().entries()[0].message.find("the game plays without sound"), std::string::npos);
  engine.RunFrames(3, 1.0f / 60.0f);
  EXPECT_FLOAT_EQ(RecordedGain(engine), 1.0f);
}

// A headless run of the level hears the clock's tick once the pulse starts
// at half the clock, and writes it into the trace.
TEST(AppAudio, TheTraceOfAHeadlessRunListsTheSoundsStarted) {
  test::ScratchDir scratch{"app-audio"};
  AppOptions o;
  std::string error;
  const std::string trace = (scratch.path() / "t.jsonl").string();
  ASSERT_TRUE(ParseOptions({"--headless", "--scene", "Level 1", "--seconds", "3", "--trace", trace, "--data-dir",
                            (scratch.path() / "data").string()},
                           o, error))
      << error;
  std::ostringstream out, err;
  AppRunner runner(o, out, err);
  ASSERT_EQ(runner.Run(), 0) << err.str();
  const std::string lines = test::ReadFile(trace);
  EXPECT_NE(lines.find("\"sounds\":[\"audio/tick.wav\"]"), std::string::npos);
  // Frames that start no sound leave the key out instead of writing an empty list.
  EXPECT_EQ(lines.find("\"sounds\":[]"), std::string::npos);
}

}  // namespace
}  // namespace nox::app
