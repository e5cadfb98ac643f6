#include "platform/input/onscreen_controls.h"

#include <algorithm>
#include <cmath>

#include "platform/core/runtime.h"
#include "platform/present/ui.h"

namespace tw {
namespace {

// Where the stick and the Jump button sit: their centres from the safe area's bottom corners (the
// stick's from the left, Jump's from the right), and their radii, in canvas units.
constexpr float kStickInX = 150, kStickUpY = 130, kStickRadius = 90;
constexpr float kJumpInX = 130, kJumpUpY = 120, kJumpRadius = 70;
/// Canvas units a mouse press on hidden controls must travel before it counts as a drag on them.
constexpr float kDragStart = 12;

bool inside(float x, float y, Vec2 centre, float r) {
  return std::hypot(x - centre.x, y - centre.y) <= r;
}

}  // namespace

OnScreenControls::Placement OnScreenControls::placement(Runtime& rt) {
  const CanvasLayout layout = UiSystem::canvasLayout(rt);
  const CanvasRect& safe = layout.safe;
  // A thumb needs the same room on any display: radii grow with the smallest button side.
  const float least = layout.minButton * 0.5f;
  Placement p;
  p.stick = {{safe.x + kStickInX, safe.bottom() - kStickUpY}, std::max(kStickRadius, least)};
  p.jump = {{safe.right() - kJumpInX, safe.bottom() - kJumpUpY}, std::max(kJumpRadius, least)};
  return p;
}

bool OnScreenControls::shown(const Runtime& rt) const {
  if (visibility_ == Visibility::PlatformDefault) return rt.app().platform == "android";
  return visibility_ == Visibility::Shown;
}

void OnScreenControls::steer(Runtime& rt, float x) {
  const Circle stick = placement(rt).stick;
  knobOffset_ = std::clamp((x - stick.centre.x) / stick.radius, -1.0f, 1.0f);
  // A little dead zone keeps a resting thumb from creeping.
  const float value = std::fabs(knobOffset_) < 0.2f ? 0.0f : (knobOffset_ > 0 ? 1.0f : -1.0f);
  rt.input().onScreen.setAxis("Horizontal", value);
}

OnScreenControls::Target OnScreenControls::controlAt(Runtime& rt, float x, float y,
                                                     VirtualButton** widget) const {
  const bool controls = sceneWantsControls(rt);
  const Placement at = controls ? placement(rt) : Placement{};
  // The stick takes a thumb a little beyond its ring: it is steered without looking.
  if (controls && inside(x, y, at.stick.centre, at.stick.radius * 1.3f)) return Target::Stick;
  if (controls && inside(x, y, at.jump.centre, at.jump.radius)) return Target::Jump;
  *widget = UiSystem::controlAt(rt, x, y);
  return *widget ? Target::Widget : Target::None;
}

void OnScreenControls::take(Runtime& rt, Pointer& p, Target target, float x) {
  p.target = target;
  switch (target) {
    case Target::Stick:
      steer(rt, x);
      break;
    case Target::Jump:
      jumpHeld_ = true;
      rt.input().onScreen.press("Jump");
      break;
    case Target::Widget:
      if (VirtualButton* v = p.widget.get()) v->pointerDown();
      break;
    case Target::None:
    case Target::Pending:
      break;
  }
}

void OnScreenControls::pointerDown(Runtime& rt, long id, float x, float y) {
  // A finger on the screen is the clearest sign of a touch player.
  if (id >= 0) visibility_ = Visibility::Shown;
  Pointer p;
  VirtualButton* widget = nullptr;
  const Target under = controlAt(rt, x, y, &widget);
  p.widget = widget;
  if (under == Target::None) {
    UiSystem::clickAt(rt, x, y);
  } else if (shown(rt)) {
    take(rt, p, under, x);
  } else {
    p.target = Target::Pending;
    p.pending = under;
    p.downX = x, p.downY = y;
  }
  pointers_[id] = p;
}

void OnScreenControls::pointerMove(Runtime& rt, long id, float x, float y) {
  auto it = pointers_.find(id);
  if (it == pointers_.end()) return;
  Pointer& p = it->second;
  if (p.target == Target::Pending && std::hypot(x - p.downX, y - p.downY) >= kDragStart) {
    visibility_ = Visibility::Shown;
    take(rt, p, p.pending, x);
  }
  if (p.target == Target::Stick) steer(rt, x);
  // A finger that slides off a button lets it go, as a finger lifted there would; the stick keeps its
  // thumb wherever it wanders.
  if (p.target == Target::Jump || p.target == Target::Widget) {
    VirtualButton* widget = nullptr;
    const Target under = controlAt(rt, x, y, &widget);
    if (under != p.target || (under == Target::Widget && widget != p.widget.get())) letGo(rt, p);
  }
}

void OnScreenControls::letGo(Runtime& rt, Pointer& p) {
  if (p.target == Target::Jump) {
    jumpHeld_ = false;
    rt.input().onScreen.release("Jump");
  } else if (p.target == Target::Widget) {
    if (VirtualButton* v = p.widget.get()) v->pointerUp();
  }
  p.target = Target::None;
}

void OnScreenControls::pointerUp(Runtime& rt, long id) {
  auto it = pointers_.find(id);
  if (it == pointers_.end()) return;
  switch (it->second.target) {
    case Target::Stick:
      knobOffset_ = 0.0f;
      rt.input().onScreen.setAxis("Horizontal", 0.0f);
      break;
    case Target::Jump:
    case Target::Widget:
      letGo(rt, it->second);
      break;
    case Target::Pending:
      // A press that never became a drag on the hidden controls was a click on what lies there.
      UiSystem::clickAt(rt, it->second.downX, it->second.downY);
      break;
    case Target::None:
      break;
  }
  pointers_.erase(it);
}

bool OnScreenControls::sceneWantsControls(Runtime& rt) {
  for (Component* c : rt.componentsOfType<VirtualButton>())
    if (c->alive() && c->isActiveAndEnabled()) return true;
  return false;
}

void OnScreenControls::draw(Runtime& rt, DrawList& list) const {
  if (!shown(rt) || !sceneWantsControls(rt)) return;
  auto widget = [&](const char* sprite, float cx, float cy, float r, float alpha) {
    DrawWidget w;
    w.kind = DrawWidget::Kind::Image;
    w.sprite = sprite;
    w.x = cx - r, w.y = cy - r, w.w = 2 * r, w.h = 2 * r;
    w.color = {1, 1, 1, alpha};
    list.widgets.push_back(w);
  };
  const Placement at = placement(rt);
  const Vec2 stick = at.stick.centre, jump = at.jump.centre;
  widget("stick_base", stick.x, stick.y, at.stick.radius, 0.6f);
  widget("stick_knob", stick.x + knobOffset_ * at.stick.radius * 0.6f, stick.y, at.stick.radius * 0.45f,
         0.85f);
  widget("jump_button", jump.x, jump.y, at.jump.radius, jumpHeld_ ? 1.0f : 0.7f);
}

}  // namespace tw
