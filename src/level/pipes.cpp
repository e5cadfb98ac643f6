/*
 * Takes the player through pipes in stages, each opened by a flag that the stage before it set.
 * For the crouch pipes, contacts set isPlayer, onFrame checks the mouth and the crouch and raises
 * isMoving, and onStep sinks the mouth until sinkOneStep returns false. A warp pipe then changes
 * scene, while a rocket pipe frees its parent's body, shakes and lifts off. The push-back pipe is
 * separate: its trigger zone has to be entered before its contact throws the player.
 */
#include "level/pipes.h"

#include <algorithm>

#include "common/vocabulary.h"
#include "flow/goal_hand_over.h"
#include "flow/state_manager.h"
#include "flow/world_manager.h"
#include "platform/core/game.h"
#include "player/player_movement.h"

namespace game {
namespace {

constexpr float kShoveForce = 200.0f;
constexpr float kLiftForce = 250.0f;
constexpr double kShakeSeconds = 1.5;

// The message names the child and the parent's path, or says that there is no parent, so a wrongly
// built scene can be traced.
tw::GameObject& requiredChild(tw::GameObject* parent, const char* name) {
  return tw::required(
      parent ? parent->findChild(name) : nullptr,
      std::string("child \"") + name + "\"" + (parent ? " of " + parent->path() : " (no parent)"));
}

}  // namespace

// ---- the entry by crouching -------------------------------------------------------------------

void CrouchPipe::onCreate() {
  // The player may be absent, but the two catch points and the stop may not, as later code reads
  // their positions unchecked.
  playerMovement = tw::optional(runtime().findFirst<PlayerMovement>());
  startCatch = &requiredChild(&gameObject(), children::StartCatch);
  endCatch = &requiredChild(&gameObject(), children::EndCatch);
  stop = &requiredChild(gameObject().parent(), children::PlatformStop);
}

void CrouchPipe::onContactBegin(const tw::Contact& contact) {
  // The qualifier is needed because the member isPlayer hides the function of the same name.
  if (game::isPlayer(contact.other)) isPlayer = true;
}

void CrouchPipe::onContactPersist(const tw::Contact& contact) {
  if (game::isPlayer(contact.other)) isPlayer = true;
}

void CrouchPipe::onContactEnd(const tw::Contact& contact) {
  if (!game::isPlayer(contact.other)) return;
  showCrouchButton(false);
  // Clearing this also halts the descent, and a rocket's shoves and lift, since the onStep methods
  // return early without contact.
  isPlayer = false;
}

void CrouchPipe::onFrame() {
  if (!isPlayer) return;
  if (playerOnMouth() && playerMovement) {
    // One entry per pipe: while the mouth sinks the player is still crouching on it, and would
    // otherwise set off the sound and the descent again.
    if (entered) return;
    if (!playerMovement->GetIsCrouching()) {
      showCrouchButton(true);
      return;
    }
    isMoving = true;
    entered = true;
    if (audioSource) audioSource->playOneShot(pipeDownClip);
    playerMovement->AutomaticCrouch();
  }
  // Reached on the frame of entry and whenever the player touches the pipe without standing across
  // the mouth, such as at its side.
  showCrouchButton(false);
}

bool CrouchPipe::playerOnMouth() const {
  const tw::Vec2 from = startCatch->position().xy();
  const tw::Vec2 line = endCatch->position().xy() - from;
  const float length = line.length();
  // Coinciding catch points give no direction, and the division below would be by zero.
  if (length <= 0.0f) return false;
  const tw::RaycastHit hit =
      tw::raycast(runtime(), from, line * (1.0f / length), length, tw::defaultRaycastLayers(runtime()));
  // Touching the pipe is not enough: the ray between the catch points must report the player, so
  // another object hit instead gives false.
  return hit && hit.object->tagIs(tags::Player);
}

void CrouchPipe::showCrouchButton(bool shown) {
  if (!playerMovement || !playerMovement->crouchButton) return;
  // The button is hidden by scaling it to zero rather than by switching it off.
  const float s = shown ? 1.0f : 0.0f;
  playerMovement->crouchButton->setLocalScale({s, s, s});
}

bool CrouchPipe::sinkOneStep() {
  const tw::Vec3 at = gameObject().position();
  // Tested before moving, so the mouth can end up to one step below the stop: with the stop at 0
  // and steps of -0.05, a mouth at 0.03 goes to -0.02 and the next call returns false.
  if (at.y <= stop->position().y) return false;
  gameObject().setPosition({at.x, at.y + platformVelocityY, 0.0f});
  // The mouth is moved, not driven: take the crouching player down with it, or it would drop clear of
  // the mouth every step and the contact that keeps the descent going would end.
  if (playerMovement) {
    tw::GameObject& rider = playerMovement->gameObject();
    const tw::Vec3 p = rider.position();
    rider.setPosition({p.x, p.y + platformVelocityY, p.z});
  }
  return true;
}

// ---- warp pipe --------------------------------------------------------------------------------

void WarpPipe::describe(tw::TypeBuilder<WarpPipe>& t) {
  t.state("t_WorldManager", &WarpPipe::t_WorldManager);
  describeEntry(t);
  t.field("nextScene", &WarpPipe::nextScene);
  t.field("exitSpawnPoint", &WarpPipe::exitSpawnPoint);
}

void WarpPipe::onCreate() {
  t_WorldManager = &sceneWorldManager(*this);
  CrouchPipe::onCreate();
}

void WarpPipe::onStep() {
  if (!isPlayer || !isMoving) return;
  if (sinkOneStep()) return;
  // Cleared before leaving so that the scene change is requested once; `entered` stays set, so the
  // descent cannot begin again.
  isMoving = false;
  leave();
}

void WarpPipe::leave() {
  // The next scene and the exit's spawn point are one transition, one commit.
  auto batch = runtime().preferences().batch();
  t_WorldManager->SetNextScene(nextScene, SceneChange::SideScene);
  // A negative index leaves the spawn point already held for the next scene untouched.
  if (exitSpawnPoint >= 0 && StateManager::Instance)
    StateManager::Instance->comeOutAtSpawnPoint(exitSpawnPoint);
  t_WorldManager->LoadNextScene(clipLength(pipeDownClip));
}

// ---- rocket pipe ------------------------------------------------------------------------------

void RocketPipe::describe(tw::TypeBuilder<RocketPipe>& t) {
  describeEntry(t);
  t.state("parentBody", &RocketPipe::parentBody);
  t.state("direction", &RocketPipe::direction);
  t.state("isReadyFlying", &RocketPipe::isReadyFlying);
  t.state("isFlying", &RocketPipe::isFlying);
}

void RocketPipe::onCreate() {
  CrouchPipe::onCreate();
  tw::GameObject* parent = gameObject().parent();
  parentBody = &tw::required(parent ? parent->getComponent<tw::RigidBody2D>() : nullptr,
                             "a RigidBody2D on the pipe's parent");
  // Static for now, so that neither gravity nor the player's weight moves the pipe before the
  // mouth has sunk.
  parentBody->setBodyType(tw::BodyType::Static);
}

void RocketPipe::onStep() {
  if (!isPlayer) return;
  if (isMoving) {
    if (sinkOneStep()) return;
    isMoving = false;
    // The body must be dynamic before the shaking begins, because forces do not move a static one.
    parentBody->setBodyType(tw::BodyType::Dynamic);
    startSequence(ReadyFlying());
  } else if (isReadyFlying) {
    // Shoved one way, it slides to a stop, then is shoved back: the pipe shakes.
    if (parentBody->velocity() == tw::Vec2{}) {
      // Starting from a direction of 1, the shoves run +200, -200, +200, each given only once the
      // body has come to a full stop.
      parentBody->addForce({kShoveForce * direction, 0.0f});
      direction = -direction;
    }
  } else if (isFlying) {
    // Applied on each step while the player keeps contact, so the pipe goes on gaining speed if
    // the force exceeds its weight.
    parentBody->addForce({0.0f, kLiftForce});
  }
}

// Switches onStep from shaking to lifting by swapping the two flags; the wait between them sets
// how long the shaking lasts.
tw::Sequence RocketPipe::ReadyFlying() {
  isReadyFlying = true;
  isFlying = false;
  co_await tw::waitRealSeconds(kShakeSeconds);
  isReadyFlying = false;
  isFlying = true;
}

// ---- push-back pipe ---------------------------------------------------------------------------

void PushbackPipe::describe(tw::TypeBuilder<PushbackPipe>& t) {
  t.field("pushbackVelocityX", &PushbackPipe::pushbackVelocityX);
  t.field("pushbackVelocityY", &PushbackPipe::pushbackVelocityY);
  t.state("reachedPushback", &PushbackPipe::reachedPushback);
  t.field("audioSource", &PushbackPipe::audioSource);
  t.field("pipeSideClip", &PushbackPipe::pipeSideClip);
}

void PushbackPipe::onTriggerEnter(const tw::TriggerContact& contact) {
  if (!isPlayer(contact.other) || reachedPushback) return;
  // Never lowered here, so the walk and its sound happen once per pipe, while later contacts can
  // still throw the player.
  reachedPushback = true;
  if (audioSource) audioSource->playOneShot(pipeSideClip);
  if (auto* walker = contact.other->getComponent<PlayerMovement>())
    walker->AutomaticWalk(walker->pipeWalkSpeedX);
}

void PushbackPipe::onContactBegin(const tw::Contact& contact) {
  // A contact before the zone has been entered is ignored, so brushing the pipe from elsewhere
  // does not throw the player.
  if (!isPlayer(contact.other) || !reachedPushback) return;
  if (auto* walker = contact.other->getComponent<PlayerMovement>())
    walker->BeThrown(pushbackVelocityX, pushbackVelocityY);
}

}  // namespace game
