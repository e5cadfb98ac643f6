#pragma once
// Audio sources: play, play once (overlapping one-shots), pause, resume, stop, loop, volume.
//
// The state lives here so headless runs behave exactly like windowed ones; a front-end that has a
// sound device listens to the source's commands through the AudioOutput of the front-end seam.

#include <string>
#include <vector>

#include "platform/core/component_type.h"
#include "platform/services/front_end.h"

namespace tw {

class AudioSource : public Component {
 public:
  const AudioClip* clip = nullptr;
  /// 0 to 1.
  float volume = 1.0f;
  bool loop = false;
  bool playOnAwake = false;

  static void describe(TypeBuilder<AudioSource>& t);

  void play();
  void playOneShot(const AudioClip* oneShot, float volumeScale = 1.0f);
  void pause();
  void unPause();
  void stop();
  void setVolume(float v);
  void setClip(const AudioClip* c) { clip = c; }
  /// The main clip is playing (not paused, not past its end unless looping).
  bool isPlaying() const { return playing_ && !paused_; }
  /// Seconds into the main clip.
  double time() const { return position_; }
  /// One-shots still sounding.
  size_t oneShotsPlaying() const { return oneShots_.size(); }
  const std::vector<std::string>& recentOneShots() const { return recent_; }

  void onCreate() override;
  void onFrame() override;
  void onDisable() override;

 private:
  AudioOutput* output() const;
  struct OneShot {
    std::string clip;
    double remaining;
  };
  bool playing_ = false;
  bool paused_ = false;
  double position_ = 0.0;
  std::vector<OneShot> oneShots_;
  std::vector<std::string> recent_;  // names of the last few one-shots, for the dump
};

}  // namespace tw
