/*
 * Provides two ways to play sounds behind the same voice bookkeeping: one hands slots to a mixer
 * that an SDL audio callback drains, the other only counts down clip lengths. VoiceBook's public
 * calls reach both through the slot methods here, with a slot number serving directly as the
 * mixer's voice index. In the SDL output the mixer is shared by two threads, so each access from
 * the game's side takes the device lock for one call. Opening tries the default driver, then the
 * dummy driver, and falls back to the silent countdown.
 */
#include "audio/sound_output.h"

#include <SDL.h>

#include <array>
#include <cmath>
#include <vector>

#include "audio/mixer.h"
#include "audio/voice_book.h"

namespace tw::audio {
namespace {

// No device: each slot counts down its clip's length on advance().
class NullSoundOutput final : public VoiceBook {
 public:
  std::string kind() const override { return "null"; }

  ClipId addClip(const synth::SoundClip& clip) override {
    // The length is all that is kept of the clip, and its position in the list becomes the id.
    lengths_.push_back(clip.lengthSeconds());
    return static_cast<ClipId>(lengths_.size() - 1);
  }

  void advance(double seconds) override {
    for (Slot& slot : slots_) {
      // Paused slots keep their remaining time and loops never run out, so both stay busy until
      // resumed or halted.
      if (!slot.busy || slot.paused || slot.loop) continue;
      // A 0.5 s clip advanced by 0.2 s three times goes to 0.3, 0.1, then about -0.1, and its slot
      // is freed on the third call.
      slot.left -= seconds;
      if (slot.left <= 0.0) slot.busy = false;
    }
  }

 protected:
  int startSlot(ClipId clip, bool loop) override {
    for (int i = 0; i < kSlots; ++i) {
      if (slots_[i].busy) continue;
      // Replaces the whole slot, so no pause flag or leftover time carries over from the sound
      // before. The clip index is not checked here: play() has asked hasClip() first.
      slots_[i] = Slot{true, false, loop, lengths_[clip]};
      return i;
    }
    return -1;
  }
  void haltSlot(int slot) override { slots_[slot].busy = false; }
  void pauseSlot(int slot) override { slots_[slot].paused = true; }
  void resumeSlot(int slot) override { slots_[slot].paused = false; }
  // Nothing is audible, and VoiceBook itself remembers the volumes.
  void setSlotGain(int, float) override {}
  bool slotBusy(int slot) const override { return slots_[slot].busy; }
  bool hasClip(ClipId clip) const override {
    return clip >= 0 && clip < static_cast<ClipId>(lengths_.size());
  }

 private:
  struct Slot {
    bool busy = false;
    bool paused = false;
    bool loop = false;
    double left = 0.0;
  };
  std::vector<double> lengths_;
  std::array<Slot, kSlots> slots_{};
};

// A device: our own mixer (headroom and limiter, audio/mixer.h) fills SDL's buffer from the audio
// thread; every change from the game's thread holds the device's lock, as the callback does.
class SdlSoundOutput final : public VoiceBook {
 public:
  SdlSoundOutput(std::string kind, SDL_AudioDeviceID device, std::unique_ptr<Mixer> mixer)
      : kind_(std::move(kind)), device_(device), mixer_(std::move(mixer)) {
    // SDL opens a device paused; the callback starts running from here, once the mixer is in
    // place.
    SDL_PauseAudioDevice(device_, 0);
  }

