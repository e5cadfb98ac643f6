#pragma once
// The enemy kinds with one small rule each, or none:
//
// - `CloudEvil` and `StarmanTroll` (a cloud and a fake star) switch to their monster look ("isMonster")
//   once the player touches them, for good.
// - `PoisonousMushroom` starts moving at `initialVelocity`, as the power-up items do.
// - `LavaBubble` and `Fireball` vanish 0.15 s and 0.25 s after first touching a platform; a second
//   touch before then changes nothing. The fire bar builds its arm from copies of a fire ball.
// - `KumarBear` and `SmallFireball` are enemies by their tag, collider and scene setup alone.

#include "enemies/enemy.h"
#include "platform/core/component_type.h"

namespace game {

/// What the cloud and the fake star share.
class MonsterLook : public Enemy {
 public:
  void onContactBegin(const tw::Contact& contact) override;
};

class CloudEvil : public MonsterLook {
 public:
  static void describe(tw::TypeBuilder<CloudEvil>& t) { describeEnemy(t); }
};

class StarmanTroll : public MonsterLook {
 public:
  static void describe(tw::TypeBuilder<StarmanTroll>& t) { describeEnemy(t); }
};

class PoisonousMushroom : public Enemy {
 public:
  /// Velocity given at start, units/s.
  tw::Vec2 initialVelocity;

  static void describe(tw::TypeBuilder<PoisonousMushroom>& t);
  void onStart() override;
};

/// What the lava bubble and the fire ball share: gone a moment after the first platform contact.
class PlatformFuse : public Enemy {
 public:
  void onContactBegin(const tw::Contact& contact) override;

 protected:
  virtual float fuseSeconds() const = 0;

 private:
  bool lit_ = false;
};

class LavaBubble : public PlatformFuse {
 public:
  static void describe(tw::TypeBuilder<LavaBubble>& t) { describeEnemy(t); }

 protected:
  float fuseSeconds() const override { return 0.15f; }
};

class Fireball : public PlatformFuse {
 public:
  static void describe(tw::TypeBuilder<Fireball>& t) { describeEnemy(t); }

 protected:
  float fuseSeconds() const override { return 0.25f; }
};

class KumarBear : public Enemy {
 public:
  static void describe(tw::TypeBuilder<KumarBear>& t) { describeEnemy(t); }
};

class SmallFireball : public Enemy {
 public:
  static void describe(tw::TypeBuilder<SmallFireball>& t) { describeEnemy(t); }
};

}  // namespace game
