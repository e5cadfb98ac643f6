#pragma once
// Animation controllers: named trigger, bool and float parameters. The runtime's animation system
// (animation.h) picks sprite frames from them; the game only sets and reads parameters.

#include <cstdint>
#include <map>
#include <string>

#include "platform/core/component_type.h"

namespace tw {

class GameRuntime;
class Runtime;

class Animator : public Component {
 public:
  /// Name of the animation graph of this object (the sheet's animation table may test it).
  std::string controller;
  /// Advance in real time (unscaled) instead of game time: animations that run while paused.
  bool unscaledTime = false;

  static void describe(TypeBuilder<Animator>& t);

  void setTrigger(const std::string& name) { slot(triggers_, name) = true; }
  void resetTrigger(const std::string& name) { slot(triggers_, name) = false; }
  /// Whether a trigger was set and not yet consumed by the animation system.
  bool triggerSet(const std::string& name) const;
  /// The animation system consumes a trigger when the sheet's table acts on it.
  bool consumeTrigger(const std::string& name);
  void setBool(const std::string& name, bool value) { slot(bools_, name) = value; }
  bool getBool(const std::string& name) const;
  void setFloat(const std::string& name, float value) { slot(floats_, name) = value; }
  float getFloat(const std::string& name) const;

  // Where a parameter's value is kept, or null while it was never set: the place stays for the
  // animator's life (parameters are never removed), so the animation system looks a name up once.
  // `namesAdded` changes whenever a parameter appears, and with it what a look-up would find.
  const bool* triggerSlot(const std::string& name) const;
  bool* triggerSlot(const std::string& name);
  const bool* boolSlot(const std::string& name) const;
  const float* floatSlot(const std::string& name) const;
  uint32_t namesAdded() const { return namesAdded_; }
  /// Consumes the trigger kept at `slot` (from triggerSlot) if it is set; `name` is its name.
  bool consumeTriggerAt(bool* slot, const std::string& name);
  /// Seconds the animation has played, in game or real time by `unscaledTime`.
  double playTime() const { return playTime_; }
  void advance(double gameDelta, double realDelta) { playTime_ += unscaledTime ? realDelta : gameDelta; }

  /// The last trigger consumed: the one-shot pose it started stays.
  const std::string& lastTrigger() const { return lastTrigger_; }

  Json parametersJson() const;

 private:
  template <class V>
  V& slot(std::map<std::string, V>& values, const std::string& name) {
    auto [it, added] = values.try_emplace(name);
    if (added) ++namesAdded_;
    return it->second;
  }

  std::map<std::string, bool> triggers_;
  std::map<std::string, bool> bools_;
  std::map<std::string, float> floats_;
  std::string lastTrigger_;
  double playTime_ = 0.0;
  uint32_t namesAdded_ = 0;
};

/// Advances every animator on an active object; the animation system calls it after the frame moments.
void advanceAnimators(Runtime& runtime);

}  // namespace tw
