/*
 * Records the input of a small simulated run, plays it back in fresh engines and compares the
 * trace lines of the runs. RecordingInput sits between a script and the engine and fills an
 * InputRecordFile; ReplayInput later feeds that file to another engine. RunWalker is the path the
 * runs share, so two traces can differ through seed, frame times or input alone. The remaining
 * tests pin down the recording's text form, its error messages and the JSON that TraceRecord and
 * TraceWriter build.
 */
#include <filesystem>
#include <functional>

#include "engine/core/Behaviour.h"
#include "engine/replay/RecordingInput.h"
#include "engine/replay/ReplayInput.h"
#include "engine/replay/TraceWriter.h"
#include "support/EngineTest.h"

namespace nox::test {
namespace {

// Moves toward the pointer while it is held, jitters by the shared random
// generator and jumps on Space: a run depends on every input change, the
// frame times and the seed.
class Walker : public Behaviour {
 public:
  void Update() override {
    Input& in = engine().input();
    Vector3 p = transform().position();
    // The pull counts per frame, not per second: a pointer held at (250, 320) adds (0.05, 0, 0.02)
    // each frame.
    if (in.GetMouseButton(0)) p += Vector3(in.mousePosition().x - 200, 0, in.mousePosition().y - 300) * 0.001f;
    if (in.GetKeyDown(KeyCode::Space)) p.y += 1.0f;
    if (in.GetMouseButtonDown(0)) ++downs;
    // A number is drawn each frame, input or not, and scaled by deltaTime; this is how the seed
    // and the frame lengths reach the trace.
    p.x += engine().random().Range(-0.01f, 0.01f) * engine().time().deltaTime;
    transform().SetPosition(p);
  }
  int downs = 0;
};

// The walker is read when a line is built, so it must be set before the first BuildLine.
struct WalkerTrace : TraceProvider {
  Walker* walker = nullptr;
  void AddTraceFields(Engine&, TraceRecord& r) override {
    r.Vector("position", walker->transform().position());
    r.Integer("downs", walker->downs);
  }
};

// One run in a fresh engine: the recorded input (or a script), the given
// frame times, and the trace lines it produced.
std::vector<std::string> RunWalker(InputSource& source, const std::vector<float>& dts, uint64_t seed,
                             RecordingInput* recorder = nullptr) {
  Engine engine;
  engine.random().Seed(seed);
  engine.input().SetSource(&source);
  Walker& w = engine.CreateObject("walker").AddComponent<Walker>();
  WalkerTrace provider;
  provider.walker = &w;
  TraceWriter trace;
  trace.AddProvider(provider);
  std::vector<std::string> lines;
  for (float dt : dts) {
    // Set before the frame runs, so that the frame being recorded carries the duration it ran
    // with; the replay takes its frame times from there.
    if (recorder) recorder->SetFrameDuration(dt);
    engine.RunFrame(dt);
    lines.push_back(trace.BuildLine(engine));
  }
  return lines;
}

// Ninety frames, enough to pass the script's last event at frame 61. Frames 3, 10, 17 and so on
// last 0.031 s, the others 0.0163 to 0.0167 s, so a replay that assumed a steady rate would drift
// from the recording.
std::vector<float> UnevenFrames() {
  std::vector<float> dts;
  for (int i = 0; i < 90; ++i) dts.push_back(i % 7 == 3 ? 0.031f : 0.0163f + 0.0001f * (i % 5));
  return dts;
}

TEST(Replay, ARecordingPlayedTwiceGivesTheRecordedRunsTrace) {
  ScriptedInput script;
  script.PointerDown(5, {250, 320}).PointerMove(12, {180, 400}).PointerUp(30, {600, -20});
  // Down and up in the same frame 50 leave no button held at the frame's end, yet the press must
  // count: with the one at frame 5 it makes the two downs checked below.
  script.Key(40, KeyCode::Space).PointerDown(50, {10, 10}).PointerUp(50, {10, 10});
  script.KeyDown(60, KeyCode::Q).KeyUp(61, KeyCode::Q);
  InputRecordFile file;
  file.seed = 77;
  RecordingInput recorder(&script, file);
  std::vector<float> dts = UnevenFrames();
  // The recorder fills file while this runs, so file may be turned into text only afterwards.
  std::vector<std::string> original = RunWalker(recorder, dts, file.seed, &recorder);

  // Through the text form, as a file on disk would go.
  InputRecordFile loaded;
  std::string error;
  ASSERT_TRUE(loaded.FromText(file.ToText(), "run.noxinput", error)) << error;
  ASSERT_EQ(loaded.frames.size(), dts.size());
  std::vector<float> replayDts;
  for (const InputFrame& f : loaded.frames) replayDts.push_back(f.dt);
  // Compared exactly: a duration rounded in the text would change the scaled jitter and with it
  // the trace.
  EXPECT_EQ(replayDts, dts);

  ReplayInput first(loaded), second(loaded);
  std::vector<std::string> a = RunWalker(first, replayDts, loaded.seed);
  std::vector<std::string> b = RunWalker(second, replayDts, loaded.seed);
  // Equal replays show that playback repeats itself; equality with the original shows that
  // recording and text form lost nothing.
  EXPECT_EQ(a, b);
  EXPECT_EQ(a, original);
  EXPECT_NE(original.back().find("\"downs\":2"), std::string::npos) << original.back();
}

TEST(Replay, AnotherSeedOrAMissingEventChangesTheTrace) {
  ScriptedInput script;
  script.PointerDown(5, {250, 320}).PointerUp(30, {250, 320});
  InputRecordFile file;
  RecordingInput recorder(&script, file);
  std::vector<float> dts = UnevenFrames();
  std::vector<std::string> original = RunWalker(recorder, dts, 1, &recorder);
  ReplayInput replay(file);
  // Same input and frame times, so the jitter drawn from seed 2 is the sole difference.
  EXPECT_NE(RunWalker(replay, dts, 2), original);
  // Script frames count from 1, so index 4 holds frame 5 and its press. Without it the pointer is
  // never held: no pull, and downs stays 0.
  file.frames[4].events.clear();
  EXPECT_NE(RunWalker(replay, dts, 1), original);
}

// Feeds all of a case's events within one frame. A recording of the state at the frame's end would
// miss the tap, since the key is up again by then.
TEST(RecordingInput, SameFrameTapsKeepTheirOrder) {
  struct Case {
    const char* name;
    std::function<void(Input&)> feed;
    std::vector<InputEvent::Kind> expected;
  };
  using K = InputEvent::Kind;
  std::vector<Case> cases = {
      {"tap", [](Input& in) { in.PressKey(KeyCode::W); in.ReleaseKey(KeyCode::W); }, {K::KeyDown, K::KeyUp}},
      {"click", [](Input& in) { in.PointerDown({1, 2}); in.PointerUp({3, 4}); }, {K::PointerDown, K::PointerUp}},
      {"move", [](Input& in) { in.MovePointer({5, 6}); }, {K::PointerMove}},
  };
  for (const Case& c : cases) {
    // Turns the case's function into an input source, which the recorder polls in place of a
    // script.
    struct Fn : InputSource {
      std::function<void(Input&)> f;
      void Poll(Input& in, uint64_t) override { f(in); }
    } fn;
    fn.f = c.feed;
    InputRecordFile file;
    RecordingInput recorder(&fn, file);
    Engine engine;
    engine.input().SetSource(&recorder);
    engine.RunFrame(kFrame);
    ASSERT_EQ(file.frames.size(), 1u) << c.name;
    std::vector<K> kinds;
    for (const InputEvent& e : file.frames[0].events) kinds.push_back(e.kind);
    EXPECT_EQ(kinds, c.expected) << c.name;
  }
}

// The seed needs more than 32 bits, and 1/60, 0.1 and 799.9 have no exact binary form, so the
// exact comparisons hold only if the text carries enough digits.
TEST(InputRecordFile, SavesAndLoadsBitForBit) {
  InputRecordFile file;
  file.seed = 123456789012ull;
  file.screenWidth = 450;
  file.screenHeight = 800;
  file.frames.push_back({1.0f / 60.0f, {{InputEvent::Kind::KeyDown, KeyCode::Q, {}}}});
  file.frames.push_back({0.1f / 3.0f,
                         {{InputEvent::Kind::PointerDown, KeyCode::None, {0.1f, 799.9f}},
                          {InputEvent::Kind::KeyUp, KeyCode::Alpha1, {}}}});
  std::string path = (std::filesystem::temp_directory_path() / "nox_replay_roundtrip.noxinput").string();
  std::string error;
  ASSERT_TRUE(file.Save(path, error)) << error;
  InputRecordFile back;
  ASSERT_TRUE(back.Load(path, error)) << error;
  std::filesystem::remove(path);
  EXPECT_EQ(back.seed, file.seed);
  EXPECT_EQ(back.screenHeight, 800);
  ASSERT_EQ(back.frames.size(), 2u);
  EXPECT_EQ(back.frames[1].dt, file.frames[1].dt);
  EXPECT_EQ(back.frames[1].events, file.frames[1].events);
  EXPECT_EQ(back.scene, "");
}

TEST(InputRecordFile, KeepsTheStartSceneAndAssetFolderWithTheirSpaces) {
  InputRecordFile file;
  file.scene = "Level 1";
  file.assets = "tests/data/my assets";
  file.frames.push_back({0.25f, {}});
  InputRecordFile back;
  std::string error;
  ASSERT_TRUE(back.FromText(file.ToText(), "run.txt", error)) << error;
  EXPECT_EQ(back.scene, "Level 1");
  EXPECT_EQ(back.assets, "tests/data/my assets");
  EXPECT_EQ(back.frames.size(), 1u);
  // A scene line with nothing after it is an error, whereas a recording without a scene loads with
  // an empty name.
  EXPECT_FALSE(back.FromText("nox-input 1\nscene \n", "run.txt", error));
  EXPECT_EQ(error, "run.txt:2: scene needs a name");
}

TEST(InputRecordFile, BrokenFilesNameTheFileAndLine) {
  struct Case {
    const char* text;
    const char* message;
  } cases[] = {
      {"", "run.txt:0: empty file"},
      {"hello\n", "run.txt:1: not a nox input recording"},
      {"nox-input 1\n1 0.016 kd Nope\n", "run.txt:2: unknown key \"Nope\""},
      {"nox-input 1\n1 0.016\n3 0.016\n", "run.txt:3: expected frame 2"},
      {"nox-input 1\nseed x\n", "run.txt:2: seed needs a whole number"},
      {"nox-input 1\n1 abc\n", "run.txt:2: the frame duration"},
      {"nox-input 1\n1 0.016 pd 3\n", "run.txt:2: a pointer event needs two numbers"},
      {"nox-input 1\n1 0.016 zz\n", "run.txt:2: unknown event \"zz\""},
  };
  for (const Case& c : cases) {
    InputRecordFile file;
    // A value set beforehand shows that a failed parse leaves the target as it was.
    file.seed = 9;
    std::string error;
    EXPECT_FALSE(file.FromText(c.text, "run.txt", error)) << c.text;
    // rfind from position 0 matches at the start alone, so a message may go on after the expected
    // text, as the one on the frame duration can.
    EXPECT_EQ(error.rfind(c.message, 0), 0u) << error;
    EXPECT_EQ(file.seed, 9u);
  }
  InputRecordFile file;
  std::string error;
  EXPECT_FALSE(file.Load("/nonexistent/run.noxinput", error));
  EXPECT_NE(error.find("/nonexistent/run.noxinput"), std::string::npos);
}

TEST(TraceRecord, WritesValidJsonForAwkwardValues) {
  TraceRecord r;
  r.Begin();
  r.Text("hud", "a \"b\"\n\\");
  // JSON has no NaN, so it is written as null; numbers keep nine significant digits, which turns
  // 1/3 into 0.333333333.
  r.Number("nan", std::nan(""));
  r.Number("third", 1.0 / 3.0);
  r.Flag("ok", true);
  r.Vector("p", {1, -2.5f, 0});
  r.Texts("events", {"capture", "death"});
  EXPECT_EQ(r.End(),
            "{\"hud\":\"a \\\"b\\\"\\n\\\\\",\"nan\":null,\"third\":0.333333333,\"ok\":true,\"p\":[1,-2.5,0],"
            "\"events\":[\"capture\",\"death\"]}");
}

TEST(TraceWriter, EngineFieldsComeFirst) {
  Engine engine;
  engine.CreateObject("a");
  engine.CreateObject("b");
  engine.RunFrame(0.5f * kFrame);
  // With no provider added, the line holds the engine's own fields alone.
  TraceWriter trace;
  EXPECT_EQ(trace.BuildLine(engine), "{\"frame\":1,\"time\":0.00833333377,\"scene\":\"Untitled\",\"objects\":2}");
}

}  // namespace
}  // namespace nox::test
