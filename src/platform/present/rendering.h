#pragma once
// What the camera shows: sprite renderers, world-space texts and the orthographic camera.

#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/component_type.h"
#include "platform/present/draw_list.h"

namespace tw {

class GameRuntime;
class Runtime;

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

  void onEnable() override;
  void onDisable() override;
  void onDestroy() override;

 private:
  friend class VisibilitySystem;
  bool visible_ = false;
  bool everVisible_ = false;
  int32_t indexSlot_ = -1;  // entry in the visibility index while enabled, else -1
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
  /// Width over height of what the camera shows; on a display of another shape the world's picture
  /// keeps it, with bars.
  float aspect = 16.0f / 9.0f;
  static void describe(TypeBuilder<Camera>& t);
};

/// Marks renderers visible or not and tells components when a renderer leaves every camera.
///
/// Enabled renderers are kept in an index: those whose objects never moved sit in columns of the world
/// by their bounds, so an update looks only at the columns the camera covers; once an object (or one of
/// its parents) moves, its renderers are tested every update instead. Components hear that a renderer
/// left the view in the order their objects were created. What an update learns is kept in the
/// entries; a renderer itself is written only when it enters or leaves the view.
///
/// While the index stays as it was and the view keeps its height, a still renderer can enter or leave
/// only where an edge of the view crossed one of its own edges: such an update looks only at the
/// columns the view's left and right edges swept since the last one.
class VisibilitySystem final : public MoveListener {
 public:
  /// The system installed on the runtime, or null.
  static VisibilitySystem* of(GameRuntime& runtime);
  void update(Runtime& runtime);

  void rendererEnabled(SpriteRenderer& renderer);
  void rendererDisabled(SpriteRenderer& renderer);
  void rendererDestroyed(SpriteRenderer& renderer);
  void objectMoved(GameObject& object) override;

 private:
  struct Bounds {
    float minX = 0, maxX = 0, minY = 0, maxY = 0;
  };
  struct Entry {
    SpriteRenderer* renderer = nullptr;  // null while the slot is free
    uint32_t generation = 0;
    bool moving = false;
    bool shown = false;    // its renderer was seen by the last update
    uint32_t shownAt = 0;  // its place in shown_ while shown
    uint64_t seenIn = 0;   // the update that last saw it
    uint32_t columns = 0;  // the columns it is listed in while still
    Bounds bounds;         // where it was put in the columns, for static entries
  };
  // An entry's place in a column, with its bounds beside it: an update reads the column in a row and
  // looks up only the entries in view.
  struct ColumnItem {
    uint32_t slot;
    uint32_t generation;
    Bounds bounds;
  };

  void placeInColumns(uint32_t slot);
  void makeMoving(uint32_t slot);
  void rebuildColumns();
  void see(uint32_t slot);
  void show(uint32_t slot);
  void hide(uint32_t slot);
  void dropShown(uint32_t slot);
  int columnOf(float x) const;
  bool overlapsView(const Bounds& b) const;
  Bounds boundsNow(const SpriteRenderer& r) const;
  void seeAll(bool haveView);
  bool sweep(Vec2 lastMin, Vec2 lastMax);
  void sweepColumns(int first, int last);

  std::vector<Entry> entries_;
  std::vector<uint32_t> freeSlots_;
  std::unordered_map<int, std::vector<ColumnItem>> columns_;
  size_t columnItems_ = 0;                // items in columns_, stale ones included
  size_t liveItems_ = 0;                  // items of still renderers in columns_
  std::vector<uint32_t> moving_;          // slots of entries tested every update
  std::vector<uint32_t> shown_;           // slots seen by the last update
  std::vector<uint32_t> seen_;            // slots being seen by this update
  std::vector<SpriteRenderer*> leaving_;  // seen by the last update, disabled since
  std::vector<SpriteRenderer*> left_;     // scratch: those that left the view
  uint64_t update_ = 0;
  Vec2 cameraMin_, cameraMax_;
  // The last update saw the view above with the index as it is now: the next may sweep from it.
  bool sweepable_ = false;
};

/// Collects what the first active camera shows into a draw list (world items only).
void collectWorld(Runtime& runtime, DrawList& out);

}  // namespace tw
