#pragma once
// What the camera shows: sprite renderers, world-space texts and the orthographic camera.

#include <string>

#include "platform/core/component_type.h"
#include "platform/present/draw_list.h"

namespace tw {

class SpriteRenderer : public Component {
 public:
  const Sprite* sprite = nullptr;
  /// Tint multiplied into the sprite.
  Color color;
  /// Size in world units; (0, 0) uses the sprite's pixels at 16 per unit.
  Vec2 size;
  std::string sortingLayerName = "Default";
  int32_t sortingOrder = 0;
  bool flipX = false;

  static void describe(TypeBuilder<SpriteRenderer>& t);
  /// Seen by a camera during the last visibility update.
  bool isVisible() const { return visible_; }
  /// Frame of the sprite the animation system chose from the object's animator ("" = the first frame).
  std::string frameName;

 private:
  friend class VisibilitySystem;
  bool visible_ = false;
  bool everVisible_ = false;
};

/// A text drawn in the world, in front of or behind sprites by its sorting layer.
class WorldText : public Component {
 public:
  std::string text;
  Color color;
  /// Line height in world units.
  float characterSize = 0.5f;
  std::string sortingLayerName = "Default";
  int32_t sortingOrder = 0;
  static void describe(TypeBuilder<WorldText>& t);
};

class Camera : public Component {
 public:
  /// Half the view's height in world units.
  float orthographicSize = 5.0f;
  Color backgroundColor = Color::fromBytes(92, 148, 252);
  /// Width over height of the screen the camera draws to (set by the front-end).
  float aspect = 16.0f / 9.0f;
  static void describe(TypeBuilder<Camera>& t);
};

/// Marks renderers visible or not and tells components when a renderer leaves every camera.
class VisibilitySystem {
 public:
  static void update(Runtime& runtime);
};

/// Collects what the first active camera shows into a draw list (world items only).
void collectWorld(Runtime& runtime, DrawList& out);

}  // namespace tw
