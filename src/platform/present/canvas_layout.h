#pragma once
// How the interface canvas meets the display it is shown on: the display's size, its safe area (the
// part no notch, rounded corner or system bar covers) and its density, and from them the canvas's
// scale, the rectangle widgets are laid out in, and the smallest a button may be.
//
// Rules of use:
// - The front-end reports the display (UiSystem::screen) before each frame; a runtime without one lays
//   the canvas out at its reference size, exactly as the scene was written.
// - The canvas is scaled so that its reference rectangle (1280 x 720 unless the scene says otherwise)
//   fits the safe area whole; on a display of another shape the canvas is longer that way. Widgets are
//   laid out in the safe area, so whatever a scene places inside the reference rectangle stays clear
//   of the notch on every display from 4:3 to 21:9 and beyond.
// - A backdrop (a widget stretched over its canvas) covers the whole display, notch included; its
//   children are laid out in the safe area again.
// - Buttons and on-screen controls are never smaller than kMinButtonMillimetres on a display whose
//   density is known: a smaller one grows about its pivot.

namespace tw {

/// A rectangle in canvas units: left, top, width, height (x right, y down).
struct CanvasRect {
  float x = 0, y = 0, w = 0, h = 0;
  bool contains(float px, float py) const { return px >= x && py >= y && px < x + w && py < y + h; }
  float right() const { return x + w; }
  float bottom() const { return y + h; }
};

/// The display a frame is shown on, as the front-end reports it.
struct Screen {
  /// Output size in pixels; 0 x 0 stands for the canvas's reference size at one pixel a unit.
  float width = 0.0f, height = 0.0f;
  /// Safe-area insets in output pixels from the left, top, right and bottom edges.
  float insetLeft = 0.0f, insetTop = 0.0f, insetRight = 0.0f, insetBottom = 0.0f;
  /// Output pixels per inch; 0 when unknown (then no button is grown).
  float dpi = 0.0f;
};

/// The smallest side of a button a thumb can hit surely, in millimetres on the display.
inline constexpr float kMinButtonMillimetres = 9.0f;

/// The canvas on one display.
struct CanvasLayout {
  /// Output pixels per canvas unit.
  float scale = 1.0f;
  /// The whole display in canvas units, from the top-left corner of the display.
  float width = 1280.0f, height = 720.0f;
  /// The safe area in canvas units: what the canvas's widgets are laid out in.
  CanvasRect safe{0.0f, 0.0f, 1280.0f, 720.0f};
  /// The smallest side of a button in canvas units (0: no minimum).
  float minButton = 0.0f;
};

/// Lays a canvas written for `referenceWidth` x `referenceHeight` units out on `screen`. Insets that
/// are negative count as 0, and insets are cut so that the safe area keeps at least half of each side.
CanvasLayout layoutCanvas(const Screen& screen, float referenceWidth, float referenceHeight);

}  // namespace tw
