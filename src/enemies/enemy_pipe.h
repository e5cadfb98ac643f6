#pragma once
// A pipe mouth's extra box that enemies pass through and everything else stands on.

#include "platform/core/game.h"
#include "platform/physics/physics2d.h"

namespace game {

/// A pipe mouth's extra box: a trigger that lets enemies through, turned solid whenever an enemy has
/// left it (so the player can stand on it), and opened again while an enemy presses against it.
class EnemyPipe : public tw::Component {
 public:
  tw::Ref<tw::BoxCollider2D> m_BoxCollider2D;
  /// The added box's offset from the object and its size, units.
  tw::Vec2 offset;
  tw::Vec2 size;

  static void describe(tw::TypeBuilder<EnemyPipe>& t);

  void onStart() override;
  void onTriggerExit(const tw::TriggerContact& contact) override;
  void onContactBegin(const tw::Contact& contact) override { openFor(contact); }
  void onContactPersist(const tw::Contact& contact) override { openFor(contact); }

 private:
  void openFor(const tw::Contact& contact);
};

}  // namespace game
