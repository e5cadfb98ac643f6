#pragma once
// An add-on that breaks its block when a grown player or a growing enemy touches it, or, with
// growingCheck off, as soon as the player stands on it (unless the block is a hidden question block).
// Checked when a contact begins and at every step it lasts.

#include "platform/core/game.h"

namespace game {

class DestroyBlock : public tw::Component {
 public:
  /// The broken-off piece copied four times.
  tw::Ref<tw::GameObject> brickPiece;
  /// Off: standing on the block breaks it too.
  bool growingCheck = true;

  static void describe(tw::TypeBuilder<DestroyBlock>& t);

  void onContactBegin(const tw::Contact& contact) override { check(contact); }
  void onContactPersist(const tw::Contact& contact) override { check(contact); }

 private:
  void check(const tw::Contact& contact);
  bool hiddenQuestionBlock() const;
};

}  // namespace game
