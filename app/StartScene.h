#pragma once

namespace nox {
class Engine;
class TraceWriter;
}  // namespace nox

namespace nox::app {

// Builds the scene the build starts in and hooks its trace fields and its
// screen drawing into the run. This is the one place to swap for loading
// the game's boot scene.
void BuildStartScene(Engine& engine, TraceWriter& trace);

}  // namespace nox::app
