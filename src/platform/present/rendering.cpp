#include "platform/present/rendering.h"

#include <algorithm>
#include <cmath>

#include "platform/core/runtime.h"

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
Vec2 worldSize(const SpriteRenderer& r) {
  const Vec3 s = r.gameObject().worldPose().scale;
  const Vec2 base = r.size.x > 0 && r.size.y > 0 ? r.size : Vec2{1.0f, 1.0f};
  return {base.x * std::fabs(s.x), base.y * std::fabs(s.y)};
}

}  // namespace

void VisibilitySystem::update(Runtime& rt) {
  Camera* camera = mainCamera(rt);
  const Vec2 center = camera ? camera->gameObject().position().xy() : Vec2{};
  const float halfH = camera ? camera->orthographicSize : 0.0f;
  const float halfW = camera ? halfH * camera->aspect : 0.0f;
  const std::vector<Component*>& renderers = rt.componentsOfType<SpriteRenderer>();
  // Index loop: a became-invisible handler may create renderers (the list grows, never shrinks here).
  for (size_t i = 0; i < renderers.size(); ++i) {
    auto* r = static_cast<SpriteRenderer*>(renderers[i]);
    if (!r->alive()) continue;
    bool seen = false;
    if (camera && r->isActiveAndEnabled()) {
      const Vec2 p = r->gameObject().position().xy();
      const Vec2 half = worldSize(*r) * 0.5f;
      seen = std::fabs(p.x - center.x) <= halfW + half.x && std::fabs(p.y - center.y) <= halfH + half.y;
    }
    const bool left = r->visible_ && !seen;
    r->visible_ = seen;
    r->everVisible_ = r->everVisible_ || seen;
    if (left) rt.dispatchBecameInvisible(r->gameObject());
  }
}

void collectWorld(Runtime& rt, DrawList& out) {
  out.sprites.clear();
  out.worldTexts.clear();
  if (Camera* camera = mainCamera(rt)) {
    out.cameraCenter = camera->gameObject().position().xy();
    out.cameraHalfHeight = camera->orthographicSize;
    out.background = camera->backgroundColor;
  }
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
