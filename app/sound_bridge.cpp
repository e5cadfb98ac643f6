/*
 * Routes each source's sound requests by whether an output is attached: without one they are
 * stored as waiting entries, with one they become voices on it. Attaching replays the stored
 * entries through the same play calls. The later controls look in both places, so a caller need
 * not know which state the bridge is in. Sources and clips are keyed by address.
 */
#include "sound_bridge.h"

#include <algorithm>

namespace app {

SoundBridge::SoundBridge(Renderer render, std::unique_ptr<tw::audio::SoundOutput> output)
    : render_(std::move(render)) {
  attach(std::move(output));
}

void SoundBridge::attach(std::unique_ptr<tw::audio::SoundOutput> output) {
  output_ = std::move(output);
  clips_.clear();
  // The lists are moved out first because play calls stop, which erases the source's waiting
  // entries: replaying from the members would break this loop and drop one-shots still to be
  // started.
  const auto mains = std::move(waitingMain_);
  const auto oneShots = std::move(waitingOneShots_);
  waitingMain_.clear();
  waitingOneShots_.clear();
  for (const auto& [source, w] : mains) {
    play(*source, *w.clip, w.volume, w.loop);
    if (w.paused) pause(*source);
  }
  for (const auto& [source, w] : oneShots) playOneShot(*source, *w.clip, w.volume);
}

tw::audio::ClipId SoundBridge::clipId(const tw::AudioClip& clip) {
  auto it = clips_.find(&clip);
  if (it != clips_.end()) return it->second;
  tw::synth::SoundClip sound;
  sound.name = clip.name;
  // Samples are rendered once per clip and output, since later plays find the id in clips_.
  sound.samples = clip.samples.empty() && render_ ? render_(clip) : clip.samples;
  return clips_[&clip] = output_->addClip(sound);
}

void SoundBridge::play(const tw::AudioSource& source, const tw::AudioClip& clip, float volume, bool loop) {
  // Also ends the source's one-shots, sounding or waiting.
  stop(source);
  if (!output_) {
    waitingMain_[&source] = {&clip, volume, loop, false};
    return;
  }
  main_[&source] = output_->play(clipId(clip), volume, loop);
}

void SoundBridge::playOneShot(const tw::AudioSource& source, const tw::AudioClip& clip, float volume) {
  if (!output_) {
    waitingOneShots_.push_back({&source, {&clip, volume, false, false}});
    return;
  }
  auto& voices = oneShots_[&source];
  // Drops finished voices, so the list does not grow with every shot.
  std::erase_if(voices, [&](tw::audio::VoiceId v) { return !output_->isActive(v); });
  // A zero id is not kept, so stop never sees it.
  if (tw::audio::VoiceId v = output_->play(clipId(clip), volume, false)) voices.push_back(v);
}

void SoundBridge::pause(const tw::AudioSource& source) {
  if (auto it = waitingMain_.find(&source); it != waitingMain_.end()) it->second.paused = true;
  if (auto it = main_.find(&source); it != main_.end()) output_->pause(it->second);
}

void SoundBridge::resume(const tw::AudioSource& source) {
  if (auto it = waitingMain_.find(&source); it != waitingMain_.end()) it->second.paused = false;
  if (auto it = main_.find(&source); it != main_.end()) output_->resume(it->second);
}

void SoundBridge::stop(const tw::AudioSource& source) {
  waitingMain_.erase(&source);
  std::erase_if(waitingOneShots_, [&](const auto& w) { return w.first == &source; });
  if (auto it = main_.find(&source); it != main_.end()) {
    output_->stop(it->second);
    main_.erase(it);
  }
  if (auto it = oneShots_.find(&source); it != oneShots_.end()) {
    for (tw::audio::VoiceId v : it->second) output_->stop(v);
    oneShots_.erase(it);
  }
}

void SoundBridge::setVolume(const tw::AudioSource& source, float volume) {
  // One-shots keep the volume they were requested with.
  if (auto it = waitingMain_.find(&source); it != waitingMain_.end()) it->second.volume = volume;
  if (auto it = main_.find(&source); it != main_.end()) output_->setVolume(it->second, volume);
}

}  // namespace app
