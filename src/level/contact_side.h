#pragma once
// Which side of a block (or item) a contact touches, from the normal of its first contact point. The
// normal points from the other body into this one; a corner or slanted normal touches no side.

#include "platform/core/math.h"

namespace game {

enum class ContactSide { None, Top, Bottom, Left, Right };

/// Bottom: the other body is below (struck from below); Top: it is on top; Left/Right: at that side.
inline ContactSide contactSide(tw::Vec2 normal) {
  if (normal == tw::Vec2(0.0f, 1.0f)) return ContactSide::Bottom;
  if (normal == tw::Vec2(0.0f, -1.0f)) return ContactSide::Top;
  if (normal == tw::Vec2(1.0f, 0.0f)) return ContactSide::Left;
  if (normal == tw::Vec2(-1.0f, 0.0f)) return ContactSide::Right;
  return ContactSide::None;
}

}  // namespace game
