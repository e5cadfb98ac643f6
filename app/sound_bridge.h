#pragma once
// Makes the game's audio sources audible through the front-end's sound output.

#include <map>
#include <memory>
#include <vector>

#include "audio/sound_output.h"
#include "platform/present/audio_source.h"

namespace app {

class SoundBridge : public tw::AudioOutput {
 public:
  explicit SoundBridge(std::unique_ptr<tw::audio::SoundOutput> output) : output_(std::move(output)) {}

  void play(const tw::AudioSource& source, const tw::AudioClip& clip, float volume, bool loop) override;
  void playOneShot(const tw::AudioSource& source, const tw::AudioClip& clip, float volume) override;
  void pause(const tw::AudioSource& source) override;
  void resume(const tw::AudioSource& source) override;
  void stop(const tw::AudioSource& source) override;
  void setVolume(const tw::AudioSource& source, float volume) override;
  tw::audio::SoundOutput& output() { return *output_; }

 private:
  tw::audio::ClipId clipId(const tw::AudioClip& clip);
  std::unique_ptr<tw::audio::SoundOutput> output_;
  std::map<const tw::AudioClip*, tw::audio::ClipId> clips_;
  std::map<const tw::AudioSource*, tw::audio::VoiceId> main_;  // each source's main voice
  std::map<const tw::AudioSource*, std::vector<tw::audio::VoiceId>> oneShots_;
};

}  // namespace app
