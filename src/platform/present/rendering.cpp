#include "platform/present/rendering.h"

#include <algorithm>
#include <cmath>

#include "platform/core/runtime.h"
#include "platform/scene/scene_manager.h"

namespace tw {

void SpriteRenderer::describe(TypeBuilder<SpriteRenderer>& t) {
  t.field("sprite", &SpriteRenderer::sprite);
  t.field("color", &SpriteRenderer::color);
  t.field("size", &SpriteRenderer::size);
  t.field("sortingLayerName", &SpriteRenderer::sortingLayerName);
  t.field("sortingOrder", &SpriteRenderer::sortingOrder);
  t.field("flipX", &SpriteRenderer::flipX);
  t.state("isVisible", &SpriteRenderer::isVisible);
  t.state("frameName", &SpriteRenderer::frameName);
}

void WorldText::describe(TypeBuilder<WorldText>& t) {
  t.field("text", &WorldText::text);
  t.field("color", &WorldText::color);
  t.field("characterSize", &WorldText::characterSize);
  t.field("sortingLayerName", &WorldText::sortingLayerName);
  t.field("sortingOrder", &WorldText::sortingOrder);
}

void Camera::describe(TypeBuilder<Camera>& t) {
  t.field("orthographicSize", &Camera::orthographicSize);
  t.field("backgroundColor", &Camera::backgroundColor);
  t.field("aspect", &Camera::aspect);
}

namespace {

// The first enabled camera on an active object, in creation order.
Camera* mainCamera(Runtime& rt) {
  for (Component* c : rt.componentsOfType<Camera>())
    if (c->alive() && c->isActiveAndEnabled()) return static_cast<Camera*>(c);
  return nullptr;
}

// A renderer's size in world units: its own size, or the sprite's pixels at 16 a unit (1 by default).
Vec2 worldSize(const SpriteRenderer& r, const Pose& pose) {
  const Vec2 base = r.size.x > 0 && r.size.y > 0 ? r.size : Vec2{1.0f, 1.0f};
  return {base.x * std::fabs(pose.scale.x), base.y * std::fabs(pose.scale.y)};
}

// Width of an index column in world units: a screen spans a handful of them.
constexpr float kColumnWidth = 4.0f;
// A renderer wider than this many columns is tested every update instead of being listed in each
// column it spans: a huge sprite would otherwise fill the index with millions of entries.
constexpr double kWidestIndexed = 64.0;

}  // namespace

void SpriteRenderer::onEnable() {
  if (VisibilitySystem* v = VisibilitySystem::of(runtime())) v->rendererEnabled(*this);
}

void SpriteRenderer::onDisable() {
  if (VisibilitySystem* v = VisibilitySystem::of(runtime())) v->rendererDisabled(*this);
}

void SpriteRenderer::onDestroy() {
  if (VisibilitySystem* v = VisibilitySystem::of(runtime())) v->rendererDestroyed(*this);
}

VisibilitySystem* VisibilitySystem::of(GameRuntime& rt) {
  return Runtime::of(rt).visibility();
}

int VisibilitySystem::columnOf(float x) const {
  // Held to the int range: a far or huge pose must not overflow the column number.
  const double column = std::floor(static_cast<double>(x) / kColumnWidth);
  return static_cast<int>(std::clamp(column, -1e9, 1e9));
}

void VisibilitySystem::rendererEnabled(SpriteRenderer& r) {
  if (r.indexSlot_ >= 0) return;
  uint32_t slot;
  if (!freeSlots_.empty()) {
    slot = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    slot = static_cast<uint32_t>(entries_.size());
    entries_.emplace_back();
  }
  Entry& e = entries_[slot];
  e.renderer = &r;
  e.moving = false;
  e.shown = false;
  e.seenIn = 0;
  e.columns = 0;
  r.indexSlot_ = static_cast<int32_t>(slot);
  sweepable_ = false;
  placeInColumns(slot);
  r.gameObject().setMoveListener(this);
}

void VisibilitySystem::rendererDisabled(SpriteRenderer& r) {
  if (r.indexSlot_ < 0) return;
  const uint32_t slot = static_cast<uint32_t>(r.indexSlot_);
  Entry& e = entries_[slot];
  if (e.moving) std::erase(moving_, slot);
  liveItems_ -= e.columns;
  e.columns = 0;
  if (e.shown) {
    // It stays among the visible ones: the next update sees it leave the view (unless it is enabled
    // and seen again by then).
    dropShown(slot);
    leaving_.push_back(&r);
  }
  sweepable_ = false;
  e.renderer = nullptr;
  e.shown = false;
  ++e.generation;  // its column items go stale
  freeSlots_.push_back(slot);
  r.indexSlot_ = -1;
}

void VisibilitySystem::rendererDestroyed(SpriteRenderer& r) {
  rendererDisabled(r);
  std::erase(leaving_, &r);  // freed at the end of the frame; destroyed renderers leave without a word
}

void VisibilitySystem::objectMoved(GameObject& object) {
  for (const auto& c : object.components())
    if (auto* r = dynamic_cast<SpriteRenderer*>(c.get()); r && r->indexSlot_ >= 0)
      makeMoving(static_cast<uint32_t>(r->indexSlot_));
  object.setMoveListener(nullptr);  // its renderers are tested every update from now on
}

void VisibilitySystem::placeInColumns(uint32_t slot) {
  Entry& e = entries_[slot];
  const Pose pose = e.renderer->gameObject().worldPose();
  const Vec2 half = worldSize(*e.renderer, pose) * 0.5f;
  e.bounds = {pose.position.x - half.x, pose.position.x + half.x, pose.position.y - half.y,
              pose.position.y + half.y};
  if (!(static_cast<double>(e.bounds.maxX) - e.bounds.minX <= kWidestIndexed * kColumnWidth)) {
    makeMoving(slot);
    return;
  }
  for (int c = columnOf(e.bounds.minX), last = columnOf(e.bounds.maxX); c <= last; ++c) {
    columns_[c].push_back({slot, e.generation, e.bounds});
    ++columnItems_;
    ++e.columns;
  }
  liveItems_ += e.columns;
}

void VisibilitySystem::makeMoving(uint32_t slot) {
  Entry& e = entries_[slot];
  if (e.moving) return;
  e.moving = true;
  liveItems_ -= e.columns;  // its column items go stale
  e.columns = 0;
  sweepable_ = false;
  moving_.push_back(slot);
}

void VisibilitySystem::rebuildColumns() {
  sweepable_ = false;
  columns_.clear();
  columnItems_ = 0;
  for (uint32_t slot = 0; slot < entries_.size(); ++slot) {
    const Entry& e = entries_[slot];
    if (!e.renderer || e.moving) continue;
    for (int c = columnOf(e.bounds.minX), last = columnOf(e.bounds.maxX); c <= last; ++c) {
      columns_[c].push_back({slot, e.generation, e.bounds});
      ++columnItems_;
    }
  }
}

void VisibilitySystem::see(uint32_t slot) {
  Entry& e = entries_[slot];
  if (e.seenIn == update_) return;
  e.seenIn = update_;
  seen_.push_back(slot);
}

void VisibilitySystem::show(uint32_t slot) {
  Entry& e = entries_[slot];
  e.shown = true;
  e.shownAt = static_cast<uint32_t>(shown_.size());
  shown_.push_back(slot);
  e.renderer->visible_ = true;
  e.renderer->everVisible_ = true;
}

void VisibilitySystem::hide(uint32_t slot) {
  Entry& e = entries_[slot];
  dropShown(slot);
  e.shown = false;
  e.renderer->visible_ = false;
  left_.push_back(e.renderer);
}

void VisibilitySystem::dropShown(uint32_t slot) {
  // The order of shown_ means nothing: the last one takes the place.
  const uint32_t at = entries_[slot].shownAt;
  const uint32_t last = shown_.back();
  shown_[at] = last;
  entries_[last].shownAt = at;
  shown_.pop_back();
}

bool VisibilitySystem::overlapsView(const Bounds& b) const {
  return b.maxX >= cameraMin_.x && b.minX <= cameraMax_.x && b.maxY >= cameraMin_.y && b.minY <= cameraMax_.y;
}

VisibilitySystem::Bounds VisibilitySystem::boundsNow(const SpriteRenderer& r) const {
  const Pose pose = r.gameObject().worldPose();
  const Vec2 half = worldSize(r, pose) * 0.5f;
  return {pose.position.x - half.x, pose.position.x + half.x, pose.position.y - half.y,
          pose.position.y + half.y};
}

void VisibilitySystem::seeAll(bool haveView) {
  seen_.clear();
  if (haveView) {
    auto seeColumn = [&](const std::vector<ColumnItem>& items) {
      for (const ColumnItem& item : items) {
        if (!overlapsView(item.bounds)) continue;
        const Entry& e = entries_[item.slot];
        if (e.generation == item.generation && !e.moving) see(item.slot);
      }
    };
    const int first = columnOf(cameraMin_.x), last = columnOf(cameraMax_.x);
    if (static_cast<double>(last) - first > static_cast<double>(columns_.size())) {
      // A view wider than the level's columns (a huge orthographic size): walk the columns there are.
      for (const auto& [c, items] : columns_)
        if (c >= first && c <= last) seeColumn(items);
    } else {
      for (int c = first; c <= last; ++c) {
        auto column = columns_.find(c);
        if (column != columns_.end()) seeColumn(column->second);
      }
    }
    for (uint32_t slot : moving_)
      if (overlapsView(boundsNow(*entries_[slot].renderer))) see(slot);
  }
  for (size_t i = 0; i < shown_.size();) {
    const uint32_t slot = shown_[i];
    if (entries_[slot].seenIn == update_)
      ++i;
    else
      hide(slot);  // the last one moves into its place
  }
  for (uint32_t slot : seen_)
    if (!entries_[slot].shown) show(slot);
}

bool VisibilitySystem::sweep(Vec2 lastMin, Vec2 lastMax) {
  // A still renderer's answer hangs on its bounds against the view's edges: with the same index and
  // the same top and bottom it changes only where the left edge passed its right side or the right
  // edge its left side, and those sides lie in the columns the edges swept.
  if (!(cameraMin_.y == lastMin.y) || !(cameraMax_.y == lastMax.y)) return false;
  const bool leftMoved = !(cameraMin_.x == lastMin.x), rightMoved = !(cameraMax_.x == lastMax.x);
  const int leftFirst = columnOf(std::min(lastMin.x, cameraMin_.x)),
            leftLast = columnOf(std::max(lastMin.x, cameraMin_.x));
  const int rightFirst = columnOf(std::min(lastMax.x, cameraMax_.x)),
            rightLast = columnOf(std::max(lastMax.x, cameraMax_.x));
  const double swept = (leftMoved ? static_cast<double>(leftLast) - leftFirst + 1 : 0.0) +
                       (rightMoved ? static_cast<double>(rightLast) - rightFirst + 1 : 0.0);
  if (swept > static_cast<double>(columns_.size())) return false;  // a jump: look at it all afresh
  // Where the two swept stretches overlap (a narrow view) a column is looked at twice, to the same end.
  if (leftMoved) sweepColumns(leftFirst, leftLast);
  if (rightMoved) sweepColumns(rightFirst, rightLast);
  for (uint32_t slot : moving_) {
    const bool inView = overlapsView(boundsNow(*entries_[slot].renderer));
    if (inView != entries_[slot].shown) inView ? show(slot) : hide(slot);
  }
  return true;
}

void VisibilitySystem::sweepColumns(int first, int last) {
  for (int c = first; c <= last; ++c) {
    auto column = columns_.find(c);
    if (column == columns_.end()) continue;
    for (const ColumnItem& item : column->second) {
      const Entry& e = entries_[item.slot];
      if (e.generation != item.generation || e.moving) continue;
      const bool inView = overlapsView(item.bounds);
      if (inView != e.shown) inView ? show(item.slot) : hide(item.slot);
    }
  }
}

void VisibilitySystem::update(Runtime& rt) {
  ++update_;
  left_.clear();
  if (columnItems_ > 2 * liveItems_ + 64) rebuildColumns();  // mostly stale items: start afresh
  Camera* camera = mainCamera(rt);
  const Vec2 lastMin = cameraMin_, lastMax = cameraMax_;
  if (camera) {
    const Vec2 center = camera->gameObject().position().xy();
    const float halfH = camera->orthographicSize;
    const float halfW = halfH * camera->aspect;
    cameraMin_ = {center.x - halfW, center.y - halfH};
    cameraMax_ = {center.x + halfW, center.y + halfH};
  }
  if (!camera || !sweepable_ || !sweep(lastMin, lastMax)) seeAll(camera != nullptr);
  sweepable_ = camera != nullptr;
  for (SpriteRenderer* r : leaving_)
    if (r->indexSlot_ < 0 || !entries_[static_cast<uint32_t>(r->indexSlot_)].shown) {
      r->visible_ = false;
      left_.push_back(r);
    }
  leaving_.clear();
  if (left_.empty()) return;
  std::sort(left_.begin(), left_.end(), [](const SpriteRenderer* a, const SpriteRenderer* b) {
    return a->gameObject().id() < b->gameObject().id();
  });
  // A handler may destroy what is still to be told: destroyed renderers are skipped.
  for (SpriteRenderer* r : left_)
    if (r->alive()) rt.dispatchBecameInvisible(r->gameObject());
}

void collectWorld(Runtime& rt, DrawList& out) {
  out.sprites.clear();
  out.worldTexts.clear();
  if (Camera* camera = mainCamera(rt)) {
    out.cameraCenter = camera->gameObject().position().xy();
    out.cameraHalfHeight = camera->orthographicSize;
    out.worldAspect = camera->aspect;
    out.background = camera->backgroundColor;
  }
  // Assigned in place: steady frames reuse the list's storage.
  const SceneScenery& scenery = rt.scenes().scenery();
  out.look = scenery.look;
  out.backdrops = scenery.backdrops;
  const ProjectSettings& settings = rt.settings();
  rt.forEachObject([&](GameObject& o) {
    if (!o.activeInHierarchy()) return;
    for (const auto& c : o.components()) {
      if (!c->alive() || !c->enabled()) continue;
      if (auto* r = dynamic_cast<SpriteRenderer*>(c.get())) {
        if (!r->sprite) continue;
        const Pose pose = o.worldPose();
        DrawSprite s;
        s.sprite = r->sprite->name;
        if (!r->frameName.empty()) s.sprite += "#" + r->frameName;
        s.position = pose.position;
        s.size = r->size;
        s.scale = {pose.scale.x * (r->flipX ? -1.0f : 1.0f), pose.scale.y};
        s.rotationDeg = pose.rotationDeg;
        s.tint = r->color;
        s.sortingLayer = settings.sortingLayer(r->sortingLayerName);
        s.sortingOrder = r->sortingOrder;
        out.sprites.push_back(std::move(s));
      } else if (auto* t = dynamic_cast<WorldText*>(c.get())) {
        DrawWorldText w;
        w.text = t->text;
        w.position = o.position().xy();
        w.height = t->characterSize;
        w.color = t->color;
        w.sortingLayer = settings.sortingLayer(t->sortingLayerName);
        w.sortingOrder = t->sortingOrder;
        out.worldTexts.push_back(std::move(w));
      }
    }
  });
  std::stable_sort(out.sprites.begin(), out.sprites.end(), [](const DrawSprite& a, const DrawSprite& b) {
    return a.sortingLayer != b.sortingLayer ? a.sortingLayer < b.sortingLayer
                                            : a.sortingOrder < b.sortingOrder;
  });
}

}  // namespace tw
