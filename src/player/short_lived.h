#pragma once
// Small components that give an object a limited life or a one-off effect.
//
// - `DestroyAfterDelay`: the object is removed `delay` game seconds after it is created.
// - `DestroyOutOfScreen`: the object is removed once no camera sees it any more (it must have a
//   sprite renderer, which is what cameras see).
// - `Fire`: an enemy kind with no reactions of its own that plays a sound once when created.

#include "enemies/enemy.h"
#include "platform/core/component_type.h"
#include "platform/present/audio_source.h"

namespace game {

class DestroyAfterDelay : public tw::Component {
 public:
  /// Game seconds before the object is removed.
  float delay = 0.0f;

  static void describe(tw::TypeBuilder<DestroyAfterDelay>& t);
  void onCreate() override;
};

class DestroyOutOfScreen : public tw::Component {
 public:
  static void describe(tw::TypeBuilder<DestroyOutOfScreen>& t);
  void onBecameInvisible() override;
};

class Fire : public Enemy {
 public:
  tw::Ref<tw::AudioSource> audioSource;
  /// Played once on `audioSource` when the object is created.
  const tw::AudioClip* fireClip = nullptr;

  static void describe(tw::TypeBuilder<Fire>& t);
  void onCreate() override;
};

}  // namespace game
