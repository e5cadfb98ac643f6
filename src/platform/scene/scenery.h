#pragma once
// What a scene's map shows around its level without being part of it: the look its sprites are drawn
// in and its backdrops (image layers). The front-end draws them; nothing in the game reads them, so a
// level plays the same in every look.

#include <string>
#include <vector>

#include "platform/present/draw_list.h"

namespace tw {

struct TiledMap;

struct SceneScenery {
  /// The map's look ("night", "castle"...); empty for the day.
  std::string look;
  /// Image layers in drawing order (back to front).
  std::vector<DrawBackdrop> backdrops;
};

/// The scenery of a map: its look and a backdrop for every image layer, in world units.
SceneScenery sceneryOf(const TiledMap& map);

}  // namespace tw
