#include "level/growing_player.h"

#include "platform/core/component_type.h"

namespace game {
namespace {

/// Flags hold no references: nothing is ever written through this.
class NoReferences : public tw::SaveContext {
 public:
  tw::Json objectRef(const tw::GameObject*) override { return nullptr; }
  tw::Json componentRef(const tw::Component*) override { return nullptr; }
};

}  // namespace

bool isGrowingPlayer(const tw::GameObject& object) {
  // Read through the registered field, so blocks need not know the player's component class.
  for (const auto& component : object.components()) {
    if (!component->alive() || component->type().name != "Player") continue;
    const tw::FieldInfo* field = component->type().field("isGrowing");
    if (!field) return false;
    NoReferences context;
    const tw::Json value = field->save(*component, context);
    return value.is_boolean() && value.get<bool>();
  }
  return false;
}

}  // namespace game
