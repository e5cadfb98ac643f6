#pragma once
// Where the world and the interface canvas land on the output, in pixels. Pure arithmetic kept
// apart from SDL so the on-screen controls can map a touch back to canvas units the same way.

#include <algorithm>

#include "platform/core/math.h"

namespace tw::render {

/// The rectangle of the output that shows the picture, and the scales into it.
struct View {
  /// Top-left corner and size of the world's picture on the output, in pixels.
  float x = 0, y = 0, w = 0, h = 0;
  /// Output pixels per world unit (from the camera's half-height).
  float pixelsPerUnit = 1;
  /// Output pixels per canvas unit (the canvas keeps its aspect inside the output).
  float canvasScale = 1;
  /// Top-left corner of the canvas on the output, in pixels.
  float canvasX = 0, canvasY = 0;
  /// The camera centre in world units.
  Vec2 camera;

  /// Output pixel of a world point (y up in the world, down on the output).
  Vec2 worldToOutput(Vec2 world) const {
    return {x + w * 0.5f + (world.x - camera.x) * pixelsPerUnit,
            y + h * 0.5f - (world.y - camera.y) * pixelsPerUnit};
  }
  /// Output pixel of a canvas point.
  Vec2 canvasToOutput(Vec2 canvas) const {
    return {canvasX + canvas.x * canvasScale, canvasY + canvas.y * canvasScale};
  }
  /// Canvas point under an output pixel (for mouse and touch).
  Vec2 outputToCanvas(Vec2 output) const {
    return {(output.x - canvasX) / canvasScale, (output.y - canvasY) / canvasScale};
  }
};

/// Lays out a frame on an output of `outputW` x `outputH` pixels. With `letterbox` the world's picture
/// keeps `worldAspect`, centred with bars; without it the world fills the output. The canvas, of
/// `canvasW` x `canvasH` units, is fitted inside the output and centred: when the runtime laid it out
/// for this output it covers it exactly.
inline View makeView(float outputW, float outputH, float canvasW, float canvasH, Vec2 cameraCenter,
                     float cameraHalfHeight, float worldAspect, bool letterbox) {
  View view;
  // A list without a canvas size uses the output's, so nothing divides by zero.
  if (!(canvasW > 0.0f && canvasH > 0.0f)) canvasW = outputW, canvasH = outputH;
  if (!(worldAspect > 0.0f)) worldAspect = outputW / std::max(outputH, 1.0f);
  const float worldFit = std::min(outputW / worldAspect, outputH);
  view.w = letterbox ? worldFit * worldAspect : outputW;
  view.h = letterbox ? worldFit : outputH;
  view.x = (outputW - view.w) * 0.5f;
  view.y = (outputH - view.h) * 0.5f;
  view.pixelsPerUnit = view.h / (2.0f * std::max(cameraHalfHeight, 1e-3f));
  const float fit = std::min(outputW / canvasW, outputH / canvasH);
  view.canvasScale = fit;
  view.canvasX = (outputW - canvasW * fit) * 0.5f;
  view.canvasY = (outputH - canvasH * fit) * 0.5f;
  view.camera = cameraCenter;
  return view;
}

}  // namespace tw::render
