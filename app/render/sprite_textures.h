#pragma once
// Every frame of every sprite file as an SDL texture, drawn with nearest-neighbour scaling so the
// pixels stay crisp at any window size. A frame's texture is made when it is first drawn (or by
// makeAll): the window's first frame waits only for the few it shows.

#include <SDL.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "art/pixel_art.h"

namespace tw::render {

/// One frame on the GPU (or in the software renderer's memory).
struct SpriteTexture {
  SDL_Texture* texture = nullptr;
  /// Size in source pixels (16 per world unit).
  int w = 0, h = 0;
  /// Every pixel is fully opaque, so it may be copied without blending.
  bool opaque = false;
  /// Nine-slice border in source pixels, 0 when the sprite declares none (see pixel_art.h).
  int border = 0;
  /// The point drawn at a world sprite's position: fractions across from the left, up from the bottom.
  float pivotX = 0.5f;
  float pivotY = 0.5f;
};

class SpriteTextures {
 public:
  /// Keeps the decoded sprites for textures on `sdl`, which must outlive this object.
  SpriteTextures(SDL_Renderer* sdl, std::map<std::string, art::PixelArt> sprites);
  ~SpriteTextures();
  SpriteTextures(const SpriteTextures&) = delete;
  SpriteTextures& operator=(const SpriteTextures&) = delete;

  /// A sprite by "name" (its first frame), "name#frame" or "name#index"; nullptr when unknown.
  /// Unknown names are remembered so the front-end can report each once. Makes the frame's texture
  /// when it has none yet; throws std::runtime_error when SDL cannot.
  const SpriteTexture* find(const std::string& name);

  /// True when find(name) would succeed; does not record misses (for checking scene data).
  bool contains(const std::string& name) const { return byName_.count(name) != 0; }

  /// Makes the textures of every frame not drawn yet. Throws std::runtime_error when SDL cannot.
  void makeAll();

  /// Names asked for that do not exist.
  const std::set<std::string>& missing() const { return missing_; }

 private:
  struct Frame {
    art::PixelImage* image;  // its pixels, freed once they are on the texture
    const art::PixelArt* art;
    std::string name;  // "name#frame", for errors
    SpriteTexture made;
  };
  const SpriteTexture& make(Frame& frame);

  SDL_Renderer* sdl_;
  std::map<std::string, art::PixelArt> sprites_;
  /// Filled once by the constructor and never resized: find() hands out pointers into it.
  std::vector<Frame> frames_;
  std::map<std::string, size_t> byName_;  // index into frames_
  std::set<std::string> missing_;
};

}  // namespace tw::render
