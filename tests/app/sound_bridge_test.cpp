// The window's sound: what the game plays before the device opens starts when it does, and clips are
// synthesised when first played, not when their scene loads.

#include "sound_bridge.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace app {
namespace {

// An output that writes down what it is told.
class ListeningOutput : public tw::audio::SoundOutput {
 public:
  explicit ListeningOutput(std::vector<std::string>* heard) : heard_(heard) {}
  std::string kind() const override { return "listening"; }
  tw::audio::ClipId addClip(const tw::synth::SoundClip& clip) override {
    heard_->push_back("add " + clip.name + " " + std::to_string(clip.samples.size()));
    return clips_++;
  }
  tw::audio::VoiceId play(tw::audio::ClipId clip, float volume, bool loop) override {
    heard_->push_back("play " + std::to_string(clip) + " at " + std::to_string(volume).substr(0, 3) +
                      (loop ? " looping" : ""));
    return ++voices_;
  }
  void pause(tw::audio::VoiceId voice) override { heard_->push_back("pause " + std::to_string(voice)); }
  void resume(tw::audio::VoiceId voice) override { heard_->push_back("resume " + std::to_string(voice)); }
  void stop(tw::audio::VoiceId voice) override { heard_->push_back("stop " + std::to_string(voice)); }
  void setVolume(tw::audio::VoiceId, float) override {}
  bool isActive(tw::audio::VoiceId) const override { return true; }
  bool isPaused(tw::audio::VoiceId) const override { return false; }
  void pauseAll() override {}
  void resumeAll() override {}
  void stopAll() override {}
  void setMasterVolume(float) override {}
  float masterVolume() const override { return 1.0f; }
  void advance(double) override {}

 private:
  std::vector<std::string>* heard_;
  tw::audio::ClipId clips_ = 0;
  tw::audio::VoiceId voices_ = 0;
};

TEST(SoundBridge, WhatPlaysBeforeTheDeviceOpensStartsWhenItDoesAndClipsRenderOnFirstPlay) {
  std::vector<std::string> rendered, heard;
  SoundBridge bridge([&](const tw::AudioClip& clip) {
    rendered.push_back(clip.name);
    return std::vector<int16_t>(100, 1);
  });
  const tw::AudioClip theme{"theme", 12.0, {}, 44100}, stomp{"stomp", 0.2, {}, 44100},
      jump{"jump", 0.1, {}, 44100}, ready{"ready", 0.1, std::vector<int16_t>(7, 2), 44100};
  tw::AudioSource music, player, block;

  // The first frame, before the device: the music starts, is paused and turned down; the player's
  // stomp is cut off by a stop; the block's one-shot keeps sounding.
  bridge.play(music, theme, 0.5f, true);
  bridge.pause(music);
  bridge.setVolume(music, 0.3f);
  bridge.playOneShot(player, stomp, 1.0f);
  bridge.stop(player);
  bridge.playOneShot(block, jump, 0.8f);
  EXPECT_TRUE(rendered.empty()) << "nothing is synthesised before anything can be heard";

  bridge.attach(std::make_unique<ListeningOutput>(&heard));
  EXPECT_EQ(heard, (std::vector<std::string>{"add theme 100", "play 0 at 0.3 looping", "pause 1",
                                             "add jump 100", "play 1 at 0.8"}));
  EXPECT_EQ(rendered, (std::vector<std::string>{"theme", "jump"}));

  // Later plays reach the output at once; a clip is rendered once, one with samples never.
  heard.clear();
  bridge.playOneShot(block, jump, 1.0f);
  bridge.playOneShot(block, ready, 1.0f);
  EXPECT_EQ(heard, (std::vector<std::string>{"play 1 at 1.0", "add ready 7", "play 2 at 1.0"}));
  EXPECT_EQ(rendered.size(), 2u);
}

}  // namespace
}  // namespace app
