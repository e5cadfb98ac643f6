// PhysicsWorld: fusing runs of static tile boxes. A body sliding over separate boxes catches on the
// seams between them (the solver sees the next box's side as a wall for a moment); one box per run
// has no seams. Runs are first found along x (floors), then among the remaining boxes along y (walls).

#include <algorithm>
#include <cmath>

#include "platform/physics/physics_impl.h"
#include "platform/physics/physics_world.h"

namespace tw {

namespace {

// Tiles laid out on a grid meet within float rounding of each other.
constexpr float kEdgeTolerance = 1e-4f;

struct Rect {
  float lo[2];  ///< lower x, y
  float hi[2];  ///< upper x, y
};

}  // namespace

static Rect worldRect(const PhysicsWorld::Impl& w, uint32_t index) {
  const ColliderSlot& slot = w.colliders[index];
  const b2Vec2 at = w.bodies[slot.body].body->GetPosition();
  const float hx = std::max(std::abs(slot.desc.size.x) * 0.5f, 0.005f);
  const float hy = std::max(std::abs(slot.desc.size.y) * 0.5f, 0.005f);
  const float cx = at.x + slot.desc.offset.x;
  const float cy = at.y + slot.desc.offset.y;
  return {{cx - hx, cy - hy}, {cx + hx, cy + hy}};
}

static bool canMerge(const PhysicsWorld::Impl& w, const ColliderSlot& slot) {
  if (!slot.alive || slot.circle || !slot.fixture || slot.run >= 0) return false;
  const ColliderDesc& d = slot.desc;
  if (!d.mergeable || !d.enabled || d.trigger || d.oneWay.enabled) return false;
  const b2Body* b = w.bodies[slot.body].body;
  return b->GetType() == b2_staticBody && b->IsEnabled() && b->GetAngle() == 0.0f;
}

void PhysicsWorld::Impl::splitRun(int index) {
  MergedRun& run = runs[static_cast<size_t>(index)];
  if (!run.fixture) return;
  mergeBody->DestroyFixture(run.fixture);
  run.fixture = nullptr;
  // The members get their own shapes before the next step or query: a scene taken down tile by tile
  // splits each run once and never builds the shapes of members about to go too.
  for (const MergedRun::Member& m : run.members) {
    colliders[m.collider].run = -1;
    if (colliders[m.collider].desc.enabled) unbuilt.push_back(m.collider);
  }
  run.members.clear();
}

void PhysicsWorld::Impl::splitRunsOf(uint32_t bodyIndex) {
  for (uint32_t c : bodies[bodyIndex].colliders)
    if (colliders[c].run >= 0) splitRun(colliders[c].run);
}

void PhysicsWorld::Impl::splitAll() {
  for (size_t i = 0; i < runs.size(); ++i) splitRun(static_cast<int>(i));
  runs.clear();
}

void PhysicsWorld::Impl::fuse(const std::vector<uint32_t>& members, int axis) {
  MergedRun run;
  run.axis = axis;
  const ColliderSlot& first = colliders[members.front()];
  run.layer = first.desc.layer;
  Rect all = worldRect(*this, members.front());
  for (uint32_t m : members) {
    const Rect r = worldRect(*this, m);
    all.lo[axis] = std::min(all.lo[axis], r.lo[axis]);
    all.hi[axis] = std::max(all.hi[axis], r.hi[axis]);
    run.members.push_back({r.lo[axis], r.hi[axis], m});
  }
  if (!mergeBody) {
    b2BodyDef def;
    mergeBody = world->CreateBody(&def);
  }
  b2PolygonShape box;
  const b2Vec2 half(0.5f * (all.hi[0] - all.lo[0]), 0.5f * (all.hi[1] - all.lo[1]));
  const b2Vec2 centre(0.5f * (all.hi[0] + all.lo[0]), 0.5f * (all.hi[1] + all.lo[1]));
  box.SetAsBox(half.x, half.y, centre, 0.0f);
  b2FixtureDef def;
  def.shape = &box;
  def.density = 0.0f;
  def.friction = first.desc.friction;
  def.restitution = first.desc.bounciness;
  def.userData.pointer = kRunTag | runs.size();
  for (uint32_t m : members) {
    destroyFixture(colliders[m]);
    colliders[m].run = static_cast<int>(runs.size());
  }
  run.fixture = mergeBody->CreateFixture(&def);
  runs.push_back(std::move(run));
  wakeOverlapping(runs.back().fixture);
}

int PhysicsWorld::Impl::mergeRuns(std::vector<uint32_t>& candidates, int axis,
                                  std::vector<uint32_t>& leftovers) {
  const int cross = 1 - axis;
  std::vector<Rect> rects(colliders.size());
  for (uint32_t c : candidates) rects[c] = worldRect(*this, c);
  auto sameMaterial = [this](uint32_t a, uint32_t b) {
    const ColliderDesc& x = colliders[a].desc;
    const ColliderDesc& y = colliders[b].desc;
    return x.layer == y.layer && x.friction == y.friction && x.bounciness == y.bounciness;
  };
  auto sameBand = [&](uint32_t a, uint32_t b) {
    return std::abs(rects[a].lo[cross] - rects[b].lo[cross]) < kEdgeTolerance &&
           std::abs(rects[a].hi[cross] - rects[b].hi[cross]) < kEdgeTolerance;
  };
  std::sort(candidates.begin(), candidates.end(), [&](uint32_t a, uint32_t b) {
    const ColliderDesc& x = colliders[a].desc;
    const ColliderDesc& y = colliders[b].desc;
    if (x.layer != y.layer) return x.layer < y.layer;
    if (x.friction != y.friction) return x.friction < y.friction;
    if (x.bounciness != y.bounciness) return x.bounciness < y.bounciness;
    if (rects[a].lo[cross] != rects[b].lo[cross]) return rects[a].lo[cross] < rects[b].lo[cross];
    if (rects[a].hi[cross] != rects[b].hi[cross]) return rects[a].hi[cross] < rects[b].hi[cross];
    if (rects[a].lo[axis] != rects[b].lo[axis]) return rects[a].lo[axis] < rects[b].lo[axis];
    return colliders[a].serial < colliders[b].serial;
  });

  int fused = 0;
  std::vector<uint32_t> current;
  auto flush = [&] {
    if (current.size() >= 2) {
      fuse(current, axis);
      ++fused;
    } else {
      leftovers.insert(leftovers.end(), current.begin(), current.end());
    }
    current.clear();
  };
  float reach = 0.0f;
  for (uint32_t c : candidates) {
    const bool joins = !current.empty() && sameMaterial(current.back(), c) && sameBand(current.back(), c) &&
                       rects[c].lo[axis] <= reach + kEdgeTolerance;
    if (!joins) flush();
    current.push_back(c);
    reach = current.size() == 1 ? rects[c].hi[axis] : std::max(reach, rects[c].hi[axis]);
  }
  flush();
  return fused;
}

int PhysicsWorld::mergeStaticColliders() {
  Impl& w = *impl_;
  if (w.locked()) return 0;
  w.splitAll();
  w.buildPending();  // split members are candidates again once they have their shapes
  // Fusing takes down the shapes of the tiles. The engine looks for each shape taken down in its list
  // of shapes added or moved since the last step, which holds every tile of a freshly built scene: let
  // it take that list in first, so taking them down costs the same for each.
  const_cast<b2ContactManager&>(w.world->GetContactManager()).FindNewContacts();
  std::vector<uint32_t> candidates;
  for (uint32_t i = 0; i < w.colliders.size(); ++i)
    if (canMerge(w, w.colliders[i])) candidates.push_back(i);
  std::vector<uint32_t> leftovers;
  int fused = w.mergeRuns(candidates, 0, leftovers);
  std::vector<uint32_t> unused;
  fused += w.mergeRuns(leftovers, 1, unused);
  w.buildPending();  // what was not fused gets its own shape
  w.parkEmptyBodies();
  return fused;
}

}  // namespace tw
