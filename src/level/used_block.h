#pragma once
// A solid block that only enemies bump. Hidden, it is a ring-shaped sensor (radius 0.75) that turns
// into a visible solid block when an enemy (or, by its flag, only a rolling helmet) comes into it. The
// player neither bumps nor reveals it.

#include "level/bumping_block.h"
#include "platform/physics/physics2d.h"
#include "platform/present/rendering.h"

namespace game {

class UsedBlock : public BumpingBlock {
 public:
  tw::Ref<tw::SpriteRenderer> m_SpriteRenderer;
  tw::Ref<tw::BoxCollider2D> m_BoxCollider2D;
  tw::Ref<tw::CircleCollider2D> m_CircleCollider2D;
  /// Only an "Enemy/Rolling" enemy reveals the hidden block.
  bool onlyRollingTrigger = false;
  /// The block starts hidden.
  bool invisibility = false;
  tw::Ref<tw::AudioSource> audioSource;
  const tw::AudioClip* jumpBlockClip = nullptr;

  static void describe(tw::TypeBuilder<UsedBlock>& t);

  void onCreate() override;
  void onTriggerEnter(const tw::TriggerContact& contact) override;
  void onContactBegin(const tw::Contact& contact) override;
  void onContactPersist(const tw::Contact& contact) override;
  void onContactEnd(const tw::Contact& contact) override;

 private:
  void hide();
  void reveal();
};

}  // namespace game
