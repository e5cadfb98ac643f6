#pragma once
// The game's own mix: every playing voice summed in floating point, turned down by a fixed headroom,
// then held under full scale by a look-ahead limiter, so that a row of coins over a stomp over the
// music never clips. Pure C++ (no device): the SDL output calls render() from its audio callback,
// and tests render a busy moment directly.
//
// Rules of use:
// - Not thread-safe: the caller serialises every call (the SDL output holds the device's lock).
// - addClip() copies the samples; clips live as long as the mixer.
// - A voice index is reused once its sound ends: keep ids of your own on top (VoiceBook does).

#include <cstddef>
#include <cstdint>
#include <vector>

#include "synth/synth.h"

namespace tw::audio {

/// How voices are put together. The defaults are the game's.
struct MixSettings {
  /// Gain on the sum of all voices before the limiter, 0..1: room for several loud sounds at once.
  float headroom = 0.6f;
  /// Highest level the limiter lets through, as a fraction of full scale.
  float ceiling = 0.9f;
  /// Samples the limiter looks ahead, so that it turns down smoothly before a peak, not at it.
  int lookaheadSamples = 64;
  /// Seconds for the limiter's gain to recover most of the way (to 1/e of the gap) after a peak.
  double releaseSeconds = 0.08;
  /// False: a plain sum clipped at full scale, with no limiter (for comparison).
  bool limit = true;
};

class Mixer {
 public:
  /// Voices that can sound at once.
  static constexpr int kVoices = 32;

  explicit Mixer(MixSettings settings = {}, int sampleRate = synth::kSampleRate);

  /// Keeps a copy of a clip's samples (mono, at the mixer's rate); returns its index.
  int addClip(const std::vector<int16_t>& samples);
  bool hasClip(int clip) const { return clip >= 0 && clip < static_cast<int>(clips_.size()); }

  /// Starts a clip from its first sample on a free voice, at gain 1; -1 when every voice is busy.
  int start(int clip, bool loop);
  void halt(int voice);
  void setPaused(int voice, bool paused);
  /// Gain 0..1 of a voice.
  void setGain(int voice, float gain);
  /// True until the voice's sound ends or is halted (a paused voice is busy).
  bool busy(int voice) const;

  /// Mixes the next `frames` samples, mono, -1..1. Voices that reach their end become free.
  void render(float* out, size_t frames);
  /// The same as signed 16-bit samples, each copied to `channels` interleaved channels.
  void render16(int16_t* out, size_t frames, int channels);

 private:
  struct Voice {
    int clip = -1;
    size_t at = 0;
    float gain = 1.0f;
    bool loop = false;
    bool paused = false;
  };
  void addVoice(Voice& voice, float* mix, size_t frames);
  float limitSample(float in);

  MixSettings settings_;
  std::vector<std::vector<float>> clips_;
  Voice voices_[kVoices];
  // The limiter: the last lookahead+1 inputs and the gain each one needs, the recovering gain of the
  // last lookahead samples (averaged, so the gain glides), and where the rings stand.
  std::vector<float> delayed_;
  std::vector<float> need_;
  std::vector<float> recovered_;
  size_t ring_ = 0;
  float gain_ = 1.0f;
  float recovery_ = 0.0f;
  std::vector<float> mono_;
};

}  // namespace tw::audio
