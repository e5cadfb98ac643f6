/*
 * Keeps the playback state of a main clip and its overlapping one-shots by counting down or up in
 * onFrame, so it advances even when output() is null. Commands change this state first, then pass
 * the request on to the AudioOutput if there is one; nothing is read back from it.
 */
#include "platform/present/audio_source.h"

#include <algorithm>

#include "platform/core/runtime.h"

namespace tw {

void AudioSource::describe(TypeBuilder<AudioSource>& t) {
  t.field("clip", &AudioSource::clip);
  t.field("volume", &AudioSource::volume);
  t.field("loop", &AudioSource::loop);
  t.field("playOnAwake", &AudioSource::playOnAwake);
  t.state("isPlaying", &AudioSource::isPlaying);
  t.state("time", &AudioSource::time);
  t.state("oneShotsPlaying", &AudioSource::oneShotsPlaying);
  t.state("recentOneShots", &AudioSource::recentOneShots);
}

AudioOutput* AudioSource::output() const {
  return Runtime::of(runtime()).frontEnd().audio();
}

void AudioSource::onCreate() {
  if (playOnAwake) play();
}

void AudioSource::play() {
  if (!clip) return;
  playing_ = true;
  paused_ = false;
  // Playing again, even while paused, restarts from the beginning.
  position_ = 0.0;
  if (AudioOutput* out = output()) out->play(*this, *clip, volume, loop);
}

void AudioSource::playOneShot(const AudioClip* oneShot, float volumeScale) {
  if (!oneShot) return;
  oneShots_.push_back({oneShot->name, oneShot->length});
  recent_.push_back(oneShot->name);
  // Keeps the newest eight names: a ninth pushes out the oldest. stop() leaves this list alone.
  if (recent_.size() > 8) recent_.erase(recent_.begin());
  if (AudioOutput* out = output()) out->playOneShot(*this, *oneShot, volume * volumeScale);
}

void AudioSource::pause() {
  if (!playing_ || paused_) return;
  paused_ = true;
  if (AudioOutput* out = output()) out->pause(*this);
}

void AudioSource::unPause() {
  if (!paused_) return;
  paused_ = false;
  if (AudioOutput* out = output()) out->resume(*this);
}

void AudioSource::stop() {
  playing_ = false;
  paused_ = false;
  position_ = 0.0;
  oneShots_.clear();
  if (AudioOutput* out = output()) out->stop(*this);
}

void AudioSource::setVolume(float v) {
  volume = std::clamp(v, 0.0f, 1.0f);
  if (AudioOutput* out = output()) out->setVolume(*this, volume);
}

void AudioSource::onFrame() {
  // Sound runs on real time: it keeps playing while the game is paused by the time scale.
  const double dt = runtime().time().frameRealDelta;
  if (playing_ && !paused_ && clip) {
    position_ += dt;
    if (position_ >= clip->length) {
      // Carries the overshoot into the next round: with a 2 s clip, 2.25 becomes 0.25. A clip of
      // zero length ends even when looping, since fmod by zero gives NaN.
      if (loop && clip->length > 0.0)
        position_ = std::fmod(position_, clip->length);
      else
        playing_ = false;
    }
  }
  // One-shots run down even while the main clip is paused.
  for (OneShot& s : oneShots_) s.remaining -= dt;
  std::erase_if(oneShots_, [](const OneShot& s) { return s.remaining <= 0.0; });
}

void AudioSource::onDisable() {
  // playing_ stays true during a pause, so a paused clip is stopped and rewound too.
  if (playing_ || !oneShots_.empty()) stop();
}

}  // namespace tw
