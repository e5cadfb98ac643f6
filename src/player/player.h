#pragma once
// The player's state: what every physical contact of the player means (stomping an enemy, being hurt
// by an enemy, a trap or a falling brick, taking the flag pole, landing on its foot, eating a super
// mushroom), the shield shown around the player, and a timer text that never reads mirrored.
//
// Rules of use:
// - Lives on the player object beside `PlayerMovement`. This is the one place where a contact kills the
//   player or stomps an enemy; enemies and level objects only react to the player by tag.
// - The same check runs when a contact begins and on every physics step while it persists, so a
//   persisting stomp bounces again each step until the contact ends.
// - A hurt player that is neither invincible nor shielded dies at once (`WorldManager.PlayerRespawn`).

#include <string>

#include "platform/core/game.h"
#include "platform/present/animator.h"
#include "platform/present/audio_source.h"

namespace game {

class PlayerMovement;
class WorldManager;

class Player : public tw::Component {
 public:
  // Found at creation.
  tw::Ref<WorldManager> t_WorldManager;
  tw::Ref<tw::Animator> m_Animator;
  tw::Ref<PlayerMovement> m_PlayerMovement;

  /// Raised by a super mushroom; never lowered while the scene lives (blocks break on any contact).
  bool isGrowing = false;
  /// Plays the power-up sound.
  tw::Ref<tw::AudioSource> audioSource;
  const tw::AudioClip* powerupClip = nullptr;
  /// The shield effect around the player.
  tw::Ref<tw::GameObject> dun;
  /// A text under the player (the invincibility seconds); kept unmirrored.
  tw::Ref<tw::GameObject> timetext;

  static void describe(tw::TypeBuilder<Player>& t);

  void GrowUp();

  void onCreate() override;
  void onFrame() override;
  void onContactBegin(const tw::Contact& contact) override;
  void onContactPersist(const tw::Contact& contact) override;

 private:
  enum class Side { None, Up, Down, Sideways };
  static Side sideOf(tw::Vec2 normal);

  void checkContact(const tw::Contact& contact);
  void touchEnemy(tw::GameObject& other, Side side);
  void stomp(tw::GameObject& other);
  void hurt(tw::GameObject& other, bool logIt);
  bool invincible() const;
  void die();
};

}  // namespace game
