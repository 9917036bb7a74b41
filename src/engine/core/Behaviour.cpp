/*
 * Passes routine calls to the engine's scheduler, with this behaviour as owner; stopping a single
 * routine needs only its handle.
 */
#include "engine/core/Behaviour.h"

#include "engine/core/Engine.h"

namespace nox {

RoutineHandle Behaviour::StartRoutine(Routine routine) { return engine().routines().Start(*this, std::move(routine)); }

void Behaviour::StopRoutine(RoutineHandle handle) { engine().routines().Stop(handle); }

void Behaviour::StopAllRoutines() { engine().routines().StopAll(*this); }

}  // namespace nox
