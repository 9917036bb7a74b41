#pragma once
#include <ostream>

class GameTrace;

namespace nox {
class Engine;
class TraceWriter;
}  // namespace nox

namespace nox::app {

struct AppOptions;

// Gives the engine every engine system and the game's components.
void InstallGame(Engine& engine, const AppOptions& options);

// Installs the game, hooks its trace fields into the run and starts loading
// the build's first scene (or the one the command line names). False, with
// the reason written to `err`, when there is no such scene.
bool StartGame(Engine& engine, TraceWriter& trace, GameTrace& gameTrace, const AppOptions& options,
               std::ostream& err);

}  // namespace nox::app
