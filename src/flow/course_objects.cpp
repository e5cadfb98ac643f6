/*
 * Turns the player's contact with course objects into changes of the run's state. A checkpoint
 * works out its index once at start; a touch can raise the index held by the shared StateManager,
 * saves the spawn state and uses the checkpoint up. The kill plane keeps the scene's WorldManager
 * from creation and asks it for a respawn when the player falls in.
 */
#include "flow/course_objects.h"

#include "flow/goal_hand_over.h"
#include "flow/state_manager.h"
#include "platform/core/game.h"

namespace game {

void CheckpointFlag::describe(tw::TypeBuilder<CheckpointFlag>& t) {
  t.field("spawnPoint", &CheckpointFlag::spawnPoint);
  t.state("spawnPointIdx", &CheckpointFlag::spawnPointIdx);
}

void CheckpointFlag::onStart() {
  tw::GameObject& point = *spawnPoint;
  // The index is the point's position in its parent's child list, so reordering those children
  // changes it. A point without a parent leaves the index at 0.
  const auto& siblings = point.parent() ? point.parent()->children() : std::vector<tw::GameObject*>{};
  for (size_t i = 0; i < siblings.size(); ++i)
    if (siblings[i] == &point) spawnPointIdx = static_cast<int32_t>(i);
  // The player is starting at this very checkpoint.
  if (StateManager::Instance && StateManager::Instance->spawnPointIdx == spawnPointIdx)
    runtime().destroy(gameObject());
}

void CheckpointFlag::onContactBegin(const tw::Contact& contact) {
  if (isPlayer(contact.other)) reached();
}

void CheckpointFlag::onTriggerEnter(const tw::TriggerContact& contact) {
  if (isPlayer(contact.other)) reached();
}

void CheckpointFlag::reached() {
  // Contact and trigger callbacks both lead here, so a touch reported after the destruction must
  // not save again.
  if (gameObject().destroyed()) return;
  if (StateManager* state = StateManager::Instance) {
    // A checkpoint behind the current restart point is used up but never moves it back.
    if (spawnPointIdx > state->spawnPointIdx) state->spawnPointIdx = spawnPointIdx;
    // Saved even when the index did not rise: with the restart point at 3, touching checkpoint 1
    // keeps 3, saves it and removes the checkpoint.
    state->SaveSpawn();
  }
  runtime().destroy(gameObject());
}

void KillPlane::describe(tw::TypeBuilder<KillPlane>& t) {
  t.state("t_WorldManager", &KillPlane::t_WorldManager);
}

void KillPlane::onCreate() {
  t_WorldManager = &sceneWorldManager(*this);
}

void KillPlane::onTriggerEnter(const tw::TriggerContact& contact) {
  if (!contact.other || contact.other->destroyed()) return;
  if (isPlayer(contact.other))
    t_WorldManager->PlayerRespawn();
  else
    runtime().destroy(*contact.other);
}

}  // namespace game
