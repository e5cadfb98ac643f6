#pragma once
// A brick: bumps or breaks into four pieces by the side it is struck on and by what. The player bumps
// it from below (or breaks it, by its flags); a rolling helmet does the same from the sides; a platform
// rising into it, or a falling brick striking it from below or at a corner, smashes it. The brick-fall
// trap can make it fall: it then kills what it lands on and breaks on the first platform it meets.

#include "level/bumping_block.h"
#include "level/contact_side.h"

namespace game {

class BrickBlock : public BumpingBlock {
 public:
  /// The broken-off piece copied four times.
  tw::Ref<tw::GameObject> brickPiece;
  /// Told to fall.
  bool isFalling = false;
  bool canBreakTop = false;
  bool canBreakBottom = false;
  bool canBreakSide = false;
  tw::Ref<tw::AudioSource> audioSource;
  const tw::AudioClip* jumpBrickClip = nullptr;

  static void describe(tw::TypeBuilder<BrickBlock>& t);

  /// Tag "Platform/Falling", layer "Ground", and a dynamic body that drops under gravity.
  void Fall();

  void onContactBegin(const tw::Contact& contact) override;
  void onContactPersist(const tw::Contact&) override { clearSideRequests(); }
  void onContactEnd(const tw::Contact&) override { clearSideRequests(); }

 private:
  void hitByPlayer(ContactSide side);
  void hitByRollingHelmet(ContactSide side);
  void bumpOrBreak(bool breaks);
  void clearSideRequests();
};

}  // namespace game
