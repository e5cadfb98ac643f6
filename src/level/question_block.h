#pragma once
// A block that releases what it holds, one object per qualifying hit, bumps, and shows its used look
// ("deactivated") once empty. It can start hidden: then it is a one-way surface solid only for what
// strikes it from below, and the first qualifying hit reveals it for good.
//
// Rules of use:
// - The contents are the block's direct children (gathered and deactivated when the block is created,
//   so they start acting only once released) followed by nothing else; `objects` may also list more.
// - Only contacts with objects tagged "Player" count, on the sides the canHit* flags allow.

#include <vector>

#include "level/bumping_block.h"
#include "platform/physics/physics2d.h"
#include "platform/present/animator.h"
#include "platform/present/rendering.h"

namespace game {

class QuestionBlock : public BumpingBlock {
 public:
  tw::Ref<tw::Animator> m_Animator;
  /// The contents, released in list order.
  std::vector<tw::Ref<tw::GameObject>> objects;
  /// Where a released object is placed, relative to the block.
  tw::Vec3 spawnPositionOffset{0.0f, 1.0f, 0.0f};
  /// Index of the next object to release.
  int32_t hitCounter = 0;
  bool canHitTop = false;
  bool canHitBottom = true;
  bool canHitLeft = false;
  bool canHitRight = false;
  tw::Ref<tw::SpriteRenderer> m_SpriteRenderer;
  tw::Ref<tw::BoxCollider2D> m_BoxCollider2D;
  tw::Ref<tw::PlatformEffector2D> m_PlatformEffector2D;
  /// Solid side of the hidden block's one-way surface, degrees (0 = up, -180 = down).
  float rotationalOffset = -180.0f;
  /// Width of that solid arc, degrees.
  float surfaceArc = 88.0f;
  /// The block starts hidden.
  bool invisibility = false;
  tw::Ref<tw::AudioSource> audioSource;
  const tw::AudioClip* jumpBlockClip = nullptr;

  static void describe(tw::TypeBuilder<QuestionBlock>& t);

  void onCreate() override;
  void onContactBegin(const tw::Contact& contact) override;
  void onContactPersist(const tw::Contact& contact) override;
  void onContactEnd(const tw::Contact& contact) override;

 private:
  void gatherContents();
  void hide();
  void reveal();
  bool takeHit(const tw::Contact& contact);
  void releaseNext();
  void dropVanished();
};

}  // namespace game
