#pragma once
// The parachute ghost: a walker that a stomp shrinks into a helmet; kicked from a side or stomped
// again, the helmet rolls and knocks other enemies over; left alone for two seconds a shrunk ghost
// recovers and walks on. A bullet sends it off in the fly-off death, another rolling helmet flips it
// out of the level unless it is rolling itself.
//
//   state     flags                          tag                                    walker speed
//   Walking   isShrinking 0, isRolling 0     "Enemy"                                normal
//   Shrunk    isShrinking 1, isRolling 0     "Enemy/Shrinking" once the shrink ends  (0, 0)
//   Rolling   isShrinking 1, isRolling 1     "Enemy/Rolling" from 0.15 s on          (rollSpeedX, 0)
//
// Rules of use:
// - Needs an animator, a rigid body, an audio source and a walker (`ObjectMovement`) on its object.
// - The tag and layer changes run in two timed sequences that nothing cancels: whichever finishes last
//   decides (a stomp within 0.15 s of a kick leaves it standing but tagged as rolling until it recovers).
// - Contact rules run on contact begin and on every physics step the contact lasts, sides first.

#include "enemies/enemy.h"
#include "platform/core/component_type.h"
#include "platform/present/audio_source.h"

namespace game {

class ObjectMovement;

class ParachuteGhost : public Enemy {
 public:
  tw::Ref<tw::GameObject> player;
  tw::Ref<ObjectMovement> m_ObjectMovement;
  /// Walker speed while rolling, units/s.
  float rollSpeedX = 10.0f;
  /// -1 rolls left, +1 right; also the walking direction after recovery.
  float rollDirectionX = 1.0f;
  /// Seconds left before a shrunk ghost recovers.
  float waitTillShrink = 2.0f;
  bool isShrinking = false;
  bool isRolling = false;
  /// Plays the kick when the rolling helmet hits an enemy.
  tw::Ref<tw::AudioSource> audioSource;
  const tw::AudioClip* kickClip = nullptr;
  /// The fly-off death is running, and rising.
  bool idle = false;
  bool up = true;
  /// Played when shot.
  const tw::AudioClip* die = nullptr;

  static void describe(tw::TypeBuilder<ParachuteGhost>& t);

  void StompedByPlayer() override;
  void TouchedByRollingHelmet() override;

  void onCreate() override;
  void onFrame() override;
  void onContactBegin(const tw::Contact& contact) override { touch(contact); }
  void onContactPersist(const tw::Contact& contact) override { touch(contact); }

 private:
  void shrink();
  void roll(float speedX);
  void recover();
  void touch(const tw::Contact& contact);
  void touchSide(tw::GameObject& other, float normalX);
  void setShrinkingLook(bool shrunk);
  tw::Sequence ShrinkingCo();
  tw::Sequence RollingCo();
};

}  // namespace game
