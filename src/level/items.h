#pragma once
// The pick-ups. Most sit inside question blocks and start acting when the block releases them.
//
// - `Coin`: a coin to collect (static, on "Collectible"), or a coin that pops out of a block, flies up
//   and vanishes when its sound ends (dynamic, on "Default"). Either kind is taken by the player's
//   trigger. Nothing is counted.
// - `SuperMushroom`: only its launch; the player grows on touching the "Super Mushroom" tag and removes
//   the mushroom itself. A walker on the same object makes it walk.
// - `Starman`: its launch, and it vanishes when the player touches it (granting nothing).
// - `Fireflower`, `Greenball`: trick items that switch on, or speed up, a linked eruption plane and
//   vanish when touched.
// Only contacts with objects tagged "Player" count.

#include "platform/core/game.h"
#include "platform/physics/physics2d.h"
#include "platform/present/audio_source.h"
#include "platform/present/rendering.h"

namespace game {

class EruptionPlane;

class Coin : public tw::Component {
 public:
  tw::Ref<tw::SpriteRenderer> m_SpriteRenderer;
  tw::Ref<tw::BoxCollider2D> m_BoxCollider2D;
  tw::Ref<tw::RigidBody2D> m_Rigidbody2D;
  /// True: a coin to collect; false: a coin popping out of a block.
  bool collectible = false;
  /// The popping coin's launch velocity, units/s.
  tw::Vec2 initialSpeed{0.0f, 8.0f};
  /// The popping coin has been launched.
  bool callOnlyOne = false;
  tw::Ref<tw::AudioSource> audioSource;
  const tw::AudioClip* coinClip = nullptr;

  static void describe(tw::TypeBuilder<Coin>& t);

  void onStart() override;
  void onFrame() override;
  void onTriggerEnter(const tw::TriggerContact& contact) override;

 private:
  void soundAndVanish();
};

/// What the mushroom and the star share: a launch velocity given when they start.
class LaunchedItem : public tw::Component {
 public:
  tw::Ref<tw::RigidBody2D> m_Rigidbody2D;
  tw::Vec2 initialVelocity;

  void onStart() override;

 protected:
  template <class T>
  static void describeLaunch(tw::TypeBuilder<T>& t) {
    t.state("m_Rigidbody2D", &LaunchedItem::m_Rigidbody2D);
    t.field("initialVelocity", &LaunchedItem::initialVelocity);
  }
};

class SuperMushroom : public LaunchedItem {
 public:
  static void describe(tw::TypeBuilder<SuperMushroom>& t) { describeLaunch(t); }
};

class Starman : public LaunchedItem {
 public:
  static void describe(tw::TypeBuilder<Starman>& t) { describeLaunch(t); }
  void onContactBegin(const tw::Contact& contact) override;
};

class Fireflower : public tw::Component {
 public:
  /// The eruption this flower sets off; may be empty.
  tw::Ref<EruptionPlane> m_EruptionPlane;
  static void describe(tw::TypeBuilder<Fireflower>& t);
  void onContactBegin(const tw::Contact& contact) override;
};

class Greenball : public tw::Component {
 public:
  /// The eruption this ball speeds up; may be empty.
  tw::Ref<EruptionPlane> m_EruptionPlane;
  static void describe(tw::TypeBuilder<Greenball>& t);
  void onContactBegin(const tw::Contact& contact) override;
};

}  // namespace game
