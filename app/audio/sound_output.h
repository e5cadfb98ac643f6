#pragma once
// Plays synthesised clips: through SDL audio and the game's own mixer (audio/mixer.h: headroom and
// a limiter, so many sounds at once never clip) when a device (or SDL's dummy driver) opens, or
// through a null output that keeps the same bookkeeping with no device at all (headless runs).
//
// Rules of use:
// - openSoundOutput() once at start; keep the returned object for the whole run.
// - addClip() each clip once (load time), then play() by the returned id as often as needed.
// - A voice id stays valid after its sound ends; calls on ended or stopped voices do nothing.
// - Volumes are 0..1 and multiply: voice volume x master volume.

#include <memory>
#include <string>

#include "synth/synth.h"

namespace tw::audio {

/// A clip known to the output.
using ClipId = int;
/// One playing sound; 0 never names a voice.
using VoiceId = long;

class SoundOutput {
 public:
  virtual ~SoundOutput() = default;

  /// Which kind this is: "sdl" (a real device), "sdl-dummy" (SDL's silent driver) or "null".
  virtual std::string kind() const = 0;

  /// Makes a clip playable; returns its id (negative when the clip could not be prepared).
  virtual ClipId addClip(const synth::SoundClip& clip) = 0;

  /// Starts a clip; `loop` repeats it until stopped (music). Returns 0 when it cannot play
  /// (unknown clip, every voice busy).
  virtual VoiceId play(ClipId clip, float volume = 1.0f, bool loop = false) = 0;

  virtual void pause(VoiceId voice) = 0;
  virtual void resume(VoiceId voice) = 0;
  virtual void stop(VoiceId voice) = 0;
  virtual void setVolume(VoiceId voice, float volume) = 0;
  /// True while the voice is playing or paused (not yet ended or stopped).
  virtual bool isActive(VoiceId voice) const = 0;
  virtual bool isPaused(VoiceId voice) const = 0;

  /// Pauses or resumes every voice (the game's pause menu, the window losing focus).
  virtual void pauseAll() = 0;
  virtual void resumeAll() = 0;
  virtual void stopAll() = 0;
  /// Gain applied to every voice.
  virtual void setMasterVolume(float volume) = 0;
  virtual float masterVolume() const = 0;

  /// Moves the output's clock on by `seconds` of game time. The SDL output plays in real time and
  /// ignores it; the null output uses it to end one-shots after their length, as a device would.
  virtual void advance(double seconds) = 0;
};

/// Opens SDL audio (44100 Hz). When no device opens, retries with SDL's dummy driver; when even
/// that fails, or `wantDevice` is false, returns the null output. `log` (if given) receives one
/// line per step taken, for the run's log.
std::unique_ptr<SoundOutput> openSoundOutput(bool wantDevice = true, std::string* log = nullptr);

/// The output with no device, directly (tests, headless runs).
std::unique_ptr<SoundOutput> makeNullSoundOutput();

}  // namespace tw::audio
