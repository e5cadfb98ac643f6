/*
 * Flattens a map's layer tree into one list of backdrops, walking it depth first so the list keeps
 * the order of the layers, and copies the map's look beside it.
 */
#include "platform/scene/scenery.h"

#include "platform/scene/map_format.h"

namespace tw {

namespace {

// Offsets of groups add up down the tree, as Tiled draws them.
void collect(const TiledMap& map, const std::vector<MapLayer>& layers, float offsetX, float offsetY,
             std::vector<DrawBackdrop>& out) {
  for (const MapLayer& layer : layers) {
    const float x = offsetX + layer.offsetX, y = offsetY + layer.offsetY;
    // A group adds no backdrop of its own: its children go in at its place in the order, shifted
    // by its offset. A group at x 10 holding an image at x 5 places it at 15.
    if (layer.kind == MapLayer::Kind::Group) collect(map, layer.layers, x, y, out);
    if (layer.kind != MapLayer::Kind::Image) continue;
    DrawBackdrop b;
    b.sprite = layer.image;
    b.topLeft = map.toWorld(x, y);
    b.unitsPerPixel = 1.0f / map.pixelsPerUnit;
    b.parallax = {layer.parallaxX, layer.parallaxY};
    b.origin = map.toWorld(map.parallaxOriginX, map.parallaxOriginY);
    b.repeatX = layer.repeatX;
    b.repeatY = layer.repeatY;
    b.opacity = layer.opacity;
    out.push_back(std::move(b));
  }
}

}  // namespace

SceneScenery sceneryOf(const TiledMap& map) {
  SceneScenery s;
  s.look = map.look;
  collect(map, map.layers, 0, 0, s.backdrops);
  return s;
}

}  // namespace tw
