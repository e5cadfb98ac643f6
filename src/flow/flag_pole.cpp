/*
 * Runs the end of a level in two linked stages. A side touch sets the pole's moveFlag, which
 * lowers its flag step by step and also serves as the castle's permission to react. The castle
 * then raises its own flag and hands the level over when that flag reaches its stop. Contacts only
 * set state here; the movement happens in the onStep methods.
 */
#include "flow/flag_pole.h"

#include "common/vocabulary.h"
#include "platform/core/game.h"

namespace game {

WorldManager& sceneWorldManager(const tw::Component& asking) {
  return tw::required(asking.runtime().findFirst<WorldManager>(), "a WorldManager");
}

void moveFlagBy(tw::GameObject& flag, float dy) {
  const tw::Vec3 at = flag.position();
  flag.setPosition({at.x, at.y + dy, 0.0f});
}

// ---- the pole ---------------------------------------------------------------------------------

void FlagPole::describe(tw::TypeBuilder<FlagPole>& t) {
  t.field("moveFlag", &FlagPole::moveFlag);
  t.state("flag", &FlagPole::flag);
  t.state("flagStop", &FlagPole::flagStop);
  t.field("flagVelocityY", &FlagPole::flagVelocityY);
  t.field("audioSource", &FlagPole::audioSource);
  t.field("flagpoleClip", &FlagPole::flagpoleClip);
}

void FlagPole::onCreate() {
  flag = tw::optional(gameObject().findChild(children::Flag));
  flagStop = tw::optional(gameObject().findChild(children::FlagStop));
}

void FlagPole::onContactBegin(const tw::Contact& contact) {
  // The comparison is exact, so only a purely horizontal normal counts: landing on top, with (0,
  // 1), or hitting a corner at a slant does not lower the flag.
  const bool fromTheSide = contact.normal == tw::Vec2(1.0f, 0.0f) || contact.normal == tw::Vec2(-1.0f, 0.0f);
  if (!fromTheSide || !isPlayer(contact.other) || moveFlag) return;
  if (audioSource) audioSource->playOneShot(flagpoleClip);
  // Stays set after the flag is down, because the castle reads it later as proof that the pole was
  // touched.
  moveFlag = true;
}

void FlagPole::onStep() {
  // The height is tested before the move, so the flag can end up to one step below its stop: with
  // the stop at 1.00 and the flag at 1.05, a step of -0.08 leaves it at 0.97.
  if (!moveFlag || flag->position().y <= flagStop->position().y) return;
  moveFlagBy(*flag, flagVelocityY);
}

// ---- the castle -------------------------------------------------------------------------------

void Castle::describe(tw::TypeBuilder<Castle>& t) {
  t.state("t_WorldManager", &Castle::t_WorldManager);
  t.state("flagPole", &Castle::flagPole);
  t.state("moveFlag", &Castle::moveFlag);
  t.state("flag", &Castle::flag);
  t.state("flagStop", &Castle::flagStop);
  t.field("flagVelocityY", &Castle::flagVelocityY);
  t.field("nextScene", &Castle::nextScene);
  t.field("completedWorld", &Castle::completedWorld);
}

void Castle::onCreate() {
  t_WorldManager = &sceneWorldManager(*this);
  // The pole may be absent; contacts with the castle then do nothing.
  flagPole = tw::optional(runtime().findFirst<FlagPole>());
  flag = tw::optional(gameObject().findChild(children::Flag));
  flagStop = tw::optional(gameObject().findChild(children::FlagStop));
}

void Castle::onContactBegin(const tw::Contact& contact) {
  // Walking into the castle without having reached the pole ends nothing.
  if (!isPlayer(contact.other) || !flagPole || !flagPole->moveFlag || handOver.done()) return;
  // Covers contacts while the flag rises; after that handOver.done() rejects them. Between them,
  // the two tests let PlayerCompleteWorld run once.
  if (moveFlag) return;
  moveFlag = true;
  t_WorldManager->PlayerCompleteWorld();
}

void Castle::onStep() {
  if (!moveFlag) return;
  // At the default 0.025 per step, a flag starting 1 unit below its stop takes about 40 steps. The
  // hand-over delay starts counting only after this rise.
  if (flag->position().y < flagStop->position().y) {
    moveFlagBy(*flag, flagVelocityY);
    return;
  }
  moveFlag = false;
  handOver.run(*t_WorldManager, nextScene, completedWorld, clipLength(t_WorldManager->worldCompleteClip));
}

}  // namespace game
