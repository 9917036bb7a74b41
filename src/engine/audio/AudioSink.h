#pragma once

namespace nox {

class AudioClip;

// Where the audio system sends its sounds: the sound device, or a silent
// recorder. A voice is one playing sound, named by the number Start returns
// (never reused, so a voice that ended is never confused with a later one).
class AudioSink {
 public:
  virtual ~AudioSink() = default;
  // Starts a clip at `gain` (0 to 1) and `pan` (-1 left to 1 right); returns
  // the voice, or 0 when the sound cannot be played.
  virtual int Start(const AudioClip& clip, float gain, float pan, bool loop) = 0;
  // Changes a voice's gain and pan; a voice that has ended is ignored.
  virtual void Update(int voice, float gain, float pan) = 0;
  virtual void Stop(int voice) = 0;
  // Holds or resumes every voice.
  virtual void SetPaused(bool paused) = 0;
  // True for a sink that reaches a sound device.
  virtual bool audible() const = 0;
};

}  // namespace nox
