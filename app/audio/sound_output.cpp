#include "audio/sound_output.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <array>
#include <cmath>
#include <vector>

#include "audio/voice_book.h"

namespace tw::audio {
namespace {

// No device: each slot counts down its clip's length on advance().
class NullSoundOutput final : public VoiceBook {
 public:
  std::string kind() const override { return "null"; }

  ClipId addClip(const synth::SoundClip& clip) override {
    lengths_.push_back(clip.lengthSeconds());
    return static_cast<ClipId>(lengths_.size() - 1);
  }

  void advance(double seconds) override {
    for (Slot& slot : slots_) {
      if (!slot.busy || slot.paused || slot.loop) continue;
      slot.left -= seconds;
      if (slot.left <= 0.0) slot.busy = false;
    }
  }

 protected:
  int startSlot(ClipId clip, bool loop) override {
    for (int i = 0; i < kSlots; ++i) {
      if (slots_[i].busy) continue;
      slots_[i] = Slot{true, false, loop, lengths_[clip]};
      return i;
    }
    return -1;
  }
  void haltSlot(int slot) override { slots_[slot].busy = false; }
  void pauseSlot(int slot) override { slots_[slot].paused = true; }
  void resumeSlot(int slot) override { slots_[slot].paused = false; }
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

// SDL_mixer: one mixer channel a slot; clips are handed over as in-memory WAV files so the mixer
// converts them to whatever format the device opened with.
class SdlSoundOutput final : public VoiceBook {
 public:
  explicit SdlSoundOutput(std::string kind) : kind_(std::move(kind)) { Mix_AllocateChannels(kSlots); }

  ~SdlSoundOutput() override {
    Mix_HaltChannel(-1);
    for (Mix_Chunk* chunk : chunks_) Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  std::string kind() const override { return kind_; }

  ClipId addClip(const synth::SoundClip& clip) override {
    std::vector<uint8_t> wav = synth::encodeWav(clip);
    SDL_RWops* stream = SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size()));
    Mix_Chunk* chunk = stream ? Mix_LoadWAV_RW(stream, 1) : nullptr;
    if (!chunk) return -1;
    chunks_.push_back(chunk);
    return static_cast<ClipId>(chunks_.size() - 1);
  }

  void advance(double) override {}

 protected:
  int startSlot(ClipId clip, bool loop) override { return Mix_PlayChannel(-1, chunks_[clip], loop ? -1 : 0); }
  void haltSlot(int slot) override { Mix_HaltChannel(slot); }
  void pauseSlot(int slot) override { Mix_Pause(slot); }
  void resumeSlot(int slot) override { Mix_Resume(slot); }
  void setSlotGain(int slot, float gain) override {
    Mix_Volume(slot, static_cast<int>(std::lround(gain * MIX_MAX_VOLUME)));
  }
  bool slotBusy(int slot) const override { return Mix_Playing(slot) != 0; }  // paused counts as playing
  bool hasClip(ClipId clip) const override { return clip >= 0 && clip < static_cast<ClipId>(chunks_.size()); }

 private:
  std::string kind_;
  std::vector<Mix_Chunk*> chunks_;
};

void note(std::string* log, const std::string& line) {
  if (log) *log += line + "\n";
}

bool openMixer(std::string* log) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    note(log, std::string("audio: SDL audio did not start: ") + SDL_GetError());
    return false;
  }
  if (Mix_OpenAudio(synth::kSampleRate, AUDIO_S16SYS, 2, 1024) != 0) {
    const char* driver = SDL_GetCurrentAudioDriver();
    note(log,
         std::string("audio: no device opened (") + (driver ? driver : "no driver") + "): " + Mix_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  return true;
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
  if (openMixer(log)) {
    const char* driver = SDL_GetCurrentAudioDriver();
    const bool dummy = driver && std::string(driver) == "dummy";
    note(log, std::string("audio: playing through ") + (driver ? driver : "?"));
    return std::make_unique<SdlSoundOutput>(dummy ? "sdl-dummy" : "sdl");
  }
  // No sound card: SDL's dummy driver keeps the mixer (and its real-time playback) working.
  SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
  if (openMixer(log)) {
    note(log, "audio: playing through SDL's dummy driver (silent)");
    return std::make_unique<SdlSoundOutput>("sdl-dummy");
  }
  note(log, "audio: no output at all, sound is silent");
  return makeNullSoundOutput();
}

}  // namespace tw::audio
