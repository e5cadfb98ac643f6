#pragma once
// The ghost family's simpler kinds: the plain `Ghost`, the `RocketGhost` (no fly-off: a bullet removes
// it at once), the `SpikedGhost` (no stomp; copies the player's jumps when near), the `SealGhost`
// (flies up for good once the player comes near) and the flying `FlyingBoone` (a stomp drops it out of
// the level). The parachute ghost has its own header.
//
// Shared patterns:
// - Growing: touching a super mushroom grows the ghost (and eats the mushroom); it is still stomped,
//   shot and flipped as before.
// - Squash: a stomp plays "stomping" and removes the ghost `stompedDuration` seconds later.
// - Fly-off death: a bullet (tag "zidan") stops the ghost's interaction; it rises to a height of 2,
//   sinks to -4 and is removed there.
// - Flip-out death: a rolling helmet flips it out of the level (`FlipAndDie`).
//
// Rules of use:
// - Each kind expects its animator, rigid body and audio source (and the spiked ghost its walker) on its
//   own object, and an object tagged "Player" in the scene.

#include "enemies/enemy.h"
#include "platform/core/component_type.h"

namespace game {

class ObjectMovement;

/// The fly-off death, one frame of it: rises to the height 2, then sinks to -4. True once the object
/// reached the bottom and was destroyed.
bool flyOffStep(tw::Component& ghost, bool& up);

class Ghost : public Enemy {
 public:
  /// Seconds from a stomp (or `die`) to removal.
  float stompedDuration = 0.5f;
  /// The fly-off death is running.
  bool idle = false;
  /// The fly-off is rising.
  bool up = true;

  static void describe(tw::TypeBuilder<Ghost>& t);

  void GrowUp();
  /// Stops interaction and removes the ghost after `stompedDuration`; for scenes and animations.
  void die();

  void TouchedByRollingHelmet() override { FlipAndDie(); }
  void StompedByPlayer() override;

  void onFrame() override;
  void onContactBegin(const tw::Contact& contact) override;

 protected:
  template <class T>
  static void describeGhost(tw::TypeBuilder<T>& t) {
    describeEnemy(t);
    t.state("idle", &Ghost::idle);
    t.state("up", &Ghost::up);
    t.operation("GrowUp", &Ghost::GrowUp);
  }
  /// A bullet touched it: by default the fly-off death.
  virtual void hitByBullet(tw::GameObject& bullet);
  void squash();
};

class RocketGhost : public Ghost {
 public:
  static void describe(tw::TypeBuilder<RocketGhost>& t);

 protected:
  /// Gone at once, and the bullet with it.
  void hitByBullet(tw::GameObject& bullet) override;
};

class SpikedGhost : public Ghost {
 public:
  tw::Ref<tw::GameObject> player;
  tw::Ref<ObjectMovement> m_ObjectMovement;
  /// A jump is armed.
  bool canJump = false;
  /// Arms by itself when the player is near.
  bool canJumpAutomatic = false;
  /// Arming distance, horizontal only, units.
  float minDistanceToJump = 3.0f;
  /// Horizontal and vertical speed of its jumps, units/s.
  tw::Vec2 jumpSpeed{5.0f, 10.0f};
  /// Jump was held in the latest frame.
  bool jumpButtonHeld = false;

  static void describe(tw::TypeBuilder<SpikedGhost>& t);

  /// Spikes: a stomp does nothing to it.
  void StompedByPlayer() override {}

  void onCreate() override;
  void onFrame() override;
};

class SealGhost : public Enemy {
 public:
  /// The player has entered its trigger (for good).
  bool isFlying = false;
  /// Upward force added at every physics step while flying.
  float force = 40.0f;

  static void describe(tw::TypeBuilder<SealGhost>& t);
  void onTriggerEnter(const tw::TriggerContact& contact) override;
  void onStep() override;
};

class FlyingBoone : public Enemy {
 public:
  /// Velocity added when stomped, units/s.
  tw::Vec2 fellVelocity{0.0f, 3.0f};

  static void describe(tw::TypeBuilder<FlyingBoone>& t);
  void StompedByPlayer() override;
  void onTriggerEnter(const tw::TriggerContact& contact) override;
};

}  // namespace game
