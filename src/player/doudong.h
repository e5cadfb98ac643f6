#pragma once
// Shakes the object it is on for as long as the component is active (an earthquake trap switches it
// on with its object). The shake state is class-wide, so every shaking object shares one quake.
//
// Rules of use:
// - The object's local position when the component is created is the rest position it shakes around
//   and returns to.
// - Players may turn shaking off with the saved int "CameraShake" set to 0 (absent or 1: shake).
//   The timing is unchanged; only the displacement is skipped.

#include <cstdint>

#include "platform/core/game.h"

namespace game {

class doudong : public tw::Component {
 public:
  /// Shaking now.
  static inline bool startShake = false;
  /// Seconds of game time the current shake lasts.
  static inline float seconds = 0.0f;
  /// A shake was asked for and its end is not yet scheduled.
  static inline bool started = false;
  /// Radius of the displacement, world units.
  static inline float quake = 0.2f;
  /// Counts the requests, so that only the end of the latest one stops the shake.
  static inline uint32_t requests = 0;

  /// The rest position (local).
  tw::Vec3 camPOS;

  static void describe(tw::TypeBuilder<doudong>& t);
  static void ShakeFor(float a, float b);
  /// False when the player turned shaking off.
  static bool shakeAllowed(tw::GameRuntime& runtime);

  void onCreate() override;
  void onDisable() override;
  void onFrame() override;
  void onAfterFrame() override;

 private:
  tw::Sequence endShakeCo(float wait, uint32_t request);
  tw::Vec3 randomInsideUnitSphere();
};

}  // namespace game
