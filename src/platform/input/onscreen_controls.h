#pragma once
// The phone-style controls every front-end shows: a stick for "Horizontal" and a Jump button, fed into
// the on-screen virtual-controls registry. The scene's own controls (dash, crouch) are VirtualButton
// widgets; pointers on them are routed here too, and a pointer on nothing of these clicks the button
// under it. Pointers arrive as input-queue events, so a recorded session replays them exactly.
//
// The controls are shown on a touch platform from the start, and elsewhere only once the player has
// reached for them: a touch, or a mouse drag that starts on one of them. A key or controller press
// puts them away again (the next touch brings them back). While they are away they are not drawn,
// neither the stick and Jump button nor the scene's VirtualButton widgets, and a mouse press on where
// they would be is only a click on what lies there, unless it turns into a drag.
//
// They keep inside the display's safe area, near its bottom corners (canvas_layout.h).

#include <map>

#include "platform/core/life.h"
#include "platform/present/draw_list.h"

namespace tw {

class Runtime;
class VirtualButton;

class OnScreenControls {
 public:
  /// A pointer (mouse = id -1, touch fingers >= 0) at canvas coordinates.
  void pointerDown(Runtime& rt, long id, float x, float y);
  void pointerMove(Runtime& rt, long id, float x, float y);
  void pointerUp(Runtime& rt, long id);
  /// A key or controller press: the player has put the touch controls aside.
  void deviceUsed() { visibility_ = Visibility::Hidden; }
  /// Whether the controls are drawn and take pointers now.
  bool shown(const Runtime& rt) const;
  /// Appends the stick and the Jump button to the frame's widgets while they are shown, in scenes that
  /// have on-screen controls of their own (a VirtualButton): menus show none.
  void draw(Runtime& rt, DrawList& list) const;
  static bool sceneWantsControls(Runtime& rt);

  struct Circle {
    Vec2 centre;
    float radius = 0.0f;
  };
  /// Where the stick and the Jump button are on the canvas: near the safe area's bottom corners, never
  /// smaller than the display's smallest button.
  struct Placement {
    Circle stick, jump;
  };
  static Placement placement(Runtime& rt);

 private:
  /// What a pointer holds; Pending is a mouse press on hidden controls that is not yet a drag.
  enum class Target { None, Stick, Jump, Widget, Pending };
  struct Pointer {
    Target target = Target::None;
    Ref<VirtualButton> widget;
    /// For a pending press: the control it would take, and where it went down.
    Target pending = Target::None;
    float downX = 0.0f, downY = 0.0f;
  };
  /// Nothing seen yet follows the platform: shown on a touch screen, hidden elsewhere.
  enum class Visibility { PlatformDefault, Shown, Hidden };

  /// The control under a canvas point (the widget, for Target::Widget), or None.
  Target controlAt(Runtime& rt, float x, float y, VirtualButton** widget) const;
  void take(Runtime& rt, Pointer& p, Target target, float x);
  /// Releases the button `p` holds (Jump or a widget); the pointer then holds nothing.
  void letGo(Runtime& rt, Pointer& p);
  void steer(Runtime& rt, float x);
  std::map<long, Pointer> pointers_;
  float knobOffset_ = 0.0f;
  bool jumpHeld_ = false;
  Visibility visibility_ = Visibility::PlatformDefault;
};

}  // namespace tw
