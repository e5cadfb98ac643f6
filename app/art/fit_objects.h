#pragma once
// Tile objects of a class whose picture changed size (an object's art grew, or now stands on its
// feet) show squashed in Tiled until they take the new size. This gives each such object its tile's
// picture size and keeps the centre of its rectangle, which is where the level places it: the game
// plays the same, Tiled draws it as the game does. Plain picture objects (no class) keep their size,
// which the level draws at; turned objects are left alone.

#include <filesystem>
#include <string>
#include <vector>

namespace tw::art {

struct FitResult {
  /// Objects resized.
  int fitted = 0;
  /// What stopped the map from being read or written.
  std::vector<std::string> problems;
};

/// Fits the tile objects of one map (.tmj) to their pictures, writing the map back when any changed.
FitResult fitObjectsToPictures(const std::filesystem::path& map);

}  // namespace tw::art
