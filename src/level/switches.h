#pragma once
// Blocks and switches the player uses to change the level:
//
// - `OnOffBlock` flips between its off and on look ("on") each time the player strikes it from below,
//   and bumps like the other blocks; a strike during a bump still flips it, the bump is not repeated.
// - `FirebarOnOffBlock` swaps the ball counts of two fire bars when struck from below (it may share an
//   object with an `OnOffBlock`); no sound and no bump of its own.
// - `PSwitch` turns every visible member of a group into a collectible coin when the player touches
//   it, from any side; it stays, and a second touch converts whatever is left.

#include "level/bumping_block.h"
#include "platform/core/game.h"
#include "platform/present/audio_source.h"

namespace game {

class Firebar;

class OnOffBlock : public BumpingBlock {
 public:
  bool isOn = false;
  tw::Ref<tw::AudioSource> audioSource;
  const tw::AudioClip* jumpBlockClip = nullptr;

  static void describe(tw::TypeBuilder<OnOffBlock>& t);

  void onContactBegin(const tw::Contact& contact) override;
  void onContactPersist(const tw::Contact& contact) override { release(contact); }
  void onContactEnd(const tw::Contact& contact) override { release(contact); }

 private:
  void release(const tw::Contact& contact);
};

class FirebarOnOffBlock : public tw::Component {
 public:
  tw::Ref<Firebar> firebar1;
  tw::Ref<Firebar> firebar2;

  static void describe(tw::TypeBuilder<FirebarOnOffBlock>& t);

  void onContactBegin(const tw::Contact& contact) override;
};

class PSwitch : public tw::Component {
 public:
  /// The root of the group to convert.
  tw::Ref<tw::GameObject> m_PSwitch;
  /// The coin copied in place of each member; it carries a Coin.
  tw::Ref<tw::GameObject> m_Coin;
  tw::Ref<tw::AudioSource> audioSource;
  /// Kept for the scene; the switch itself plays no sound.
  const tw::AudioClip* pSwitchClip = nullptr;

  static void describe(tw::TypeBuilder<PSwitch>& t);

  void onContactBegin(const tw::Contact& contact) override;
};

}  // namespace game
