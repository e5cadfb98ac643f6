/*
 * Ends a level through a pipe, in two stages: an entry that starts the player's movement and an
 * arrival that hands the level over. The vertical pipe takes its entry from CrouchPipe and arrives
 * when the sinking stops; the sideways one is armed by its trigger zone and arrives at a solid
 * contact. Both pass the length of the world-complete clip to GoalHandOver as the delay.
 */
#include "flow/finish_pipes.h"

#include "common/vocabulary.h"
#include "platform/core/game.h"
#include "platform/physics/physics2d.h"
#include "player/player_movement.h"

namespace game {

// ---- the vertical pipe ------------------------------------------------------------------------

void FinishPipe::describe(tw::TypeBuilder<FinishPipe>& t) {
  t.state("t_WorldManager", &FinishPipe::t_WorldManager);
  describeEntry(t);
  t.field("nextScene", &FinishPipe::nextScene);
  t.field("completedWorld", &FinishPipe::completedWorld);
}

void FinishPipe::onCreate() {
  t_WorldManager = &sceneWorldManager(*this);
  // The override replaces the base version, so the crouch pipe's own setup has to be called
  // explicitly.
  CrouchPipe::onCreate();
}

// The descent of every crouch pipe, carrying the player; at the bottom the level is handed over.
void FinishPipe::onStep() {
  if (!isPlayer || !isMoving) return;
  // True means the player is still sinking; the lines below run on the first step that returns
  // false.
  if (sinkOneStep()) return;
  // Cleared first, so the following steps stop at the test above and the level is completed once
  // per descent.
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
  // Nothing here clears reachedPortal again, so the sound and the automatic walk start on the
  // first entry only.
  if (!isPlayer(contact.other) || reachedPortal) return;
  reachedPortal = true;
  if (audioSource) audioSource->playOneShot(pipeSideClip);
  if (auto* walker = contact.other->getComponent<PlayerMovement>())
    walker->AutomaticWalk(walker->pipeWalkSpeedX);
}

void FinishSidePipe::onContactBegin(const tw::Contact& contact) {
  // A contact made before the zone was entered does not count. Repeated contacts are harmless
  // because the hand-over runs once.
  if (!isPlayer(contact.other) || !reachedPortal) return;
  handOver.run(*t_WorldManager, nextScene, completedWorld, clipLength(t_WorldManager->worldCompleteClip));
}

}  // namespace game
