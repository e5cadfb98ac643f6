#include "flow/finish_pipes.h"

#include "flow/vocabulary.h"
#include "platform/core/game.h"
#include "platform/physics/physics2d.h"
#include "player/player_movement.h"

namespace game {

// ---- the vertical pipe ------------------------------------------------------------------------

void FinishPipe::describe(tw::TypeBuilder<FinishPipe>& t) {
  t.state("t_WorldManager", &FinishPipe::t_WorldManager);
  t.state("startCatch", &FinishPipe::startCatch);
  t.state("endCatch", &FinishPipe::endCatch);
  t.state("playerMovement", &FinishPipe::playerMovement);
  t.state("isPlayer", &FinishPipe::isPlayer);
  t.state("stop", &FinishPipe::stop);
  t.state("isMoving", &FinishPipe::isMoving);
  t.state("entered", &FinishPipe::entered);
  t.field("platformVelocityY", &FinishPipe::platformVelocityY);
  t.field("nextScene", &FinishPipe::nextScene);
  t.field("completedWorld", &FinishPipe::completedWorld);
  t.field("audioSource", &FinishPipe::audioSource);
  t.field("pipeDownClip", &FinishPipe::pipeDownClip);
}

void FinishPipe::onCreate() {
  t_WorldManager = &sceneWorldManager(*this);
  // Found without the warp pipes' checks: a finish pipe missing a child fails when used, as it always has.
  playerMovement = runtime().findFirst<PlayerMovement>();
  startCatch = gameObject().findChild(children::StartCatch);
  endCatch = gameObject().findChild(children::EndCatch);
  if (tw::GameObject* parent = gameObject().parent()) stop = parent->findChild(children::PlatformStop);
}

void FinishPipe::onStep() {
  if (!isPlayer || !isMoving) return;
  const tw::Vec3 at = gameObject().position();
  if (at.y > stop->position().y) {
    gameObject().setPosition({at.x, at.y + platformVelocityY, 0.0f});
    return;
  }
  isMoving = false;
  t_WorldManager->PlayerCompleteWorld();
  handOver.run(*t_WorldManager, nextScene, completedWorld, clipLength(t_WorldManager->worldCompleteClip));
}

// ---- the sideways pipe ------------------------------------------------------------------------

void FinishSidePipe::describe(tw::TypeBuilder<FinishSidePipe>& t) {
  t.state("t_WorldManager", &FinishSidePipe::t_WorldManager);
  t.state("reachedPortal", &FinishSidePipe::reachedPortal);
  t.field("nextScene", &FinishSidePipe::nextScene);
  t.field("completedWorld", &FinishSidePipe::completedWorld);
  t.field("audioSource", &FinishSidePipe::audioSource);
  t.field("pipeSideClip", &FinishSidePipe::pipeSideClip);
}

void FinishSidePipe::onCreate() {
  t_WorldManager = &sceneWorldManager(*this);
}

void FinishSidePipe::onTriggerEnter(const tw::TriggerContact& contact) {
  if (!isPlayer(contact.other) || reachedPortal) return;
  reachedPortal = true;
  if (audioSource) audioSource->playOneShot(pipeSideClip);
  if (auto* walker = contact.other->getComponent<PlayerMovement>())
    walker->AutomaticWalk(walker->pipeWalkSpeedX);
}

void FinishSidePipe::onContactBegin(const tw::Contact& contact) {
  if (!isPlayer(contact.other) || !reachedPortal) return;
  handOver.run(*t_WorldManager, nextScene, completedWorld, clipLength(t_WorldManager->worldCompleteClip));
}

}  // namespace game
