/*
 * Holds the null output and the SDL output to one set of voice rules, then checks the null
 * output's clock and what openSoundOutput returns when no device is wanted. The fixture makes the
 * output its bool parameter selects and adds one 30-second silent clip; the shared tests start
 * voices from that clip and ask about them by id. A play that is refused returns id 0. The null
 * output is moved on by advance, so its clip endings are tested without waiting.
 */
#include "audio/sound_output.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace tw::audio {
namespace {

// The length is cut to whole samples: 0.5 s at 44100 Hz is 22050 zeros.
synth::SoundClip silence(double seconds, bool loop = false) {
  synth::SoundClip clip;
  clip.samples.assign(static_cast<size_t>(seconds * synth::kSampleRate), 0);
  clip.loop = loop;
  return clip;
}

// Both outputs keep the same voice rules; the SDL one runs on SDL's dummy driver (it plays in real
// time, so every clip here is far longer than the test).
class EveryOutput : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    if (GetParam()) {
      // A driver that does not exist makes the first open fail, so the dummy fallback is what runs.
      SDL_SetHint(SDL_HINT_AUDIODRIVER, "no_such_driver");
      // The hint has to be set before this call, since SDL reads it when its audio starts up.
      output_ = openSoundOutput(true, &log_);
      ASSERT_EQ(output_->kind(), "sdl-dummy") << log_;
    } else {
      output_ = makeNullSoundOutput();
    }
    longClip_ = output_->addClip(silence(30.0));
    // Clip ids may be 0, unlike voice ids, where 0 means nothing was started. A failure here also
    // keeps the test body from running.
    ASSERT_GE(longClip_, 0);
  }
  std::unique_ptr<SoundOutput> output_;
  std::string log_;
  ClipId longClip_ = -1;
};

TEST_P(EveryOutput, PauseResumeStopOneVoice) {
  VoiceId music = output_->play(longClip_, 0.5f, true);
  VoiceId effect = output_->play(longClip_);
  ASSERT_NE(music, 0);
  ASSERT_NE(effect, 0);
  EXPECT_TRUE(output_->isActive(music));
  output_->pause(music);
  EXPECT_TRUE(output_->isPaused(music));
  EXPECT_TRUE(output_->isActive(music));
  EXPECT_FALSE(output_->isPaused(effect));
  output_->resume(music);
  EXPECT_FALSE(output_->isPaused(music));
  output_->stop(music);
  EXPECT_FALSE(output_->isActive(music));
  EXPECT_TRUE(output_->isActive(effect));
  EXPECT_EQ(output_->play(12345), 0) << "an unknown clip does not play";
}

// A voice id names one playing of a sound, not the slot it used, so calls with the id of a stopped
// voice must do nothing to the voice that came after it.
TEST_P(EveryOutput, AStaleVoiceIdLeavesTheSoundNowInItsSlotAlone) {
  VoiceId first = output_->play(longClip_);
  output_->stop(first);
  VoiceId second = output_->play(longClip_);  // likely the same mixer channel
  ASSERT_NE(second, first);
  output_->stop(first);
  output_->pause(first);
  output_->setVolume(first, 0.0f);
  EXPECT_TRUE(output_->isActive(second));
  EXPECT_FALSE(output_->isPaused(second));
}

// The order sets up three cases: music is playing when pauseAll comes, held is already paused, and
// click starts afterwards. Only music may be paused and resumed by the pair of calls.
TEST_P(EveryOutput, PauseAllHoldsOnlyWhatWasPlayingAndKeepsOwnPauses) {
  VoiceId music = output_->play(longClip_, 1.0f, true);
  VoiceId held = output_->play(longClip_);
  output_->pause(held);
  output_->pauseAll();
  VoiceId click = output_->play(longClip_);  // the pause menu's own sound
  EXPECT_TRUE(output_->isPaused(music));
  EXPECT_FALSE(output_->isPaused(click));
  output_->resumeAll();
  EXPECT_FALSE(output_->isPaused(music));
  EXPECT_TRUE(output_->isPaused(held)) << "paused on its own before pauseAll";
  // A master volume above 1 is clamped to 1.
  output_->setMasterVolume(2.0f);
  EXPECT_FLOAT_EQ(output_->masterVolume(), 1.0f);
  output_->stopAll();
  EXPECT_FALSE(output_->isActive(music));
  EXPECT_FALSE(output_->isActive(click));
}

TEST_P(EveryOutput, AllVoicesBusyRefusesInsteadOfCuttingOne) {
  std::vector<VoiceId> voices;
  // Forty plays ask for eight voices more than the 32 there are. The extra ones return 0, and the
  // oldest voice still being active shows that none was taken over.
  for (int i = 0; i < 40; ++i) voices.push_back(output_->play(longClip_));
  int playing = 0;
  for (VoiceId v : voices) playing += v != 0;
  EXPECT_EQ(playing, 32);
  EXPECT_TRUE(output_->isActive(voices.front()));
}

INSTANTIATE_TEST_SUITE_P(Outputs, EveryOutput, ::testing::Values(false, true),
                         [](const auto& suite) { return suite.param ? "SdlDummy" : "Null"; });

// The 0.5 s shot ends exactly when the two advances of 0.25 add up to its length. The paused voice
// stands still meanwhile, so after resume it still has its full half second to play.
TEST(NullSoundOutput, OneShotsEndAfterTheirLengthLoopsAndPausedVoicesDoNot) {
  auto output = makeNullSoundOutput();
  ClipId half = output->addClip(silence(0.5));
  VoiceId shot = output->play(half);
  VoiceId loop = output->play(half, 1.0f, true);
  VoiceId paused = output->play(half);
  output->pause(paused);
  output->advance(0.25);
  EXPECT_TRUE(output->isActive(shot));
  output->advance(0.25);
  EXPECT_FALSE(output->isActive(shot));
  EXPECT_TRUE(output->isActive(loop));
  EXPECT_TRUE(output->isActive(paused));
  output->resume(paused);
  output->advance(0.5);
  EXPECT_FALSE(output->isActive(paused));
}

TEST(SoundOutput, NotWantingADeviceGivesTheNullOutput) {
  std::string log;
  EXPECT_EQ(openSoundOutput(false, &log)->kind(), "null");
  EXPECT_NE(log.find("silent"), std::string::npos);
}

}  // namespace
}  // namespace tw::audio
