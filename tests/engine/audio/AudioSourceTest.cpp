#include <gtest/gtest.h>

#include <fstream>

#include "AudioTest.h"
#include "engine/assets/Template.h"
#include "engine/audio/AudioTrace.h"
#include "engine/replay/TraceRecord.h"

namespace nox::test {
namespace {

class AudioSourceTest : public AudioTest {
 protected:
  void WriteFile(const std::string& path, const std::string& bytes) {
    std::filesystem::create_directories((scratch.path() / path).parent_path());
    std::ofstream(scratch.path() / path, std::ios::binary) << bytes;
  }
  int Count(const std::string& path) { return sink().CountOf(path); }
};

// A copy of a template that carries a source playing on awake is heard once
// as it appears, at its own position, and not again in later frames.
TEST_F(AudioSourceTest, ATemplateCopyPlaysItsSoundOnceWhenItAppears) {
  WriteFile("audio/zap.wav", WavBytes(22050, 1, 16, std::vector<int>(2205, 1200)));
  WriteFile("templates/Zap.json", R"({"objects": [{"id": 1, "name": "Zap", "components": [
      {"type": "AudioSource", "fields": {"clip": "audio/zap.wav", "spatial": true}}]}]})");
  auto zap = AssetDatabase::Of(engine).LoadOrThrow<Template>("templates/Zap.json");
  Listener({0, 0, 0});
  SceneObject& copy = zap->Instantiate(engine, {10, 0, 0}, Quaternion::identity());
  ASSERT_EQ(Count("audio/zap.wav"), 1);
  const auto& played = sink().starts().back();
  EXPECT_NEAR(played.gain, AudioSystem::Attenuation(10.0f, 2.0f, 40.0f), 1e-5f);
  EXPECT_GT(played.pan, 0.0f);  // to the listener's right
  EXPECT_TRUE(copy.GetComponent<AudioSource>()->isPlaying());
  Frames(30);
  EXPECT_EQ(Count("audio/zap.wav"), 1);
  EXPECT_FALSE(copy.GetComponent<AudioSource>()->isPlaying());  // 0.1 s long
  // A second copy is a second sound.
  zap->Instantiate(engine);
  EXPECT_EQ(Count("audio/zap.wav"), 2);
  for (const LogEntry& e : engine.log().entries()) ADD_FAILURE() << e.message;
}

TEST_F(AudioSourceTest, PlayAndStopByNamePickTheSourceOfTheNamedClip) {
  SceneObject& body = Make("Body");
  AudioSource& a = Source(body, shot);
  AudioSource& b = Source(body, longClip);
  struct Case {
    const char* method;
    CallArg arg;
    bool answered;
    int shots, longs;
  };
  const Case cases[] = {
      {"Play", std::string("audio/shot.wav"), true, 1, 0},
      {"Play", std::string("audio/long.wav"), true, 1, 1},
      {"Play", std::string("audio/none.wav"), false, 1, 1},
      {"Play", CallArg{}, true, 2, 2},  // no argument: every source
      {"Pause", CallArg{}, false, 2, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.method) + " " + (std::holds_alternative<std::string>(c.arg) ? std::get<std::string>(c.arg) : ""));
    const bool answered = a.Call(c.method, c.arg) | b.Call(c.method, c.arg);
    EXPECT_EQ(answered, c.answered);
    EXPECT_EQ(Count("audio/shot.wav"), c.shots);
    EXPECT_EQ(Count("audio/long.wav"), c.longs);
  }
  EXPECT_TRUE(b.Call("Stop", std::string("audio/long.wav")));
  EXPECT_FALSE(a.Call("Stop", std::string("audio/long.wav")));
  EXPECT_FALSE(b.isPlaying());
  EXPECT_TRUE(a.isPlaying());
}

// Switching a source off ends its loop at once; a one-shot sound outlives
// its source (a bolt removed on impact still finishes its shot).
TEST_F(AudioSourceTest, LoopsEndWithTheirSourceOneShotsPlayToTheirEnd) {
  AudioSource& hum = Source(shot);
  hum.loop = true;
  AudioSource& bang = Source(longClip);
  hum.Play();
  bang.Play();
  const int humVoice = sink().starts()[0].voice;
  EXPECT_EQ(audio().playingCount(), 2);

  hum.sceneObject().SetActive(false);
  engine.Destroy(bang.sceneObject());
  Frame();
  EXPECT_EQ(sink().stopped(), std::vector<int>{humVoice});
  EXPECT_EQ(audio().playingCount(), 1);
  Frames(60);  // past the one-shot's 0.9 s
  EXPECT_EQ(audio().playingCount(), 0);
  EXPECT_EQ(sink().stopped().size(), 1u);

  // Switched off, a source does not start; enabled again, it plays on awake.
  hum.playOnAwake = true;
  hum.Play();
  EXPECT_EQ(sink().starts().size(), 2u);
  hum.sceneObject().SetActive(true);
  EXPECT_EQ(sink().starts().size(), 3u);
  EXPECT_TRUE(hum.isPlaying());
}

// Silent while paused: by the engine (the application in the background)
// or by a hold; voices resume where they were.
TEST_F(AudioSourceTest, PausedStartsNothingAndHoldsTheSink) {
  AudioSource& s = Source(longClip);
  s.Play();
  engine.input().SetApplicationFocused(false);
  Frames(3);
  ASSERT_TRUE(engine.paused());
  EXPECT_TRUE(audio().paused());
  EXPECT_TRUE(sink().paused());
  s.Play();
  EXPECT_EQ(sink().starts().size(), 1u);
  EXPECT_TRUE(s.isPlaying()) << "held, not ended";
  engine.input().SetApplicationFocused(true);
  Frame();
  EXPECT_FALSE(sink().paused());
  s.Play();
  EXPECT_EQ(sink().starts().size(), 2u);

  audio().SetPaused(true);
  Frame();
  EXPECT_TRUE(sink().paused()) << "a hold outlasts the frame start";
  s.Play();
  EXPECT_EQ(sink().starts().size(), 2u);
  audio().SetPaused(false);
  EXPECT_FALSE(sink().paused());
}

// A full voice table gives the newest sound the place of the one-shot voice
// nearest its end; loops keep theirs.
TEST_F(AudioSourceTest, AFullVoiceTableReplacesTheOneShotNearestItsEnd) {
  AudioSource& loop = Source(longClip);
  loop.loop = true;
  loop.Play();
  AudioSource& first = Source(shot);
  first.Play();
  Frames(3);
  for (int i = 2; i < AudioSystem::kMaxVoices; ++i) Source(longClip).Play();
  ASSERT_EQ(audio().playingCount(), AudioSystem::kMaxVoices);
  Source(shot).Play();
  EXPECT_EQ(audio().playingCount(), AudioSystem::kMaxVoices);
  EXPECT_FALSE(first.isPlaying());
  EXPECT_TRUE(loop.isPlaying());
  EXPECT_EQ(sink().stopped(), std::vector<int>{sink().starts()[1].voice});
}

TEST_F(AudioSourceTest, TheTraceListsTheFramesSoundsOnlyWhenThereAreAny) {
  AudioTrace trace;
  TraceRecord record;
  auto line = [&] {
    record.Begin();
    trace.AddTraceFields(engine, record);
    return record.End();
  };
  AudioSource& s = Source(shot);
  Frame();
  EXPECT_EQ(line(), "{}");
  s.Play();
  Source(longClip).Play();
  EXPECT_EQ(line(), R"({"sounds":["audio/shot.wav","audio/long.wav"]})");
  Frame();
  EXPECT_EQ(line(), "{}");
}

}  // namespace
}  // namespace nox::test
