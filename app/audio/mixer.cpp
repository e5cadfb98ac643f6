#include "audio/mixer.h"

#include <algorithm>
#include <cmath>

namespace tw::audio {

Mixer::Mixer(MixSettings settings, int sampleRate) : settings_(settings) {
  const size_t lookahead = static_cast<size_t>(std::max(1, settings_.lookaheadSamples));
  delayed_.assign(lookahead + 1, 0.0f);
  need_.assign(lookahead + 1, 1.0f);
  recovered_.assign(lookahead, 1.0f);
  recovery_ =
      static_cast<float>(1.0 - std::exp(-1.0 / (std::max(1e-4, settings_.releaseSeconds) * sampleRate)));
}

int Mixer::addClip(const std::vector<int16_t>& samples) {
  std::vector<float>& clip = clips_.emplace_back();
  clip.reserve(samples.size());
  for (int16_t s : samples) clip.push_back(static_cast<float>(s) / 32768.0f);
  return static_cast<int>(clips_.size() - 1);
}

int Mixer::start(int clip, bool loop) {
  if (!hasClip(clip)) return -1;
  for (int i = 0; i < kVoices; ++i) {
    if (voices_[i].clip >= 0) continue;
    voices_[i] = Voice{clip, 0, 1.0f, loop, false};
    return i;
  }
  return -1;
}

void Mixer::halt(int voice) {
  voices_[voice] = Voice{};
}

void Mixer::setPaused(int voice, bool paused) {
  voices_[voice].paused = paused;
}

void Mixer::setGain(int voice, float gain) {
  voices_[voice].gain = std::clamp(gain, 0.0f, 1.0f);
}

bool Mixer::busy(int voice) const {
  return voices_[voice].clip >= 0;
}

void Mixer::addVoice(Voice& voice, float* mix, size_t frames) {
  const std::vector<float>& clip = clips_[static_cast<size_t>(voice.clip)];
  size_t i = 0;
  while (i < frames) {
    if (voice.at >= clip.size()) {
      if (!voice.loop || clip.empty()) {
        voice = Voice{};  // ended: the voice is free again
        return;
      }
      voice.at = 0;
    }
    const size_t run = std::min(frames - i, clip.size() - voice.at);
    for (size_t k = 0; k < run; ++k) mix[i + k] += clip[voice.at + k] * voice.gain;
    i += run;
    voice.at += run;
  }
  if (voice.at >= clip.size() && !voice.loop) voice = Voice{};
}

// Look-ahead limiter. Each input needs the gain that brings it down to the ceiling (1 when it is
// under it). The gain used is the least any input of the next lookahead samples needs, recovering
// towards 1 after a peak and averaged over the lookahead so that it glides instead of stepping; every
// value in that average is at most what the sample leaving the delay needs, so no sample ever goes
// over the ceiling.
float Mixer::limitSample(float in) {
  const size_t window = need_.size();
  const float level = std::abs(in);
  delayed_[ring_ % window] = in;
  need_[ring_ % window] = level > settings_.ceiling ? settings_.ceiling / level : 1.0f;
  const float least = *std::min_element(need_.begin(), need_.end());
  gain_ = std::min(least, gain_ + (1.0f - gain_) * recovery_);
  recovered_[ring_ % recovered_.size()] = gain_;
  float sum = 0.0f;
  for (float g : recovered_) sum += g;
  ++ring_;
  return delayed_[ring_ % window] *
         (sum / static_cast<float>(recovered_.size()));  // the oldest input, lookahead samples ago
}

void Mixer::render(float* out, size_t frames) {
  std::fill(out, out + frames, 0.0f);
  for (Voice& voice : voices_)
    if (voice.clip >= 0 && !voice.paused) addVoice(voice, out, frames);
  for (size_t i = 0; i < frames; ++i) {
    const float sum = out[i] * (settings_.limit ? settings_.headroom : 1.0f);
    out[i] = std::clamp(settings_.limit ? limitSample(sum) : sum, -1.0f, 1.0f);
  }
}

void Mixer::render16(int16_t* out, size_t frames, int channels) {
  std::vector<float>& mono = mono_;  // kept: the audio thread allocates once
  mono.resize(frames);
  render(mono.data(), frames);
  for (size_t i = 0; i < frames; ++i) {
    const auto sample = static_cast<int16_t>(std::lround(mono[i] * 32767.0f));
    for (int c = 0; c < channels; ++c)
      out[i * static_cast<size_t>(channels) + static_cast<size_t>(c)] = sample;
  }
}

}  // namespace tw::audio
