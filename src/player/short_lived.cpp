/*
 * Ties an object's removal or sound to engine callbacks: creation schedules a delayed removal or
 * plays a sound, and leaving view removes the object.
 */
#include "player/short_lived.h"

#include "platform/core/game.h"

namespace game {

void DestroyAfterDelay::describe(tw::TypeBuilder<DestroyAfterDelay>& t) {
  t.field("delay", &DestroyAfterDelay::delay);
}

void DestroyAfterDelay::onCreate() {
  runtime().destroy(gameObject(), delay);
}

void DestroyOutOfScreen::describe(tw::TypeBuilder<DestroyOutOfScreen>&) {}

void DestroyOutOfScreen::onBecameInvisible() {
  runtime().destroy(gameObject());
}

void Fire::describe(tw::TypeBuilder<Fire>& t) {
  describeEnemy(t);
  t.field("audioSource", &Fire::audioSource);
  t.field("fireClip", &Fire::fireClip);
}

void Fire::onCreate() {
  // An object with no audio source is created silently.
  if (audioSource) audioSource->playOneShot(fireClip);
}

}  // namespace game
