#include "player/doudong.h"

#include "platform/core/game.h"

namespace game {
namespace {

/// Saved int: 0 turns the shake off.
constexpr const char* kCameraShakeKey = "CameraShake";

}  // namespace

void doudong::describe(tw::TypeBuilder<doudong>& t) {
  t.state("camPOS", &doudong::camPOS);
}

void doudong::ShakeFor(float a, float b) {
  seconds = a;
  started = true;
  startShake = true;
  quake = b;
  ++requests;
}

bool doudong::shakeAllowed(tw::GameRuntime& rt) {
  return rt.preferences().getInt(kCameraShakeKey, 1) != 0;
}

void doudong::onCreate() {
  camPOS = gameObject().localPosition();
}

// Switching the object off ends its pending sequences, which would have put it back and ended the
// shake: do both here, so a quake never leaves the camera displaced.
void doudong::onDisable() {
  startShake = false;
  gameObject().setLocalPosition(camPOS);
}

void doudong::onFrame() {
  ShakeFor(1.0f, 2.0f);
}

void doudong::onAfterFrame() {
  if (startShake && shakeAllowed(runtime()))
    gameObject().setLocalPosition(camPOS + randomInsideUnitSphere() * quake);
  if (started) {
    started = false;
    startSequence(endShakeCo(seconds, requests));
  }
}

// A request made while waiting extends the shake: ending at the first request's time would stop a
// quake asked for every frame after one second.
tw::Sequence doudong::endShakeCo(float wait, uint32_t request) {
  co_await tw::waitGameSeconds(wait);
  if (request != requests) co_return;
  startShake = false;
  gameObject().setLocalPosition(camPOS);
}

tw::Vec3 doudong::randomInsideUnitSphere() {
  // Rejection sampling from the run's seeded source keeps replays exact.
  tw::Random& random = runtime().random();
  for (;;) {
    const tw::Vec3 p{random.range(-1.0f, 1.0f), random.range(-1.0f, 1.0f), random.range(-1.0f, 1.0f)};
    if (p.x * p.x + p.y * p.y + p.z * p.z <= 1.0f) return p;
  }
}

}  // namespace game
