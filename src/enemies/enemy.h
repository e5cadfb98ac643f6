#pragma once
// The enemy contract: what the rest of the game may do to an enemy, whatever its kind.
//
// Rules of use:
// - Every enemy kind derives from `Enemy` and overrides only the reactions it needs; the base reactions
//   do nothing, so a plain `Enemy` on a scene object is a harmless, unkillable stand-in.
// - Who is dangerous, and how, is said by the object's tag ("Enemy", "Enemy/Immortal", ...), not by the
//   class: the player's contact rule reads the tag and calls `StompedByPlayer` here.
// - `FlipAndDie` does not destroy the enemy: it falls through the level on "Falling to Kill Plane"
//   until the kill plane removes it. Nothing guards against repeating it.
// - A kind registers itself with `describeEnemy(t)` in its own `describe`, so the flags and the
//   reactions are dumped and callable by name on every kind.

#include "platform/core/game.h"

namespace game {

class Enemy : public tw::Component {
 public:
  /// True only while a kind's stomp reaction runs.
  bool isBeingStomped = false;
  /// Set once the enemy grows or starts to fall; never cleared. Destroy-blocks break on it.
  bool isGrowing = false;

  static void describe(tw::TypeBuilder<Enemy>& t) { describeEnemy(t); }

  // The reactions, in the order of their slots.
  virtual void TouchedByRollingHelmet() {}
  /// Reserved for an invincible player; nothing raises it yet.
  virtual void TouchedByStarman() {}
  /// The player landed on top (called again every physics step while the contact lasts).
  virtual void StompedByPlayer() {}
  /// Reserved for a block bumped from below; nothing raises it yet.
  virtual void HitBelowByBlock() {}

 protected:
  /// The flip-out death: onto the kill-plane layer, drawn in front, "flipping", and a hop of (0, 3).
  virtual void FlipAndDie();
  /// Freezes the body in place and switches off the colliders of the own object (not of children).
  void StopInteraction();
  /// Undoes StopInteraction: rotation stays frozen, the own colliders come back on.
  void ResumeInteraction();

  template <class T>
  static void describeEnemy(tw::TypeBuilder<T>& t) {
    t.field("isBeingStomped", &Enemy::isBeingStomped);
    t.field("isGrowing", &Enemy::isGrowing);
    t.operation("FlipAndDie", &Enemy::callFlipAndDie);
    t.operation("TouchedByRollingHelmet", &Enemy::TouchedByRollingHelmet);
    t.operation("TouchedByStarman", &Enemy::TouchedByStarman);
    t.operation("StompedByPlayer", &Enemy::StompedByPlayer);
    t.operation("HitBelowByBlock", &Enemy::HitBelowByBlock);
    t.operation("StopInteraction", &Enemy::StopInteraction);
    t.operation("ResumeInteraction", &Enemy::ResumeInteraction);
  }

 private:
  // Named calls (scripts, delayed calls, tests) reach the protected death through this.
  void callFlipAndDie() { FlipAndDie(); }
  void switchOwnColliders(bool on);
};

}  // namespace game
