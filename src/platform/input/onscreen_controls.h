#pragma once
// The phone-style controls every front-end shows: a stick for "Horizontal" and a Jump button, fed into
// the on-screen virtual-controls registry. The scene's own controls (dash, crouch) are VirtualButton
// widgets; pointers on them are routed here too, and a pointer on nothing of these clicks the button
// under it. Pointers arrive as input-queue events, so a recorded session replays them exactly.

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
  /// Appends the stick and the Jump button to the frame's widgets, in scenes that have on-screen
  /// controls of their own (a VirtualButton): menus show none.
  void draw(Runtime& rt, DrawList& list) const;
  static bool sceneWantsControls(Runtime& rt);

 private:
  enum class Target { None, Stick, Jump, Widget };
  struct Pointer {
    Target target = Target::None;
    Ref<VirtualButton> widget;
  };
  void steer(Runtime& rt, float x);
  std::map<long, Pointer> pointers_;
  float knobOffset_ = 0.0f;
  bool jumpHeld_ = false;
};

}  // namespace tw
