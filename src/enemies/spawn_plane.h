#pragma once
// Planes that put objects into the level while the player is inside their trigger zone.
//
// - `SpawnPlane` copies `objectToSpawn` at each of its child points every `wait` seconds of active
//   time, `times` waves in all, then removes itself. A walker on the copied object starts with the
//   plane's direction and initial speed.
// - `EruptionPlane` does the same without a limit, launching each copy at a random speed drawn from
//   the run's seeded random source (a replay gives the same eruption).
//
// Rules of use: the points are the active objects of the plane's hierarchy when it starts (the plane
// itself is never a spawn point); the time counts only while the player is inside.

#include <vector>

#include "platform/core/game.h"

namespace game {

/// What both planes share: the points, the zone and the interval.
class SpawnZone : public tw::Component {
 public:
  std::vector<tw::Ref<tw::GameObject>> points;
  /// The object copied at each point.
  tw::Ref<tw::GameObject> objectToSpawn;
  /// Seconds between waves, and seconds counted since the last one.
  float wait = 1.0f;
  float waited = 0.0f;
  /// Waves run (the player is inside the trigger zone).
  bool active = false;

  void onStart() override;
  void onTriggerEnter(const tw::TriggerContact& contact) override;
  void onTriggerExit(const tw::TriggerContact& contact) override;

 protected:
  template <class T>
  static void describeZone(tw::TypeBuilder<T>& t) {
    t.state("points", &SpawnZone::points);
    t.field("objectToSpawn", &SpawnZone::objectToSpawn);
  }
  /// Counts the step's time; true when a wave is due (and the count starts again).
  bool waveDue();
  /// A copy of objectToSpawn at the point, unrotated and at the root.
  void spawnAt(const tw::GameObject& point);
};

class SpawnPlane : public SpawnZone {
 public:
  /// Written into the copied object's walker.
  tw::Vec2 initialSpeed;
  float directionX = -1.0f;
  /// Waves left.
  int32_t times = 1;

  static void describe(tw::TypeBuilder<SpawnPlane>& t);
  void onStep() override;
};

class EruptionPlane : public SpawnZone {
 public:
  /// Ranges of the random launch speed, units/s.
  float minInitialSpeedX = -5.0f;
  float maxInitialSpeedX = 5.0f;
  float minInitialSpeedY = 10.0f;
  float maxInitialSpeedY = 20.0f;

  static void describe(tw::TypeBuilder<EruptionPlane>& t);
  void onStep() override;
};

}  // namespace game
