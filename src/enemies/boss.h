#pragma once
// The boss: a mirror image of the player. While the player is inside its trigger zone it is steered by
// the player's own input with the horizontal direction reversed, under the very rules the player moves
// by (`RunnerMovement`), so on level ground the two move as reflections of each other. A stomp only
// bounces the player off it; it bounces off enemies it lands on and dies on touching an
// "Enemy/Immortal", falling out of the level as a dying player does.
//
// Rules of use:
// - `Boss` and `BossMovement` sit on one object with a dynamic RigidBody2D, a solid CircleCollider2D
//   (and usually a box), a trigger collider for the zone, an Animator and the children "Ground Check 1"
//   and "Ground Check 2".
// - Its art faces left at scale 1 (the reverse of the player's).

#include "enemies/enemy.h"
#include "platform/core/game.h"
#include "player/runner_movement.h"

namespace game {

class BossMovement : public RunnerMovement {
 public:
  /// The boss follows the input (the player is in its zone).
  bool canMove = false;

  static void describe(tw::TypeBuilder<BossMovement>& t);

  void onCreate() override { findParts(); }
  void onFrame() override;
  void onStep() override { stepMotion(); }

 protected:
  float artFacing() const override { return -1.0f; }
};

class Boss : public Enemy {
 public:
  tw::Ref<BossMovement> m_BossMovement;

  static void describe(tw::TypeBuilder<Boss>& t);

  void onCreate() override;
  void onContactBegin(const tw::Contact& contact) override { touch(contact); }
  void onContactPersist(const tw::Contact& contact) override { touch(contact); }
  void onTriggerEnter(const tw::TriggerContact& contact) override;
  void onTriggerExit(const tw::TriggerContact& contact) override;

 private:
  void touch(const tw::Contact& contact);
};

}  // namespace game