  ~SdlSoundOutput() override {
    SDL_CloseAudioDevice(device_);  // stops the callback before the mixer goes
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  std::string kind() const override { return kind_; }

  ClipId addClip(const synth::SoundClip& clip) override {
    Locked lock(device_);
    return mixer_->addClip(clip.samples);
  }

  void advance(double) override {}

 protected:
  int startSlot(ClipId clip, bool loop) override {
    Locked lock(device_);
    return mixer_->start(clip, loop);
  }
  void haltSlot(int slot) override {
    Locked lock(device_);
    mixer_->halt(slot);
  }
  void pauseSlot(int slot) override {
    Locked lock(device_);
    mixer_->setPaused(slot, true);
  }
  void resumeSlot(int slot) override {
    Locked lock(device_);
    mixer_->setPaused(slot, false);
  }
  void setSlotGain(int slot, float gain) override {
    Locked lock(device_);
    mixer_->setGain(slot, gain);
  }
  // Needs the lock although it only reads: rendering on the audio thread frees voices that reach
  // their end.
  bool slotBusy(int slot) const override {
    Locked lock(device_);
    return mixer_->busy(slot);
  }
  bool hasClip(ClipId clip) const override {
    Locked lock(device_);
    return mixer_->hasClip(clip);
  }

 private:
  // Holds the device's lock for a scope. It must be a named local, as a temporary would unlock at
  // once; in a return statement the result is computed before the unlock.
  struct Locked {
    explicit Locked(SDL_AudioDeviceID device) : device_(device) { SDL_LockAudioDevice(device_); }
    ~Locked() { SDL_UnlockAudioDevice(device_); }
    Locked(const Locked&) = delete;
    Locked& operator=(const Locked&) = delete;
    SDL_AudioDeviceID device_;
  };

  static_assert(kSlots == Mixer::kVoices, "one mixer voice a slot");

  std::string kind_;
  SDL_AudioDeviceID device_;
  std::unique_ptr<Mixer> mixer_;
};

void note(std::string* log, const std::string& line) {
  if (log) *log += line + "\n";
}

// SDL calls this on its audio thread with the device's lock held.
void fillBuffer(void* mixer, Uint8* stream, int bytes) {
  constexpr int kChannels = 2;
  // A frame is one 16-bit sample for both channels, 4 bytes, so a 4096-byte buffer asks for 1024
  // frames.
  const auto frames = static_cast<size_t>(bytes) / (sizeof(int16_t) * kChannels);
  static_cast<Mixer*>(mixer)->render16(reinterpret_cast<int16_t*>(stream), frames, kChannels);
}

// Opens the default device for 16-bit stereo at the clips' rate; SDL converts to whatever the
// device takes. Returns the output, or null with the reason in the log.
std::unique_ptr<SdlSoundOutput> openDevice(std::string* log) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    note(log, std::string("audio: SDL audio did not start: ") + SDL_GetError());
    return nullptr;
  }
  auto mixer = std::make_unique<Mixer>();
  SDL_AudioSpec want{};
  want.freq = synth::kSampleRate;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = fillBuffer;
  // The callback keeps this raw pointer. Moving the unique_ptr into the output later leaves the
  // Mixer at the same address, so it stays valid.
  want.userdata = mixer.get();
  const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
  const char* driver = SDL_GetCurrentAudioDriver();
  if (device == 0) {
    note(log,
         std::string("audio: no device opened (") + (driver ? driver : "no driver") + "): " + SDL_GetError());
    // Balances the init above, so that a second attempt starts the audio subsystem afresh and can
    // pick another driver.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  const bool dummy = driver && std::string(driver) == "dummy";
  return std::make_unique<SdlSoundOutput>(dummy ? "sdl-dummy" : "sdl", device, std::move(mixer));
}

}  // namespace

std::unique_ptr<SoundOutput> makeNullSoundOutput() {
  return std::make_unique<NullSoundOutput>();
}

std::unique_ptr<SoundOutput> openSoundOutput(bool wantDevice, std::string* log) {
  if (!wantDevice) {
    note(log, "audio: no device wanted, sound is silent");
    return makeNullSoundOutput();
  }
  if (auto output = openDevice(log)) {
    const char* driver = SDL_GetCurrentAudioDriver();
    note(log, std::string("audio: playing through ") + (driver ? driver : "?"));
    return output;
  }
  // No sound card: SDL's dummy driver keeps the device (and its real-time playback) working.
  SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
  // The hint only counts when the subsystem starts, which works because the failed attempt shut it
  // down again.
  if (auto output = openDevice(log)) {
    note(log, "audio: playing through SDL's dummy driver (silent)");
    return output;
  }
  note(log, "audio: no output at all, sound is silent");
  return makeNullSoundOutput();
}

}  // namespace tw::audio
