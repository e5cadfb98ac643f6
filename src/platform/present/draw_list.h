#pragma once
// What one frame shows, as the runtime hands it to a front-end: plain data, no engine objects.
//
// World items are in world units (y up); the camera maps them to the screen, at the camera's aspect
// with bars beside or above and below it where the display has another shape. Interface items are in
// canvas units (x right, y down, origin the display's top-left corner); the canvas covers the whole
// display (canvas_layout.h).

#include <string>
#include <vector>

#include "platform/core/math.h"

namespace tw {

/// A sprite placed in the world.
struct DrawSprite {
  /// Name of the sprite (a file of assets/sprites without its ending, or "name#frame").
  std::string sprite;
  /// World position of the sprite's centre.
  Vec2 position;
  /// Size in world units before scaling (0, 0: the sprite's own pixels at 16 pixels per unit).
  Vec2 size;
  /// Scale; a negative x mirrors the sprite.
  Vec2 scale{1.0f, 1.0f};
  /// Rotation about z in degrees, counter-clockwise.
  float rotationDeg = 0.0f;
  /// Colour multiplied into the sprite.
  Color tint;
  /// Index of the sorting layer in the project's order (drawn back to front), then the order in it.
  int sortingLayer = 0;
  int sortingOrder = 0;
};

/// A picture behind the whole level that drifts with the view by its parallax factor (a backdrop).
/// Where the camera's centre stands at `origin`, the picture's top-left corner is at `topLeft`; as
/// the camera moves by d, the picture moves by (1 - parallax) * d, so 0 keeps it on the screen and 1
/// moves it with the level.
struct DrawBackdrop {
  /// Name of the sprite (a file of assets/sprites without its ending).
  std::string sprite;
  Vec2 topLeft;
  /// World units per source pixel (the map's 1 / pixelsPerUnit).
  float unitsPerPixel = 1.0f / 16.0f;
  Vec2 parallax{1.0f, 1.0f};
  Vec2 origin;
  /// Repeated across (down) to fill the view.
  bool repeatX = false;
  bool repeatY = false;
  /// 0..1.
  float opacity = 1.0f;
};

/// A text placed in the world (world-space text).
struct DrawWorldText {
  std::string text;     // UTF-8
  Vec2 position;        // centre, world units
  float height = 0.5f;  // line height in world units
  Color color;
  int sortingLayer = 0;
  int sortingOrder = 0;
};

/// One widget of the user interface, already laid out.
struct DrawWidget {
  enum class Kind { Panel, Image, Button, Text };
  Kind kind = Kind::Image;
  /// Rectangle in canvas units: top-left corner and size.
  float x = 0, y = 0, w = 0, h = 0;
  /// Sprite name for panels, images and buttons; empty draws a plain rectangle in `color`.
  std::string sprite;
  Color color;
  /// Text widgets: UTF-8 content, font size in canvas units, alignment 0 left, 1 centre, 2 right.
  std::string text;
  float fontSize = 24.0f;
  int align = 1;
  /// Buttons: false draws the greyed look.
  bool interactable = true;
  /// Buttons: the one the keyboard or controller has selected.
  bool selected = false;
};

/// A collider outline for the debug overlay.
struct DrawDebugShape {
  enum class Kind { Box, Circle, Line };
  Kind kind = Kind::Box;
  Vec2 center;  // box and circle centre; line start
  Vec2 size;    // box size; circle radius in x; line end
  float rotationDeg = 0.0f;
  Color color;
};

struct DrawList {
  /// Camera centre and half-height of the view in world units; the width follows the aspect.
  Vec2 cameraCenter;
  float cameraHalfHeight = 5.0f;
  /// Width over height of the world's picture: the camera's aspect.
  float worldAspect = 16.0f / 9.0f;
  Color background = Color::fromBytes(92, 148, 252);
  /// Backdrops, back to front, drawn over the background and behind every sprite.
  std::vector<DrawBackdrop> backdrops;
  /// The look the level is drawn in ("night", "castle"...; empty for the day): a sprite NAME is drawn
  /// as NAME_LOOK where that sprite exists, so level objects match their world's terrain.
  std::string look;
  std::vector<DrawSprite> sprites;
  std::vector<DrawWorldText> worldTexts;
  /// The whole display in canvas units.
  float canvasWidth = 1280.0f;
  float canvasHeight = 720.0f;
  /// Widgets in drawing order (back to front).
  std::vector<DrawWidget> widgets;
  std::vector<DrawDebugShape> debugShapes;
  std::vector<std::string> debugLines;
};

}  // namespace tw
