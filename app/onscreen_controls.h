#pragma once
// The phone-style controls the front-end draws itself: a stick for "Horizontal" and a Jump button,
// fed into the on-screen virtual-controls registry. The scene's own controls (dash, crouch) are
// VirtualButton widgets; pointers on them are routed here too.

#include <map>

#include "platform/core/runtime.h"
#include "platform/present/draw_list.h"
#include "platform/present/ui.h"

namespace app {

class OnScreenControls {
 public:
  /// A pointer (mouse = id -1, touch fingers >= 0) at canvas coordinates.
  void pointerDown(tw::Runtime& rt, long id, float x, float y);
  void pointerMove(tw::Runtime& rt, long id, float x, float y);
  void pointerUp(tw::Runtime& rt, long id);
  /// Appends the stick and the Jump button to the frame's widgets, in scenes that have on-screen
  /// controls of their own (a VirtualButton): menus show none.
  void draw(tw::Runtime& rt, tw::DrawList& list) const;
  static bool sceneWantsControls(tw::Runtime& rt);

 private:
  enum class Target { None, Stick, Jump, Widget };
  struct Pointer {
    Target target = Target::None;
    tw::Ref<tw::VirtualButton> widget;
  };
  void steer(tw::Runtime& rt, float x);
  std::map<long, Pointer> pointers_;
  float knobOffset_ = 0.0f;
  bool jumpHeld_ = false;
};

}  // namespace app
