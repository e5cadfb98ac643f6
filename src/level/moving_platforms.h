#pragma once
// Vertical platforms and the shafts that send them, and the detector area that makes whatever stands
// on a platform ride along.
//
// - `PatrolVertical` travels straight up or down a fixed distance per physics step (not per second)
//   once started, and removes itself one step after it reaches or passes the stop it travels towards.
// - `MovingPlatformVerticalSpawner` keeps making platforms at its spawn point once the player is near,
//   faster while the player stands in its trigger area; the rate changes only when a platform is made,
//   and then applies to every living platform.
// - `MovingPlatformObjectDetector` re-parents whatever enters its trigger under its own object (the
//   runtime carries a body under a moving parent) and gives it back its old parent when it leaves.
//
// Rules of use:
// - A platform is moved through its transform; its colliders may sit on children without bodies of
//   their own (they follow the child). A kinematic body on it is moved the same way.
// - The spawner writes the platform's public fields right after making it, before the platform starts.

#include <unordered_map>
#include <vector>

#include "platform/core/game.h"

namespace game {

class PatrolVertical : public tw::Component {
 public:
  tw::Ref<tw::GameObject> upStop;
  tw::Ref<tw::GameObject> downStop;
  /// Vertical displacement per physics step, world units.
  float absSpeed = 0.0f;
  /// +1 up, -1 down.
  float directionY = 1.0f;
  bool canMove = false;
  /// canMove switches on by itself once the player is near.
  bool canMoveAutomatic = true;
  /// Horizontal distance to the player below which it starts, units.
  float minDistanceToMove = 14.0f;
  bool isAtUpStop = false;
  bool isAtDownStop = false;
  tw::Ref<tw::GameObject> player;

  static void describe(tw::TypeBuilder<PatrolVertical>& t);

  void onStart() override;
  void onFrame() override;
  void onStep() override;
};

class MovingPlatformVerticalSpawner : public tw::Component {
 public:
  tw::Ref<tw::GameObject> player;
  /// The platform copied at the spawn point; it carries a PatrolVertical.
  tw::Ref<tw::GameObject> movingPlatform;
  std::vector<tw::Ref<tw::GameObject>> movingPlatforms;
  /// The shaft runs; never cleared once set.
  bool isMoving = false;
  float directionY = 1.0f;
  tw::Ref<tw::GameObject> upStop;
  tw::Ref<tw::GameObject> downStop;
  tw::Ref<tw::GameObject> spawnPos;
  /// Horizontal distance to the player below which the shaft starts, units.
  float minDistanceToMove = 40.0f;
  /// Seconds since the last platform.
  float waited = 0.0f;
  float waitBetweenSpawn = 1.05f;
  /// Displacement per physics step handed to the platforms, units.
  float absSpeed = 0.104f;
  /// The player is inside the shaft's trigger area.
  bool playerDetector = false;

  static void describe(tw::TypeBuilder<MovingPlatformVerticalSpawner>& t);

  void onStart() override;
  void onFrame() override;
  void onTriggerEnter(const tw::TriggerContact& contact) override { detect(contact, true); }
  void onTriggerStay(const tw::TriggerContact& contact) override { detect(contact, true); }
  void onTriggerExit(const tw::TriggerContact& contact) override { detect(contact, false); }

 private:
  void detect(const tw::TriggerContact& contact, bool inside);
  void spawn();
};

class MovingPlatformObjectDetector : public tw::Component {
 public:
  static void describe(tw::TypeBuilder<MovingPlatformObjectDetector>& t);

  void onCreate() override;
  void onTriggerEnter(const tw::TriggerContact& contact) override;
  void onTriggerExit(const tw::TriggerContact& contact) override;
  void onDestroy() override;

  /// How many objects ride on the platform now.
  int32_t riders() const { return static_cast<int32_t>(objectsOnTop.size()); }

 private:
  struct Rider {
    tw::Ref<tw::GameObject> object;
    tw::Ref<tw::GameObject> parent;
  };
  /// By object id: each riding object with the parent it had before it entered.
  std::unordered_map<uint64_t, Rider> objectsOnTop;
};

}  // namespace game
