#pragma once
// Voice bookkeeping shared by the SDL and null outputs, so both follow the same rules: ids are
// never reused, a stale id (its slot since taken by another sound) does nothing, and pauseAll()
// leaves sounds started afterwards (the pause menu's own clicks) playing.

#include <map>

#include "audio/sound_output.h"

namespace tw::audio {

class VoiceBook : public SoundOutput {
 public:
  VoiceId play(ClipId clip, float volume, bool loop) override;
  void pause(VoiceId voice) override;
  void resume(VoiceId voice) override;
  void stop(VoiceId voice) override;
  void setVolume(VoiceId voice, float volume) override;
  bool isActive(VoiceId voice) const override;
  bool isPaused(VoiceId voice) const override;
  void pauseAll() override;
  void resumeAll() override;
  void stopAll() override;
  void setMasterVolume(float volume) override;
  float masterVolume() const override { return master_; }

 protected:
  /// Number of sounds that can play at once.
  static constexpr int kSlots = 32;

  /// Starts a clip on a free slot; -1 when none is free.
  virtual int startSlot(ClipId clip, bool loop) = 0;
  virtual void haltSlot(int slot) = 0;
  virtual void pauseSlot(int slot) = 0;
  virtual void resumeSlot(int slot) = 0;
  /// Gain 0..1 of a slot.
  virtual void setSlotGain(int slot, float gain) = 0;
  /// True while the slot's sound has not ended (paused counts as not ended).
  virtual bool slotBusy(int slot) const = 0;
  virtual bool hasClip(ClipId clip) const = 0;

 private:
  struct Voice {
    int slot = -1;
    float volume = 1.0f;
    bool paused = false;     // paused by pause(voice)
    bool heldByAll = false;  // paused by pauseAll()
  };
  const Voice* find(VoiceId voice) const;
  Voice* find(VoiceId voice);
  void applyPause(Voice& voice);

  std::map<VoiceId, Voice> voices_;
  VoiceId next_ = 0;
  float master_ = 1.0f;
};

}  // namespace tw::audio
