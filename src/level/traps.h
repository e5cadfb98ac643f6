#pragma once
// Trick traps: harmless-looking level pieces that turn on the player (tag contains "Player"). Each
// watches for the player through a contact or a trigger and then changes body types, moves pieces or
// hands the player an automatic walk. None kills by itself: the player's contact rules do, on the
// "Trap" tag of spikes and on falling bricks, and so does the kill plane below the level.
//
// Rules of use:
// - *Top* means the player stands on the trap object (the contact normal is (0, -1)).
// - The falling pieces, the breaking platform's halves and the splitting ground's halves need their own
//   rigid bodies; the brick trap's trigger belongs on its "Detector" child, so that switching the
//   child off disarms it.
// - Every trap goes one way: nothing rests, closes or hides again.

#include "level/move_object.h"
#include "platform/core/component_type.h"
#include "platform/physics/physics2d.h"
#include "platform/present/rendering.h"

namespace game {

/// Ground that drops on the physics step after the player landed on it, carrying the player down.
class GroundFallingTrap : public tw::Component {
 public:
  tw::Ref<tw::RigidBody2D> m_Rigidbody2D;

  static void describe(tw::TypeBuilder<GroundFallingTrap>& t);
  void onCreate() override;
  void onContactPersist(const tw::Contact& contact) override;
};

/// A platform that drops like the falling ground.
class PlatformFallingTrap : public GroundFallingTrap {
 public:
  static void describe(tw::TypeBuilder<PlatformFallingTrap>& t);
};

/// A platform that breaks in two while the player is inside its trigger: both halves fall.
class PlatformBreakingTrap : public tw::Component {
 public:
  tw::Ref<tw::GameObject> leftPlatform;
  tw::Ref<tw::GameObject> rightPlatform;
  tw::Ref<tw::RigidBody2D> leftRigidbody2D;
  tw::Ref<tw::RigidBody2D> rightRigidbody2D;
  tw::Ref<tw::BoxCollider2D> m_BoxCollider2D;

  static void describe(tw::TypeBuilder<PlatformBreakingTrap>& t);
  void onCreate() override;
  void onTriggerStay(const tw::TriggerContact& contact) override;
};

/// Ground that splits open under the player: its two halves slide 1 unit apart, once.
class GroundSplittingTrap : public tw::Component {
 public:
  tw::Ref<tw::GameObject> left;
  tw::Ref<tw::GameObject> right;
  bool leftMove = false;
  bool rightMove = false;
  MoveObject leftMoveObject;
  MoveObject rightMoveObject;
  tw::Vec2 moveDistance;
  /// Units per second of the halves' slide.
  float MOVE_SPEED = 15.0f;
  bool callOnlyOne = false;

  static void describe(tw::TypeBuilder<GroundSplittingTrap>& t);
  void onTriggerEnter(const tw::TriggerContact& contact) override;
  void onStep() override;

 private:
  void slide(const tw::Ref<tw::GameObject>& half, bool& moving, MoveObject& mover);
};

/// A row of bricks over the player's head that falls when the player enters the detector; with
/// `platformTrigger` set, only after a platform has been inside it first.
class BrickFallingTrap : public tw::Component {
 public:
  tw::Ref<tw::GameObject> detector;
  tw::Ref<tw::GameObject> brick;
  /// Wait for a "Platform" in the area before the player can set the trap off.
  bool platformTrigger = false;

  static void describe(tw::TypeBuilder<BrickFallingTrap>& t);
  void onCreate() override;
  void onTriggerStay(const tw::TriggerContact& contact) override;
};

/// A platform that sends whoever lands on it walking off on their own (at the player's glide speed).
class PlatformGlidingTrap : public tw::Component {
 public:
  static void describe(tw::TypeBuilder<PlatformGlidingTrap>& t);
  void onContactBegin(const tw::Contact& contact) override;
};

/// Spikes; hidden ones show themselves when the player touches them, and stay shown.
class SpikeTrap : public tw::Component {
 public:
  tw::Ref<tw::SpriteRenderer> m_SpriteRenderer;
  bool isHidden = false;

  static void describe(tw::TypeBuilder<SpikeTrap>& t);
  void onCreate() override;
  void onContactBegin(const tw::Contact& contact) override;
};

}  // namespace game
