#pragma once
// A bridge of pieces that fall one after the other once the sword at its end is touched.
//
// Rules of use:
// - The sword is a trigger; its parent holds a child "Bridge Pieces" whose direct children are the
//   pieces, in the order they fall, each with a `PieceBridge` and a rigid body of its own.
// - The player or an enemy sets it off (tag contains "Player" or "Enemy"), once; the sword's object is
//   destroyed after the last piece's wait.

#include <vector>

#include "platform/core/game.h"
#include "platform/present/audio_source.h"

namespace game {

class PieceBridge : public tw::Component {
 public:
  tw::Ref<tw::AudioSource> audioSource;
  const tw::AudioClip* breakBridgeClip = nullptr;

  static void describe(tw::TypeBuilder<PieceBridge>& t);

  /// The piece drops: its body turns dynamic with gravity scale 8, and its break sound plays once.
  void Collapse();
};

class SwordBridge : public tw::Component {
 public:
  std::vector<tw::Ref<tw::GameObject>> bridgePieces;
  /// Game seconds between two pieces.
  float waitBetweenCollapse = 0.2f;
  bool gotSword = false;

  static void describe(tw::TypeBuilder<SwordBridge>& t);

  void onStart() override;
  void onTriggerEnter(const tw::TriggerContact& contact) override;

 private:
  tw::Sequence CollapseBridgeCo();
};

}  // namespace game
