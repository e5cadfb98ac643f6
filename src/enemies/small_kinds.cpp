/*
 * Holds the small contact and start rules of a few enemy kinds. MonsterLook and PlatformFuse each
 * keep one rule for the kinds derived from them; the fuse kinds add only their delay, through
 * fuseSeconds().
 */
#include "enemies/small_kinds.h"

#include "common/vocabulary.h"
#include "platform/physics/physics2d.h"
#include "platform/present/animator.h"

namespace game {

void MonsterLook::onContactBegin(const tw::Contact& contact) {
  if (!contact.other || !contact.other->tagContains(tags::Player)) return;
  if (auto* animator = getComponent<tw::Animator>()) animator->setBool(anim::isMonster, true);
}

void PoisonousMushroom::describe(tw::TypeBuilder<PoisonousMushroom>& t) {
  describeEnemy(t);
  t.field("initialVelocity", &PoisonousMushroom::initialVelocity);
}

void PoisonousMushroom::onStart() {
  tw::required(getComponent<tw::RigidBody2D>(), "a RigidBody2D").setVelocity(initialVelocity);
}

void PlatformFuse::onContactBegin(const tw::Contact& contact) {
  if (!contact.other || !contact.other->tagContains(tags::Platform)) return;
  // A second touch would schedule the same destruction again; the first one decides.
  if (lit_) return;
  lit_ = true;
  // With a fuse of 0.15 s, a first touch at 3.00 s sets destruction for 3.15 s.
  runtime().destroy(gameObject(), fuseSeconds());
}

}  // namespace game
