#include "level/brick_pieces.h"

#include "platform/core/game.h"
#include "platform/physics/physics2d.h"

namespace game {
namespace {

constexpr tw::Vec2 kPieceVelocities[] = {{3.0f, 12.0f}, {-3.0f, 12.0f}, {3.0f, 8.0f}, {-3.0f, 8.0f}};

}  // namespace

void BreakIntoPieces(tw::GameObject& block, const tw::Ref<tw::GameObject>& piece) {
  if (block.destroyed()) return;
  tw::GameRuntime& runtime = block.runtime();
  const tw::Vec3 at = block.position();
  if (const tw::GameObject* source = piece.get()) {
    for (tw::Vec2 velocity : kPieceVelocities) {
      // The pieces' tilt about the horizontal axis is a look only: a 2D body keeps rotation 0.
      tw::GameObject& copy = runtime.instantiate(*source);
      copy.setPosition(at);
      copy.setRotation(0.0f);
      if (auto* body = copy.getComponent<tw::RigidBody2D>()) body->setVelocity(velocity);
    }
  }
  runtime.destroy(block);
}

}  // namespace game
