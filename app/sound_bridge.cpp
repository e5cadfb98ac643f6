#include "sound_bridge.h"

#include <algorithm>

namespace app {

tw::audio::ClipId SoundBridge::clipId(const tw::AudioClip& clip) {
  auto it = clips_.find(&clip);
  if (it != clips_.end()) return it->second;
  tw::synth::SoundClip sound;
  sound.name = clip.name;
  sound.samples = clip.samples;
  return clips_[&clip] = output_->addClip(sound);
}

void SoundBridge::play(const tw::AudioSource& source, const tw::AudioClip& clip, float volume, bool loop) {
  stop(source);
  main_[&source] = output_->play(clipId(clip), volume, loop);
}

void SoundBridge::playOneShot(const tw::AudioSource& source, const tw::AudioClip& clip, float volume) {
  auto& voices = oneShots_[&source];
  std::erase_if(voices, [&](tw::audio::VoiceId v) { return !output_->isActive(v); });
  if (tw::audio::VoiceId v = output_->play(clipId(clip), volume, false)) voices.push_back(v);
}

void SoundBridge::pause(const tw::AudioSource& source) {
  if (auto it = main_.find(&source); it != main_.end()) output_->pause(it->second);
}

void SoundBridge::resume(const tw::AudioSource& source) {
  if (auto it = main_.find(&source); it != main_.end()) output_->resume(it->second);
}

void SoundBridge::stop(const tw::AudioSource& source) {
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
  if (auto it = main_.find(&source); it != main_.end()) output_->setVolume(it->second, volume);
}

}  // namespace app
