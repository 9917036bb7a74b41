#pragma once
// Shared test fixture: a fresh engine per test, fixed frame times, a seeded
// random generator, and a recorder for callback sequences.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"

namespace nox::test {

inline constexpr float kFrame = 1.0f / 60.0f;

// Collects named events so a test can compare whole sequences.
struct Recorder {
  std::vector<std::string> events;
  void operator()(std::string e) { events.push_back(std::move(e)); }
  void Clear() { events.clear(); }
};

class EngineTest : public ::testing::Test {
 protected:
  EngineTest() { engine.random().Seed(12345); }

  SceneObject& Make(std::string name = "Object", Transform* parent = nullptr) {
    return engine.CreateObject(std::move(name), parent);
  }
  void Frames(int count, float dt = kFrame) { engine.RunFrames(count, dt); }
  void Frame(float dt = kFrame) { engine.RunFrame(dt); }
  size_t Errors() const { return const_cast<Engine&>(engine).log().Count(LogLevel::Error); }

  Recorder rec;  // declared before the engine so it outlives the engine's last callbacks
  Engine engine;
};

}  // namespace nox::test
