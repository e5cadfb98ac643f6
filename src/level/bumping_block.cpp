/*
 * Turns hit flags into a bump that plays out over physics steps. `onFrame` starts a bump from the
 * flags, and `onStep` moves the block while `bump.step` returns true.
 */
#include "level/bumping_block.h"

#include "platform/core/game.h"

namespace game {
namespace {

constexpr tw::Vec2 kBottomBump{0.0f, 0.5f};
constexpr float kBottomBumpSpeed = 5.0f;
constexpr tw::Vec2 kLeftBump{0.25f, 0.0f};
constexpr tw::Vec2 kRightBump{-0.25f, 0.0f};
constexpr float kSideBumpSpeed = 2.5f;

}  // namespace

void BumpingBlock::onFrame() {
  // A bump is measured from the block's current position, so starting one midway would shift the
  // place it returns to.
  if (bump.running() || !(isBottomHitting || isLeftHitting || isRightHitting)) return;
  const tw::Vec2 here = gameObject().position().xy();
  // Bottom wins over left and left over right; `isTopHitting` starts nothing.
  if (isBottomHitting)
    bump.start(here, kBottomBump, kBottomBumpSpeed);
  else if (isLeftHitting)
    bump.start(here, kLeftBump, kSideBumpSpeed);
  else if (isRightHitting)
    bump.start(here, kRightBump, kSideBumpSpeed);
}

void BumpingBlock::onStep() {
  tw::Vec2 next;
  // Each moved step also sets the block's z to 0.
  if (bump.step(runtime().time().deltaTime(), next)) gameObject().setPosition({next.x, next.y, 0.0f});
}

void BumpingBlock::clearHitRequests() {
  isTopHitting = isBottomHitting = isLeftHitting = isRightHitting = false;
}

void BumpingBlock::playOnce(const tw::Ref<tw::AudioSource>& source, const tw::AudioClip* clip) {
  if (tw::AudioSource* s = source.get(); s && clip) s->playOneShot(clip);
}

}  // namespace game
