#pragma once

namespace nox {
class Engine;
}

namespace nox::app {

struct AppOptions;

// Gives the run its sound: the command line's volume and mute on the audio
// system, and for a window that is not muted the sound device. Headless
// runs, screenshots and muted windows keep the silent sink, which records
// what would be heard (the trace's "sounds"); a window without a sound
// device plays on silently after one warning.
void SetUpAudio(Engine& engine, const AppOptions& options, bool window);

}  // namespace nox::app
