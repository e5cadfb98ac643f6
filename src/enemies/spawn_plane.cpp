/*
 * Copies a source object to a set of points in waves while the player is inside a trigger zone.
 * The shared zone collects the points at start, its trigger callbacks switch `active`, and each
 * plane's onStep asks waveDue() whether to spawn. Launch values are written into the source object
 * just before each copy, so they stay in the source afterwards.
 */
#include "enemies/spawn_plane.h"

#include "common/vocabulary.h"
#include "enemies/eruption_movement.h"
#include "enemies/object_movement.h"
#include "platform/core/game.h"

namespace game {
namespace {

/// Sums of fixed steps drift below the exact interval; a wave this close to due is due.
constexpr float kTimeSlack = 1e-4f;

// Walks depth first, parent before children; an inactive object hides its whole subtree. The
// starting object is collected too, which is why both planes skip themselves.
void gatherActive(tw::GameObject& object, std::vector<tw::Ref<tw::GameObject>>& out) {
  if (!object.activeInHierarchy()) return;
  out.emplace_back(&object);
  for (tw::GameObject* child : object.children()) gatherActive(*child, out);
}

}  // namespace

// ---- the zone ---------------------------------------------------------------------------------

void SpawnZone::onStart() {
  points.clear();
  gatherActive(gameObject(), points);
  waited = wait;  // the first wave comes at the first active step
}

void SpawnZone::onTriggerEnter(const tw::TriggerContact& contact) {
  if (contact.other->tagContains(tags::Player)) active = true;
}

void SpawnZone::onTriggerExit(const tw::TriggerContact& contact) {
  if (contact.other->tagContains(tags::Player)) active = false;
}

bool SpawnZone::waveDue() {
  waited += runtime().time().deltaTime();
  // With a wait of 1, a sum of 0.99995 already counts as due instead of slipping one step.
  if (waited + kTimeSlack < wait) return false;
  // Any overshoot is dropped: a wait of 0.05 with steps of 0.02 gives a wave every 0.06 s.
  waited = 0.0f;
  return true;
}

void SpawnZone::spawnAt(const tw::GameObject& point) {
  tw::GameObject& copy = runtime().instantiate(*objectToSpawn);
  copy.setPosition(point.position());
  copy.setRotation(0.0f);
}

// ---- spawn plane ------------------------------------------------------------------------------

void SpawnPlane::describe(tw::TypeBuilder<SpawnPlane>& t) {
  describeZone(t);
  t.field("initialSpeed", &SpawnPlane::initialSpeed);
  t.field("directionX", &SpawnPlane::directionX);
  t.field("times", &SpawnPlane::times);
  t.field("wait", &SpawnPlane::wait);
  t.field("waited", &SpawnPlane::waited);
  t.field("active", &SpawnPlane::active);
}

void SpawnPlane::onStep() {
  // The order matters: `active` comes first, so waveDue() adds no time while the player is
  // outside.
  if (!active || !waveDue() || times < 1) return;
  for (const tw::Ref<tw::GameObject>& point : points) {
    if (point.get() == &gameObject() || !point) continue;
    // Written into the source itself, so the copy is created with them.
    if (auto* walker = objectToSpawn->getComponent<ObjectMovement>()) {
      walker->directionX = directionX;
      walker->SetInitialSpeed(initialSpeed);
    }
    spawnAt(*point);
  }
  // Counts waves, not copies: with times at 2 and three points, six copies are made before the
  // plane goes.
  if (--times == 0) runtime().destroy(gameObject());
}

// ---- eruption plane ---------------------------------------------------------------------------

void EruptionPlane::describe(tw::TypeBuilder<EruptionPlane>& t) {
  describeZone(t);
  t.field("minInitialSpeedX", &EruptionPlane::minInitialSpeedX);
  t.field("maxInitialSpeedX", &EruptionPlane::maxInitialSpeedX);
  t.field("minInitialSpeedY", &EruptionPlane::minInitialSpeedY);
  t.field("maxInitialSpeedY", &EruptionPlane::maxInitialSpeedY);
  t.field("wait", &EruptionPlane::wait);
  t.field("waited", &EruptionPlane::waited);
  t.field("active", &EruptionPlane::active);
}

void EruptionPlane::onStep() {
  if (!active || !waveDue()) return;
  tw::Random& random = runtime().random();
  for (const tw::Ref<tw::GameObject>& point : points) {
    if (point.get() == &gameObject() || !point) continue;
    if (auto* movement = objectToSpawn->getComponent<EruptionMovement>()) {
      // Each point draws its own pair, x before y; changing the order or number of draws changes
      // what a given seed produces.
      const float speedX = random.range(minInitialSpeedX, maxInitialSpeedX);
      const float speedY = random.range(minInitialSpeedY, maxInitialSpeedY);
      movement->SetInitialSpeed({speedX, speedY});
    }
    spawnAt(*point);
  }
}

}  // namespace game
