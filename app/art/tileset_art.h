#pragma once
// The pictures Tiled shows for our tilesets, made from our pixel art: a tileset (.tsj) names the
// sprite of each tile ("sprite" property, or the stem of a collection tile's own image), and this
// writes the tileset's image (a grid tileset) or each tile's image (an image collection) from the
// first frame of those sprites. A collection tile with a class and no "sprite" (the tileset of
// object pictures) shows that loadable object (assets/resources/CLASS.json) as the game draws it,
// centred on its origin (the resources folder beside the sprites folder). The sprites stay the
// source; the PNGs are what the editor reads.

#include <filesystem>
#include <string>
#include <vector>

namespace tw::art {

/// Writes (or, with `check`, compares) the PNGs of one tileset. Returns what is wrong: a sprite
/// missing or of the wrong size, a PNG that cannot be written, or (check) one that differs.
std::vector<std::string> tilesetArt(const std::filesystem::path& spritesDir,
                                    const std::filesystem::path& tileset, bool check);

}  // namespace tw::art
