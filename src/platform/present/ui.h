#pragma once
// The user interface: a canvas of widgets laid out in canvas units (x right, y down, origin top-left
// of the parent's rectangle), images, texts, buttons bound to operations by name, and the currently
// selected widget. Widgets are objects under a Canvas; an object's `UiRect` places it in its parent.
// How the canvas meets the display (its safe area, aspect and density) is in canvas_layout.h.

#include <functional>
#include <string>
#include <vector>

#include "platform/core/component_type.h"
#include "platform/present/canvas_layout.h"
#include "platform/present/draw_list.h"

namespace tw {

class GameRuntime;
class Runtime;

class Canvas : public Component {
 public:
  /// Reference resolution the layout is written for; the front-end scales it to the window.
  float referenceWidth = 1280.0f;
  float referenceHeight = 720.0f;
  static void describe(TypeBuilder<Canvas>& t);
  /// The canvas on the display the front-end reported (the reference size when there is none).
  CanvasLayout layout() const;
};

/// A rectangle in the parent's rectangle: an anchor point of the parent (0..1 each way), an offset
/// from it to the pivot, a size, and the pivot inside the own rectangle (0..1). The canvas's rectangle
/// is the display's safe area.
class UiRect : public Component {
 public:
  Vec2 anchor{0.5f, 0.5f};
  Vec2 offset;
  Vec2 size{100.0f, 100.0f};
  Vec2 pivot{0.5f, 0.5f};
  /// Stretch to fill the parent (anchor, offset and size ignored); directly under the canvas, the
  /// whole display (a backdrop).
  bool stretch = false;
  static void describe(TypeBuilder<UiRect>& t);
};

/// A widget's rectangle in canvas units (also multiplied by its local scale): where it is drawn and
/// hit. A button or on-screen control is at least the layout's minButton on each side.
CanvasRect canvasRect(const GameObject& widget);

class Image : public Component {
 public:
  const Sprite* sprite = nullptr;
  Color color;
  static void describe(TypeBuilder<Image>& t);
  void setSprite(const Sprite* s) { sprite = s; }
};

class Text : public Component {
 public:
  std::string text;
  float fontSize = 24.0f;
  Color color = Color::fromBytes(255, 255, 255);
  /// 0 left, 1 centre, 2 right.
  int32_t alignment = 1;
  static void describe(TypeBuilder<Text>& t);
  void setText(std::string t) { text = std::move(t); }
};

class Button : public Component {
 public:
  bool interactable = true;
  /// The operation a click calls: on `target`'s first component that has it.
  Ref<GameObject> target;
  std::string operation;
  std::string argument;
  const AudioClip* clickSound = nullptr;

  static void describe(TypeBuilder<Button>& t);

  /// The Image on the button's object (its look), or null.
  Image* image() const { return getComponent<Image>(); }
  /// Presses the button: ignored unless it is interactable and active.
  bool click();
  /// Code-bound handlers called after the bound operation.
  void addListener(std::function<void()> handler) { listeners_.push_back(std::move(handler)); }
  int32_t clicks = 0;

 private:
  std::vector<std::function<void()>> listeners_;
};

/// An on-screen control: while a pointer holds its rectangle, its action is held in the on-screen
/// virtual-controls registry (input().onScreen). An action ending in "+" or "-" drives that axis instead.
class VirtualButton : public Component {
 public:
  std::string action;
  static void describe(TypeBuilder<VirtualButton>& t);
  /// Called by the front-end when a pointer goes down on or comes up from the control.
  void pointerDown();
  void pointerUp();
  bool held() const { return held_; }

 private:
  bool held_ = false;
};

/// The currently selected widget and click routing.
class UiSystem {
 public:
  Ref<GameObject> selected;
  /// The display, as the front-end reported it before this frame.
  Screen screen;
  /// The layout of the first active canvas, or of a default one when the scene has none.
  static CanvasLayout canvasLayout(Runtime& runtime);
  /// Clicks the first active button object of that name; false when none took it.
  static bool clickByName(Runtime& runtime, const std::string& name);
  /// Clicks the topmost interactable button under a canvas point; false when none.
  static bool clickAt(Runtime& runtime, float canvasX, float canvasY);
  /// Every active widget in drawing order.
  static void collect(Runtime& runtime, DrawList& out);
  /// The topmost active on-screen control under a canvas point, or null.
  static VirtualButton* controlAt(Runtime& runtime, float canvasX, float canvasY);
};

}  // namespace tw
