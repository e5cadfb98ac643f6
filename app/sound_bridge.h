#pragma once
// Makes the game's audio sources audible through the front-end's sound output.
//
// The output may come later than the first sounds: the window opens the device after its first frame
// is shown, so a machine without sound is not slower to start. Until then the bridge keeps what the
// sources ask for (each source's main clip, playing or paused, and the one-shots), and starts it on
// the output when it is attached. Clips reach the output when first played, their samples rendered
// from their recipe then: loading a scene only learns their lengths.

#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "audio/sound_output.h"
#include "platform/present/audio_source.h"

namespace app {

class SoundBridge : public tw::AudioOutput {
 public:
  /// Renders the samples of a clip that carries none (its recipe is synthesised on first play).
  using Renderer = std::function<std::vector<int16_t>(const tw::AudioClip&)>;

  explicit SoundBridge(Renderer render) : render_(std::move(render)) {}
  /// A bridge with its output at once.
  SoundBridge(Renderer render, std::unique_ptr<tw::audio::SoundOutput> output);

  /// Starts sounding through `output`: what the sources asked for until now and still want starts on it.
  void attach(std::unique_ptr<tw::audio::SoundOutput> output);
  bool attached() const { return output_ != nullptr; }

  void play(const tw::AudioSource& source, const tw::AudioClip& clip, float volume, bool loop) override;
  void playOneShot(const tw::AudioSource& source, const tw::AudioClip& clip, float volume) override;
  void pause(const tw::AudioSource& source) override;
  void resume(const tw::AudioSource& source) override;
  void stop(const tw::AudioSource& source) override;
  void setVolume(const tw::AudioSource& source, float volume) override;
  /// The attached output; only after attach().
  tw::audio::SoundOutput& output() { return *output_; }

 private:
  // What a source asked for before the output came.
  struct Waiting {
    const tw::AudioClip* clip;
    float volume;
    bool loop;
    bool paused;
  };

  tw::audio::ClipId clipId(const tw::AudioClip& clip);
  Renderer render_;
  std::unique_ptr<tw::audio::SoundOutput> output_;
  std::map<const tw::AudioClip*, tw::audio::ClipId> clips_;
  std::map<const tw::AudioSource*, tw::audio::VoiceId> main_;  // each source's main voice
  std::map<const tw::AudioSource*, std::vector<tw::audio::VoiceId>> oneShots_;
  std::map<const tw::AudioSource*, Waiting> waitingMain_;
  std::vector<std::pair<const tw::AudioSource*, Waiting>> waitingOneShots_;
};

}  // namespace app
