// PhysicsWorld: point and ray queries. The engine's queries ignore the contact filter, so layer
// masks, triggers and merged runs are handled here.

#include <cmath>

#include "platform/physics/physics_impl.h"
#include "platform/physics/physics_world.h"

namespace tw {

namespace {

// The game may pass an infinite ray length; the engine needs finite end points.
constexpr float kMaxRayDistance = 1.0e5f;

bool onMask(uint32_t mask, int layer) {
  return layer >= 0 && layer < 32 && ((mask >> layer) & 1u);
}

}  // namespace

int PhysicsWorld::Impl::probePoint(Vec2 p, uint32_t layerMask, bool includeTriggers, bool stopAtFirst) const {
  // The broad phase's tree is walked here rather than through b2World::QueryAABB: the walk and this
  // test are then compiled together, without a virtual call for every box the point falls in. The
  // ground probes of every walker and of the cat come here every frame.
  struct Probe {
    const Impl* w = nullptr;
    const b2BroadPhase* broadPhase = nullptr;
    b2Vec2 point;
    uint32_t mask = 0;
    bool triggers = true;
    bool stopAtFirst = false;  // the first shape holding the point ends the walk
    int found = -1;
    bool QueryCallback(int32 proxyId) {
      const b2Fixture* f = static_cast<const b2FixtureProxy*>(broadPhase->GetUserData(proxyId))->fixture;
      // The tree hands out fat boxes: the shape itself must hold the point.
      if (f->IsSensor() && !triggers) return true;
      if (!onMask(mask, w->layerOf(f)) || !f->TestPoint(point)) return true;
      if (stopAtFirst) {  // only whether something holds the point: which one is not asked
        found = 0;
        return false;
      }
      const uint32_t index = w->resolve(f, point);
      if (found < 0 || w->colliders[index].serial < w->colliders[found].serial)
        found = static_cast<int>(index);
      return true;
    }
  } probe;
  probe.w = this;
  probe.broadPhase = &world->GetContactManager().m_broadPhase;
  probe.point = toB2(p);
  probe.mask = layerMask;
  probe.triggers = includeTriggers;
  probe.stopAtFirst = stopAtFirst;
  b2AABB box;
  box.lowerBound = probe.point - b2Vec2(1e-4f, 1e-4f);
  box.upperBound = probe.point + b2Vec2(1e-4f, 1e-4f);
  probe.broadPhase->Query(&probe, box);
  return probe.found;
}

std::optional<ColliderId> PhysicsWorld::overlapPoint(Vec2 p, uint32_t layerMask, bool includeTriggers) const {
  impl_->buildPending();
  const int found = impl_->probePoint(p, layerMask, includeTriggers, false);
  if (found < 0) return std::nullopt;
  return impl_->colliderHandle(static_cast<uint32_t>(found));
}

bool PhysicsWorld::overlapsPoint(Vec2 p, uint32_t layerMask, bool includeTriggers) const {
  impl_->buildPending();
  return impl_->probePoint(p, layerMask, includeTriggers, true) >= 0;
}

std::optional<RayHit> PhysicsWorld::raycast(Vec2 origin, Vec2 direction, float distance, uint32_t layerMask,
                                            bool includeTriggers) const {
  const float length = direction.length();
  // The engine aborts on a zero-length ray.
  if (!(length > 0.0f) || !(distance > 0.0f) || !std::isfinite(length)) return std::nullopt;
  distance = std::min(distance, kMaxRayDistance);
  const Vec2 unit = direction * (1.0f / length);

  struct Ray : b2RayCastCallback {
    const Impl* w = nullptr;
    uint32_t mask = 0;
    bool triggers = true;
    int found = -1;
    float fraction = 2.0f;
    b2Vec2 point, normal;
    float ReportFixture(b2Fixture* f, const b2Vec2& p, const b2Vec2& n, float frac) override {
      if ((f->IsSensor() && !triggers) || !onMask(mask, w->layerOf(f))) return -1.0f;  // look past it
      if (frac < fraction) {
        fraction = frac;
        found = static_cast<int>(w->resolve(f, p));
        point = p;
        normal = n;
      }
      return frac;  // only nearer hits from now on
    }
  } ray;
  impl_->buildPending();
  ray.w = impl_.get();
  ray.mask = layerMask;
  ray.triggers = includeTriggers;
  impl_->world->RayCast(&ray, toB2(origin), toB2(origin + unit * distance));
  if (ray.found < 0) return std::nullopt;

  const ColliderSlot& slot = impl_->colliders[static_cast<uint32_t>(ray.found)];
  RayHit hit;
  hit.collider = impl_->colliderHandle(static_cast<uint32_t>(ray.found));
  hit.body = impl_->bodyHandle(slot.body);
  hit.user = slot.desc.user;
  hit.point = fromB2(ray.point);
  hit.normal = fromB2(ray.normal);
  hit.fraction = ray.fraction;
  hit.distance = ray.fraction * distance;
  return hit;
}

}  // namespace tw
