#pragma once
// The game camera: follows the player inside the level's camera bounds, leading it by `followAhead`
// in the direction it faces and easing towards that target; and the aspect ratio the camera assumes
// when it works out how wide its view is.
//
// Rules of use:
// - Lives on the object holding the game's Camera (or on its parent: a shaking child); the scene holds the
// object "Camera Boundary" with the
//   children "Left", "Right", "Top" and "Bottom" (only their x, or only their y, count) and an object
//   tagged "Player".
// - What the camera follows is decided once, when the level starts, for each axis on its own: bounds
//   at most as far apart as the view is wide (or tall) keep the camera in their middle on that axis,
//   and the other axis still follows. `canMove` is true while either axis follows. So a level whose
//   "Top" is exactly one view height above its "Bottom" scrolls only sideways.
// - The camera never scrolls back to the left unless `canMoveBackward` is set.
// - Place the camera's own y (and z) in the scene; the horizontal start comes from the level's spawn.

#include "platform/core/game.h"

namespace game {

/// The aspect the camera's visible width is computed with, whatever the display's shape. The camera
/// on this object (or in its children) shows exactly that shape: on a wider or narrower display the
/// world is framed with bars, so what the player sees is what the camera's rules reckoned with.
class MainCameraAspectRatio : public tw::Component {
 public:
  /// Width and height of the assumed screen shape.
  tw::Vec2 targetAspects{16.0f, 9.0f};

  static void describe(tw::TypeBuilder<MainCameraAspectRatio>& t);
  void onStart() override;
};

class MainCamera : public tw::Component {
 public:
  /// Lead in world units, horizontally and vertically.
  float followAhead = 2.6f;
  /// Easing rate: each frame the camera covers `smoothing` x the frame's seconds of the way.
  float smoothing = 5.0f;
  /// Follows the player; decided when the level starts.
  bool canMove = false;
  /// May scroll back to the left.
  bool canMoveBackward = false;

  // Found when the level starts.
  tw::Ref<tw::GameObject> player;
  tw::Ref<tw::GameObject> leftEdge;
  tw::Ref<tw::GameObject> rightEdge;
  tw::Ref<tw::GameObject> topEdge;
  tw::Ref<tw::GameObject> bottomEdge;
  /// Half the visible width and half the visible height, world units.
  float cameraWidth = 0.0f;
  float cameraHeight = 0.0f;
  /// Where the camera eases to.
  tw::Vec3 targetPosition;
  /// Which axes follow the player; decided with `canMove`.
  bool followsX = false;
  bool followsY = false;

  static void describe(tw::TypeBuilder<MainCamera>& t);

  void onStart() override;
  void onFrame() override;

 private:
  void findReferences();
  void measureView();
  /// The start target, the following axes and `canMove` for a start at horizontal position `spawnX`.
  void placeAtStart(float spawnX);
  float spawnX() const;
  void followHorizontally(tw::Vec2 p);
  void followVertically(tw::Vec2 p);
};

}  // namespace game
