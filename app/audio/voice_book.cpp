/*
 * Maps the ids handed to callers onto a fixed set of slots that the derived output plays. Nothing
 * reports a sound's end: an entry counts as live only while slotBusy() says so, and dead ones are
 * dropped when looked up or when their slot is taken again. Volumes and pause reasons are kept per
 * voice, and the slot receives just the combined result.
 */
#include "audio/voice_book.h"

#include <algorithm>

namespace tw::audio {
namespace {
float clamp01(float value) {
  return std::clamp(value, 0.0f, 1.0f);
}
}  // namespace

VoiceId VoiceBook::play(ClipId clip, float volume, bool loop) {
  if (!hasClip(clip)) return 0;
  const int slot = startSlot(clip, loop);
  if (slot < 0) return 0;
  // The slot's previous voice has ended; its id must not reach the new sound.
  std::erase_if(voices_, [slot](const auto& entry) { return entry.second.slot == slot; });
  // Counting starts at 1, which leaves 0 free to mean failure.
  const VoiceId id = ++next_;
  voices_[id] = Voice{slot, clamp01(volume), false, false};
  setSlotGain(slot, clamp01(volume) * master_);
  return id;
}

const VoiceBook::Voice* VoiceBook::find(VoiceId voice) const {
  auto it = voices_.find(voice);
  if (it == voices_.end() || !slotBusy(it->second.slot)) return nullptr;
  return &it->second;
}

// Unlike the const lookup, this one also erases an ended voice, so pointers to it must not be
// kept.
VoiceBook::Voice* VoiceBook::find(VoiceId voice) {
  auto it = voices_.find(voice);
  if (it == voices_.end()) return nullptr;
  if (!slotBusy(it->second.slot)) {
    voices_.erase(it);
    return nullptr;
  }
  return &it->second;
}

// Two independent reasons can hold a voice; the slot runs only when neither is set.
void VoiceBook::applyPause(Voice& voice) {
  if (voice.paused || voice.heldByAll)
    pauseSlot(voice.slot);
  else
    resumeSlot(voice.slot);
}

void VoiceBook::pause(VoiceId id) {
  if (Voice* voice = find(id)) {
    voice->paused = true;
    applyPause(*voice);
  }
}

void VoiceBook::resume(VoiceId id) {
  if (Voice* voice = find(id)) {
    voice->paused = false;
    // Resuming one voice also lifts the hold of pauseAll(), so it plays while the others wait.
    voice->heldByAll = false;
    applyPause(*voice);
  }
}

void VoiceBook::stop(VoiceId id) {
  if (Voice* voice = find(id)) {
    // Halts first, since erasing the entry invalidates the pointer.
    haltSlot(voice->slot);
    voices_.erase(id);
  }
}

void VoiceBook::setVolume(VoiceId id, float volume) {
  if (Voice* voice = find(id)) {
    voice->volume = clamp01(volume);
    setSlotGain(voice->slot, voice->volume * master_);
  }
}

bool VoiceBook::isActive(VoiceId id) const {
  return find(id) != nullptr;
}

bool VoiceBook::isPaused(VoiceId id) const {
  const Voice* voice = find(id);
  return voice && (voice->paused || voice->heldByAll);
}

void VoiceBook::pauseAll() {
  for (auto& [id, voice] : voices_) {
    if (!slotBusy(voice.slot)) continue;
    voice.heldByAll = true;
    applyPause(voice);
  }
}

void VoiceBook::resumeAll() {
  for (auto& [id, voice] : voices_) {
    if (!slotBusy(voice.slot) || !voice.heldByAll) continue;
    voice.heldByAll = false;
    applyPause(voice);  // still paused if it was paused on its own
  }
}

void VoiceBook::stopAll() {
  for (auto& [id, voice] : voices_)
    if (slotBusy(voice.slot)) haltSlot(voice.slot);
  voices_.clear();
}

void VoiceBook::setMasterVolume(float volume) {
  master_ = clamp01(volume);
  // Voice volumes are stored unscaled, so a voice at 0.5 drops to 0.2 under a master of 0.4 and
  // returns to 0.5 at 1.
  for (auto& [id, voice] : voices_)
    if (slotBusy(voice.slot)) setSlotGain(voice.slot, voice.volume * master_);
}

}  // namespace tw::audio
