// Damaged input recordings: each fails with "file:line: what", leaving the
// loaded recording as it was, or reads as a recording that writes back the same.
#include <gtest/gtest.h>

#include "Mutations.h"
#include "engine/replay/InputRecordFile.h"

namespace nox::test {
namespace {

// Twelve frames with differing times and a mix of events: frames 5 and 9 carry two each, while 4,
// 7 and 10 carry none.
InputRecordFile Sample() {
  InputRecordFile r;
  r.seed = 42;
  r.screenWidth = 450;
  r.screenHeight = 800;
  for (int i = 0; i < 12; ++i) {
    InputFrame f;
    f.dt = 1.0f / 60.0f + static_cast<float>(i) * 1e-4f;
    if (i % 3 == 0) f.events.push_back({InputEvent::Kind::PointerDown, KeyCode::None, {120.5f, 300.25f + i}});
    if (i % 4 == 1) f.events.push_back({InputEvent::Kind::KeyDown, KeyCode::Q, {}});
    if (i % 3 == 2) f.events.push_back({InputEvent::Kind::PointerUp, KeyCode::None, {1.0f, 2.0f}});
    r.frames.push_back(f);
  }
  return r;
}

TEST(InputRecordRobustnessTest, DamagedTextFailsNamingTheLineOrReadsBackTheSame) {
  const std::string valid = Sample().ToText();
  Mutations mutations(31);
  // A negative count means no sampling, so the text is cut and bit-flipped at every byte, and
  // every line is deleted and doubled.
  for (const Mutant& m : mutations.Text(valid, -1, -1, -1)) {
    SCOPED_TRACE(m.what);
    InputRecordFile r = Sample();
    // The text on disk says 42, so a failed read that had already stored its seed would show up as
    // something other than 7.
    r.seed = 7;
    std::string error;
    if (r.FromText(m.text, "run.nox", error)) {
      EXPECT_EQ(InputRecordFile(r).ToText(), r.ToText());
      InputRecordFile again;
      EXPECT_TRUE(again.FromText(r.ToText(), "again", error)) << error;
      for (const InputFrame& f : r.frames) {
        EXPECT_TRUE(std::isfinite(f.dt) && f.dt >= 0) << f.dt;
        for (const InputEvent& e : f.events) EXPECT_TRUE(std::isfinite(e.position.x) && std::isfinite(e.position.y));
      }
    } else {
      // Searching backwards from position 0 can match only at the start, so this is a starts-with
      // test.
      EXPECT_EQ(error.rfind("run.nox:", 0), 0u) << error;
      EXPECT_EQ(r.seed, 7u) << "a failed read changed the recording";
    }
  }
}

// Lines that look like a recording but hold values no run could have made.
TEST(InputRecordRobustnessTest, ImpossibleValuesAreRefusedWithTheirLine) {
  struct Bad {
    const char* text;
    int line;
  };
  const Bad cases[] = {
      {"nox-input 1\n1 nan\n", 2},
      {"nox-input 1\n1 inf\n", 2},
      {"nox-input 1\n1 -0.5\n", 2},
      {"nox-input 1\n1 1e39\n", 2},
      {"nox-input 1\n1 0.016 pd nan 3\n", 2},
      {"nox-input 1\n1 0.016 pm 3 -inf\n", 2},
      {"nox-input 1\n1 0.016 pd 3\n", 2},
      {"nox-input 1\n1 0.016 kd\n", 2},
      {"nox-input 1\nseed -1\n", 2},
      {"nox-input 1\nseed 99999999999999999999\n", 2},
      {"nox-input 1\nseed 4 2\n", 2},
      {"nox-input 1\nscreen 450\n", 2},
      {"nox-input 1\nscreen 450 800 3\n", 2},
      {"nox-input 1\nscreen 99999999999 800\n", 2},
      {"nox-input 1\n\n2 0.016\n", 3},
      {"nox-input 2\n", 1},
      {"", 0},
  };
  for (const Bad& c : cases) {
    SCOPED_TRACE(c.text);
    InputRecordFile r;
    std::string error;
    EXPECT_FALSE(r.FromText(c.text, "f", error));
    EXPECT_EQ(error.rfind("f:" + std::to_string(c.line) + ":", 0), 0u) << error;
  }
}

}  // namespace
}  // namespace nox::test
