// The game's mix: a busy moment of the shipped sounds (the level music under a jump, a stomp, a
// kick, a brick breaking and a row of coins taken at a dash) rendered sample by sample, counting the
// samples that sit at full scale; a lone sound passes untouched but for the headroom; voices end,
// loop and pause where they should.

#include "audio/mixer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>

namespace tw::audio {
namespace {

constexpr int kRate = synth::kSampleRate;

const std::map<std::string, synth::SoundClip>& shippedSounds() {
  static const auto sounds = synth::loadSoundFolder(std::filesystem::path(TW_ASSETS_DIR) / "sounds");
  return sounds;
}

struct Cue {
  double at;  // seconds
  const char* clip;
  float volume;
};

// What the room and the first world ask of the mix at their busiest: the music at its "on" volume
// (0.35), and over it, within half a second, a jump, a stomp, a kick, a brick, a bump, a power-up and
// seven coins a twentieth of a second apart.
const Cue kBusyMoment[] = {
    {0.00, "jump", 1.0f},  {0.04, "stomp", 1.0f},   {0.06, "kick", 1.0f}, {0.10, "coin", 1.0f},
    {0.12, "break", 1.0f}, {0.15, "coin", 1.0f},    {0.16, "bump", 1.0f}, {0.20, "coin", 1.0f},
    {0.25, "coin", 1.0f},  {0.28, "powerup", 1.0f}, {0.30, "coin", 1.0f}, {0.35, "coin", 1.0f},
    {0.40, "coin", 1.0f},  {0.42, "stomp", 1.0f},   {0.45, "jump", 1.0f}, {0.50, "one_up", 1.0f},
};

// Renders the busy moment, in device-sized blocks, to 16-bit samples.
std::vector<int16_t> renderBusyMoment(const MixSettings& settings, const std::string& music = "level_theme") {
  Mixer mixer(settings);
  std::map<std::string, int> ids;
  for (const auto& [name, clip] : shippedSounds()) ids[name] = mixer.addClip(clip.samples);
  mixer.setGain(mixer.start(ids.at(music), true), 0.35f);
  constexpr size_t kBlock = 441;  // 10 ms
  std::vector<int16_t> out(static_cast<size_t>(1.5 * kRate));
  size_t cue = 0;
  for (size_t at = 0; at < out.size(); at += kBlock) {
    for (; cue < std::size(kBusyMoment) && kBusyMoment[cue].at * kRate <= static_cast<double>(at); ++cue) {
      const int voice = mixer.start(ids.at(kBusyMoment[cue].clip), false);
      EXPECT_GE(voice, 0) << "a free voice for " << kBusyMoment[cue].clip;
      if (voice >= 0) mixer.setGain(voice, kBusyMoment[cue].volume);
    }
    mixer.render16(out.data() + at, std::min(kBlock, out.size() - at), 1);
  }
  return out;
}

size_t atFullScale(const std::vector<int16_t>& samples) {
  size_t n = 0;
  for (int16_t s : samples) n += s >= 32767 || s <= -32767;
  return n;
}

int peak(const std::vector<int16_t>& samples) {
  int p = 0;
  for (int16_t s : samples) p = std::max(p, std::abs(static_cast<int>(s)));
  return p;
}

TEST(Mix, ABusyMomentNeverClips) {
  MixSettings plainSum;
  plainSum.headroom = 1.0f;
  plainSum.limit = false;
  const std::vector<int16_t> plain = renderBusyMoment(plainSum);
  const std::vector<int16_t> game = renderBusyMoment(MixSettings{});
  const size_t plainClipped = atFullScale(plain);
  const size_t gameClipped = atFullScale(game);
  std::cout << "busy moment, " << plain.size() << " samples at full scale: plain sum " << plainClipped
            << ", the game's mix " << gameClipped << " (peak " << peak(game) << ")\n";
  EXPECT_GT(plainClipped, 1000u) << "the moment is busy enough to clip a plain sum";
  EXPECT_EQ(gameClipped, 0u);
  EXPECT_LE(peak(game), static_cast<int>(MixSettings{}.ceiling * 32767.0f) + 1);
  EXPECT_GT(peak(game), 16384) << "held under full scale, not turned to a whisper";
}

// Every world's music leaves the same room as the first world's: about as loud (a world is not
// suddenly louder or fainter than the one before), and the busy moment over it is held under full scale.
TEST(Mix, EveryWorldsMusicIsAboutAsLoudAsTheFirstsAndLeavesTheSameRoom) {
  auto loudness = [](const std::vector<int16_t>& samples) {
    double sum = 0;
    for (int16_t s : samples) sum += static_cast<double>(s) * s;
    return std::sqrt(sum / static_cast<double>(samples.size()));
  };
  const double first = loudness(shippedSounds().at("level_theme").samples);
  for (const char* music :
       {"world02_theme", "world03_theme", "world04_theme", "world05_theme", "castle_level_theme"}) {
    const double ratio = loudness(shippedSounds().at(music).samples) / first;
    EXPECT_GT(ratio, 0.5) << music << " is much fainter than the first world's music";
    EXPECT_LT(ratio, 2.0) << music << " is much louder than the first world's music";
    const std::vector<int16_t> game = renderBusyMoment(MixSettings{}, music);
    EXPECT_EQ(atFullScale(game), 0u) << music;
    EXPECT_LE(peak(game), static_cast<int>(MixSettings{}.ceiling * 32767.0f) + 1) << music;
  }
}

TEST(Mix, ALoneSoundPassesUntouchedButForTheHeadroom) {
  const MixSettings settings;
  Mixer mixer(settings);
  const synth::SoundClip& coin = shippedSounds().at("coin");
  mixer.start(mixer.addClip(coin.samples), false);
  const size_t delay = static_cast<size_t>(settings.lookaheadSamples);
  std::vector<float> out(coin.samples.size() + delay);
  mixer.render(out.data(), out.size());
  float worst = 0.0f;
  for (size_t i = 0; i < coin.samples.size(); ++i)
    worst = std::max(worst, std::abs(out[i + delay] - coin.samples[i] / 32768.0f * settings.headroom));
  EXPECT_LT(worst, 1e-6f) << "the limiter stays out of a sound that is under its ceiling";
}

TEST(Mix, VoicesEndLoopAndPauseOnTheSample) {
  MixSettings plainSum;
  plainSum.headroom = 1.0f;
  plainSum.limit = false;
  Mixer mixer(plainSum);
  const int clip = mixer.addClip(std::vector<int16_t>(100, 8192));  // a quarter of full scale
  const int once = mixer.start(clip, false);
  const int looped = mixer.start(clip, true);
  mixer.setGain(looped, 0.5f);
  std::vector<float> out(150);
  mixer.render(out.data(), 100);
  EXPECT_FLOAT_EQ(out[99], 0.375f);
  EXPECT_FALSE(mixer.busy(once)) << "ended on its last sample: free again";
  EXPECT_TRUE(mixer.busy(looped));
  mixer.render(out.data(), 150);
  EXPECT_FLOAT_EQ(out[0], 0.125f) << "the loop starts again";
  mixer.setPaused(looped, true);
  mixer.render(out.data(), 10);
  EXPECT_FLOAT_EQ(out[0], 0.0f) << "a paused voice is silent";
  EXPECT_TRUE(mixer.busy(looped));
  mixer.halt(looped);
  EXPECT_FALSE(mixer.busy(looped));
}

}  // namespace
}  // namespace tw::audio
