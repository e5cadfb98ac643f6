/*
 * Drives vertical platforms, the shafts that copy them and the areas that carry riders. A shaft
 * counts time per frame, and spawn() hands each copy its stops, direction and speed; from then on
 * the copy moves itself per physics step and is destroyed at its stop. The shaft keeps references
 * to its copies so that a new rate reaches those already travelling. The rider detector works
 * apart from both, by changing parents on entry and exit and undoing this when it is destroyed.
 */
#include "level/moving_platforms.h"

#include <cmath>

#include "common/player_test.h"
#include "common/vocabulary.h"

namespace game {
namespace {

/// Spawner rates: seconds between platforms and displacement per step, by whether the player is in
/// the shaft's area.
struct SpawnRate {
  float waitBetweenSpawn;
  float absSpeed;
};
// Twice the speed at half the interval keeps the same gap between platforms: 0.208 x 0.525 equals
// 0.104 x 1.05.
constexpr SpawnRate kPlayerInside{0.525f, 0.208f};
constexpr SpawnRate kPlayerOutside{1.05f, 0.104f};

// Only the horizontal distance counts, so height makes no difference; without a player the answer
// is false.
bool playerWithin(const tw::Ref<tw::GameObject>& player, const tw::GameObject& self, float distance) {
  return player && std::abs(player->position().x - self.position().x) <= distance;
}

}  // namespace

// ---- the platform -------------------------------------------------------------------------------

void PatrolVertical::describe(tw::TypeBuilder<PatrolVertical>& t) {
  t.field("upStop", &PatrolVertical::upStop);
  t.field("downStop", &PatrolVertical::downStop);
  t.field("absSpeed", &PatrolVertical::absSpeed);
  t.field("directionY", &PatrolVertical::directionY);
  t.field("canMove", &PatrolVertical::canMove);
  t.field("canMoveAutomatic", &PatrolVertical::canMoveAutomatic);
  t.field("minDistanceToMove", &PatrolVertical::minDistanceToMove);
  t.state("isAtUpStop", &PatrolVertical::isAtUpStop);
  t.state("isAtDownStop", &PatrolVertical::isAtDownStop);
  t.state("player", &PatrolVertical::player);
}

void PatrolVertical::onStart() {
  player = tw::optional(runtime().findWithTag(tags::Player));
  // Both stops must be set by the time the platform starts, since the direction check below reads
  // their positions.
  tw::required(upStop.get(), "upStop");
  tw::required(downStop.get(), "downStop");
  // A platform placed beyond a stop heads back into its travel.
  const float y = gameObject().position().y;
  if (y >= upStop->position().y)
    directionY = -1.0f;
  else if (y <= downStop->position().y)
    directionY = 1.0f;
}

void PatrolVertical::onFrame() {
  // Nothing here clears canMove, so the platform keeps going after the player walks away. With
  // canMoveAutomatic off, it waits until other code sets canMove.
  if (!canMove && canMoveAutomatic && playerWithin(player, gameObject(), minDistanceToMove)) canMove = true;
}

void PatrolVertical::onStep() {
  if (!canMove || runtime().timeScale() == 0.0f || !upStop || !downStop) return;
  // The flags come from the previous step, so the platform is seen at its stop for one step before
  // it goes. With the stop at 5, a platform at 4.95 moving up by 0.104 reaches 5.054, which is not
  // clamped, and is destroyed on the next step.
  if (isAtUpStop || isAtDownStop) {
    runtime().destroy(gameObject());
    return;
  }
  tw::Vec3 p = gameObject().position();
  p.y += absSpeed * directionY;
  gameObject().setPosition(p);
  // Only the stop it travels towards ends it: one placed beyond the other stop comes back in first.
  isAtUpStop = directionY > 0.0f && p.y >= upStop->position().y;
  isAtDownStop = directionY < 0.0f && p.y <= downStop->position().y;
}

// ---- the shaft ----------------------------------------------------------------------------------

void MovingPlatformVerticalSpawner::describe(tw::TypeBuilder<MovingPlatformVerticalSpawner>& t) {
  t.state("player", &MovingPlatformVerticalSpawner::player);
  t.field("movingPlatform", &MovingPlatformVerticalSpawner::movingPlatform);
  t.state("movingPlatforms", &MovingPlatformVerticalSpawner::movingPlatforms);
  t.state("isMoving", &MovingPlatformVerticalSpawner::isMoving);
  t.field("directionY", &MovingPlatformVerticalSpawner::directionY);
  t.field("upStop", &MovingPlatformVerticalSpawner::upStop);
  t.field("downStop", &MovingPlatformVerticalSpawner::downStop);
  t.field("spawnPos", &MovingPlatformVerticalSpawner::spawnPos);
  t.field("minDistanceToMove", &MovingPlatformVerticalSpawner::minDistanceToMove);
  t.state("waited", &MovingPlatformVerticalSpawner::waited);
  t.field("waitBetweenSpawn", &MovingPlatformVerticalSpawner::waitBetweenSpawn);
  t.field("absSpeed", &MovingPlatformVerticalSpawner::absSpeed);
  t.state("playerDetector", &MovingPlatformVerticalSpawner::playerDetector);
}

void MovingPlatformVerticalSpawner::onStart() {
  player = tw::optional(runtime().findWithTag(tags::Player));
  tw::required(movingPlatform.get(), "movingPlatform");
  tw::required(spawnPos.get(), "spawnPos");
  isMoving = false;
  // With the default interval of 1.05 s the count begins at 0.525, leaving 0.525 s to wait.
  waited = waitBetweenSpawn / 2.0f;  // the first platform comes after half an interval
}

void MovingPlatformVerticalSpawner::detect(const tw::TriggerContact& contact, bool inside) {
  // Enter and stay both raise the flag and exit lowers it; it takes effect only when spawn() next
  // reads it.
  if (isPlayer(contact.other)) playerDetector = inside;
}

void MovingPlatformVerticalSpawner::onFrame() {
  // Nearness is needed only to start the shaft; once isMoving is set, the count goes on wherever
  // the player is.
  if (playerWithin(player, gameObject(), minDistanceToMove))
    isMoving = true;
  else if (!isMoving)
    return;
  waited += runtime().time().deltaTime();
  if (waited >= waitBetweenSpawn) spawn();
}

void MovingPlatformVerticalSpawner::spawn() {
  // Starting again from zero drops any overshoot, so one long frame makes a single platform rather
  // than several at once.
  waited = 0.0f;
  const SpawnRate rate = playerDetector ? kPlayerInside : kPlayerOutside;
  // The configured interval and speed serve only until the first platform; from here on the two
  // fixed rates replace them.
  waitBetweenSpawn = rate.waitBetweenSpawn;
  absSpeed = rate.absSpeed;
  // Older platforms take the new speed too; otherwise faster new ones would catch up with them.
  for (const tw::Ref<tw::GameObject>& platform : movingPlatforms)
    if (PatrolVertical* patrol = platform ? platform->getComponent<PatrolVertical>() : nullptr)
      patrol->absSpeed = absSpeed;
  tw::GameObject& copy = runtime().instantiate(*movingPlatform);
  copy.setPosition(spawnPos->position());
  copy.setRotation(0.0f);
  if (PatrolVertical* patrol = copy.getComponent<PatrolVertical>()) {
    patrol->upStop = upStop;
    patrol->downStop = downStop;
    patrol->directionY = directionY;
    // The copy sets off at once instead of waiting for the player to come within its own
    // minDistanceToMove.
    patrol->canMove = true;
    patrol->absSpeed = absSpeed;
  }
  movingPlatforms.emplace_back(&copy);
  // Platforms destroy themselves at their stops, so their empty references are dropped here to
  // keep the list from growing.
  std::erase_if(movingPlatforms, [](const tw::Ref<tw::GameObject>& platform) { return !platform; });
}

// ---- riders -------------------------------------------------------------------------------------

void MovingPlatformObjectDetector::describe(tw::TypeBuilder<MovingPlatformObjectDetector>& t) {
  // Registers the number of riders, through the getter, rather than the map itself.
  t.state("objectsOnTop", &MovingPlatformObjectDetector::riders);
}

void MovingPlatformObjectDetector::onCreate() {
  objectsOnTop.clear();
}

void MovingPlatformObjectDetector::onTriggerEnter(const tw::TriggerContact& contact) {
  tw::GameObject* other = contact.other;
  // A second entry must not be recorded: the object's parent is by then this platform, which would
  // overwrite the real one to give back.
  if (!other || objectsOnTop.contains(other->id())) return;
  objectsOnTop.emplace(other->id(), Rider{other, other->parent()});
  other->setParent(&gameObject(), true);
}

void MovingPlatformObjectDetector::onTriggerExit(const tw::TriggerContact& contact) {
  tw::GameObject* other = contact.other;
  if (!other) return;
  auto it = objectsOnTop.find(other->id());
  if (it == objectsOnTop.end()) return;
  // Copied out first, because erasing the entry destroys the reference it holds.
  const tw::Ref<tw::GameObject> parent = it->second.parent;
  objectsOnTop.erase(it);
  if (!other->destroyed()) other->setParent(parent.get(), true);
}

void MovingPlatformObjectDetector::onDestroy() {
  // A platform removing itself at its stop lets its riders go rather than taking them along.
  for (auto& [id, rider] : objectsOnTop)
    if (rider.object && rider.object->parent() == &gameObject())
      rider.object->setParent(rider.parent.get(), true);
  // With the map empty, an exit reported after this finds no entry and changes no parent.
  objectsOnTop.clear();
}

}  // namespace game
