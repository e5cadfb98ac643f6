/*
 * Lays out the widgets of a canvas, routes clicks to them and turns them into draw items.
 * canvasRect works from the widget up through its parents to the canvas, and both hit tests and
 * collect call it, so a widget is hit where it is drawn. Layouts are worked out anew on each call
 * from UiSystem::screen, which therefore has to be set before clicks are routed or widgets
 * collected. Clicks by name and by point both end in Button::click, while on-screen controls write
 * their state into input().onScreen.
 */
#include "platform/present/ui.h"

#include <algorithm>

#include "platform/core/runtime.h"
#include "platform/present/audio_source.h"

namespace tw {

void Canvas::describe(TypeBuilder<Canvas>& t) {
  t.field("referenceWidth", &Canvas::referenceWidth);
  t.field("referenceHeight", &Canvas::referenceHeight);
}

void UiRect::describe(TypeBuilder<UiRect>& t) {
  t.field("anchor", &UiRect::anchor);
  t.field("offset", &UiRect::offset);
  t.field("size", &UiRect::size);
  t.field("pivot", &UiRect::pivot);
  t.field("stretch", &UiRect::stretch);
}

void Image::describe(TypeBuilder<Image>& t) {
  t.field("sprite", &Image::sprite);
  t.field("color", &Image::color);
}

void Text::describe(TypeBuilder<Text>& t) {
  t.field("text", &Text::text);
  t.field("fontSize", &Text::fontSize);
  t.field("color", &Text::color);
  t.field("alignment", &Text::alignment);
}

void Button::describe(TypeBuilder<Button>& t) {
  t.field("interactable", &Button::interactable);
  t.field("target", &Button::target);
  t.field("operation", &Button::operation);
  t.field("argument", &Button::argument);
  t.field("clickSound", &Button::clickSound);
  t.state("clicks", &Button::clicks);
}

CanvasLayout Canvas::layout() const {
  const UiSystem* ui = runtime().ui();
  return layoutCanvas(ui ? ui->screen : Screen{}, referenceWidth, referenceHeight);
}

namespace {

/// A widget stretched over its canvas: a backdrop that covers the whole display.
bool isBackdrop(const GameObject& o) {
  // A stretched widget deeper in the tree is no backdrop: canvasRect gives it its parent's content
  // rectangle instead.
  const UiRect* rect = o.getComponent<UiRect>();
  return rect && rect->stretch && o.parent() && o.parent()->getComponent<Canvas>();
}

// The object must carry a Canvas, as the component is used without a null check.
CanvasLayout layoutOf(const GameObject& canvas) {
  return canvas.getComponent<Canvas>()->layout();
}

/// The rectangle a widget's children are laid out in: a backdrop's children keep to the safe area.
CanvasRect contentRect(const GameObject& o) {
  // This and canvasRect call each other one parent higher each time, until they reach a canvas, a
  // backdrop or an object without a parent.
  if (isBackdrop(o)) return layoutOf(*o.parent()).safe;
  return canvasRect(o);
}

/// The canvas object a widget is on, or null.
const GameObject* canvasOf(const GameObject& o) {
  // The walk starts at the object itself, so a canvas counts as being on itself, and the nearest
  // canvas wins.
  for (const GameObject* p = &o; p; p = p->parent())
    if (p->getComponent<Canvas>()) return p;
  return nullptr;
}

}  // namespace

CanvasRect canvasRect(const GameObject& widget) {
  if (widget.getComponent<Canvas>()) return layoutOf(widget).safe;
  if (isBackdrop(widget)) {
    const CanvasLayout layout = layoutOf(*widget.parent());
    return {0, 0, layout.width, layout.height};
  }
  const GameObject* parent = widget.parent();
  const CanvasRect outer = parent ? contentRect(*parent) : CanvasRect{};
  const UiRect* rect = widget.getComponent<UiRect>();
  if (!rect || rect->stretch) return outer;
  const Vec3 scale = widget.localScale();
  // The point the pivot is pinned to. In a parent 1280 wide at x 0, anchor 0.5 and offset 0 give
  // px 640; a size of 100 with pivot 0.5 then starts at 590. At scale 2 it is 200 wide and starts
  // at 540, so scaling also leaves the pivot in place.
  const float px = outer.x + outer.w * rect->anchor.x + rect->offset.x;
  const float py = outer.y + outer.h * rect->anchor.y + rect->offset.y;
  auto placed = [&](Vec2 size) {
    const float w = size.x * scale.x, h = size.y * scale.y;
    return CanvasRect{px - w * rect->pivot.x, py - h * rect->pivot.y, w, h};
  };
  const CanvasRect written = placed(rect->size);
  if (!widget.getComponent<Button>() && !widget.getComponent<VirtualButton>()) return written;
  const GameObject* canvas = canvasOf(widget);
  if (!canvas) return written;
  const CanvasLayout layout = layoutOf(*canvas);
  const float least = layout.minButton;
  if (rect->size.x >= least && rect->size.y >= least) return written;
  // Growing through the same lambda holds the pivot still: at scale 1, a width of 40 centred on
  // 100 covers 80 to 120, and with a least size of 80 it covers 60 to 140.
  CanvasRect grown = placed({std::max(rect->size.x, least), std::max(rect->size.y, least)});
  // A button the scene placed inside the safe area stays inside it as it grows.
  const CanvasRect& safe = layout.safe;
  auto keepIn = [](float& at, float size, float wasAt, float wasSize, float from, float to) {
    // Each axis is judged alone. With a safe area from 0 to 1280, a button written at 1240 with
    // width 40 and pivot 0.5 grows to 80 and would cover 1220 to 1300, so it is moved to 1200. The
    // last condition also keeps the upper bound from falling below the lower one, which std::clamp
    // requires.
    if (wasAt >= from && wasAt + wasSize <= to && size <= to - from) at = std::clamp(at, from, to - size);
  };
  keepIn(grown.x, grown.w, written.x, written.w, safe.x, safe.right());
  keepIn(grown.y, grown.h, written.y, written.h, safe.y, safe.bottom());
  return grown;
}

bool Button::click() {
  if (!interactable || !isActiveAndEnabled()) return false;
  // Counted before the operation and the handlers run, so they already see this click in the
  // total.
  ++clicks;
  // A tap selects what it taps, so handlers can ask which button it was.
  if (UiSystem* ui = runtime().ui()) ui->selected = &gameObject();
  if (clickSound)
    if (AudioSource* source = getComponent<AudioSource>()) source->playOneShot(clickSound);
  // The bound operation runs guarded: one that throws is logged and the run goes on.
  if (GameObject* t = target.get(); t && !operation.empty() && !runtime().call(*t, operation, {argument}))
    runtime().log().error("button " + gameObject().path() + ": no operation \"" + operation + "\" on " +
                          t->path());
  // Handlers may destroy the button: walk a copy.
  auto handlers = listeners_;
  // Because a copy is walked, a handler added during a click first runs on the next one.
  for (auto& h : handlers) h();
  // The click counts as taken even when the bound operation was not found. No member is read here,
  // since a handler may have destroyed the button.
  return true;
}

void VirtualButton::describe(TypeBuilder<VirtualButton>& t) {
  t.field("action", &VirtualButton::action);
  t.state("held", &VirtualButton::held);
}

// An action "move+" sets axis "move" to 1 and "move-" sets it to -1; any other text is pressed as
// a button of that name.
void VirtualButton::pointerDown() {
  // A second press while held changes nothing. The empty test also has to come before back(),
  // which is undefined on an empty string.
  if (held_ || action.empty()) return;
  held_ = true;
  InputRegistry& pad = runtime().input().onScreen;
  const char last = action.back();
  if (last == '+' || last == '-')
    pad.setAxis(action.substr(0, action.size() - 1), last == '+' ? 1.0f : -1.0f);
  else
    pad.press(action);
}

// The name is read from the action again, so the action must stay the same while the control is
// held, or another button or axis would be released.
void VirtualButton::pointerUp() {
  if (!held_) return;
  held_ = false;
  InputRegistry& pad = runtime().input().onScreen;
  const char last = action.back();
  if (last == '+' || last == '-')
    pad.setAxis(action.substr(0, action.size() - 1), 0.0f);
  else
    pad.release(action);
}

// The walk has no early exit, so the test on found keeps the first match. An object of that name
// without a Button is passed over, but a Button that refuses the click ends the search with false.
// The click is made after the walk, so handlers do not run in the middle of it.
bool UiSystem::clickByName(Runtime& rt, const std::string& name) {
  Button* found = nullptr;
  rt.forEachObject([&](GameObject& o) {
    if (!found && o.activeInHierarchy() && o.name() == name)
      if (Button* b = o.getComponent<Button>()) found = b;
  });
  return found && found->click();
}

namespace {

bool hasCanvasAncestor(const GameObject& o) {
  return canvasOf(o) != nullptr;
}

/// Part of an on-screen control (a VirtualButton on it or above it).
bool inOnScreenControl(const GameObject& o) {
  for (const GameObject* p = &o; p; p = p->parent())
    if (p->getComponent<VirtualButton>()) return true;
  return false;
}

}  // namespace

bool UiSystem::clickAt(Runtime& rt, float x, float y) {
  Button* top = nullptr;  // the last one drawn is on top
  rt.forEachObject([&](GameObject& o) {
    if (!o.activeInHierarchy()) return;
    Button* b = o.getComponent<Button>();
    // A button that is not interactable is skipped, so the click reaches one beneath it. Letting
    // later matches overwrite earlier ones finds the topmost, because collect emits widgets in
    // this same walk order.
    if (b && b->interactable && b->enabled() && hasCanvasAncestor(o) && canvasRect(o).contains(x, y)) top = b;
  });
  return top && top->click();
}

VirtualButton* UiSystem::controlAt(Runtime& rt, float x, float y) {
  VirtualButton* top = nullptr;
  rt.forEachObject([&](GameObject& o) {
    if (!o.activeInHierarchy()) return;
    VirtualButton* v = o.getComponent<VirtualButton>();
    if (v && v->enabled() && hasCanvasAncestor(o) && canvasRect(o).contains(x, y)) top = v;
  });
  return top;
}

CanvasLayout UiSystem::canvasLayout(Runtime& rt) {
  for (Component* c : rt.componentsOfType<Canvas>())
    if (c->alive() && c->isActiveAndEnabled()) return static_cast<Canvas*>(c)->layout();
  const UiSystem* ui = rt.ui();
  return layoutCanvas(ui ? ui->screen : Screen{}, 1280.0f, 720.0f);
}

void UiSystem::collect(Runtime& rt, DrawList& out) {
  out.widgets.clear();
  UiSystem* ui = rt.ui();
  const GameObject* selected = ui ? ui->selected.get() : nullptr;
  // The scene's on-screen controls are drawn only while the touch controls are shown.
  const bool controlsShown = rt.inputQueue().controls().shown(rt);
  rt.forEachObject([&](GameObject& o) {
    if (!o.activeInHierarchy() || !hasCanvasAncestor(o)) return;
    if (!controlsShown && inOnScreenControl(o)) return;
    // With several active canvases the last one visited sets the size; with none, the size already
    // in the list stays.
    if (const Canvas* canvas = o.getComponent<Canvas>()) {
      const CanvasLayout layout = canvas->layout();
      out.canvasWidth = layout.width;
      out.canvasHeight = layout.height;
    }
    const CanvasRect r = canvasRect(o);
    const Button* button = o.getComponent<Button>();
    // The image goes in before the text, so a label on the same object is drawn over its picture.
    if (const Image* image = o.getComponent<Image>(); image && image->enabled()) {
      DrawWidget w;
      w.kind = button ? DrawWidget::Kind::Button : DrawWidget::Kind::Image;
      w.x = r.x, w.y = r.y, w.w = r.w, w.h = r.h;
      w.sprite = image->sprite ? image->sprite->name : "";
      w.color = image->color;
      w.interactable = !button || button->interactable;
      w.selected = selected == &o;
      out.widgets.push_back(std::move(w));
    }
    if (const Text* text = o.getComponent<Text>(); text && text->enabled()) {
      DrawWidget w;
      w.kind = DrawWidget::Kind::Text;
      w.x = r.x, w.y = r.y, w.w = r.w, w.h = r.h;
      w.text = text->text;
      w.fontSize = text->fontSize;
      w.color = text->color;
      w.align = text->alignment;
      out.widgets.push_back(std::move(w));
    }
  });
}

}  // namespace tw
