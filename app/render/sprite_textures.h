#pragma once
// Every frame of every sprite file as an SDL texture, made once at load and drawn with
// nearest-neighbour scaling so the pixels stay crisp at any window size.

#include <SDL.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>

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
  /// Turns each decoded sprite into textures on `sdl`, which must outlive this object.
  SpriteTextures(SDL_Renderer* sdl, const std::map<std::string, art::PixelArt>& sprites);
  ~SpriteTextures();
  SpriteTextures(const SpriteTextures&) = delete;
  SpriteTextures& operator=(const SpriteTextures&) = delete;

  /// A sprite by "name" (its first frame), "name#frame" or "name#index"; nullptr when unknown.
  /// Unknown names are remembered so the front-end can report each once.
  const SpriteTexture* find(const std::string& name);

  /// True when find(name) would succeed; does not record misses (for checking scene data).
  bool contains(const std::string& name) const { return byName_.count(name) != 0; }

  /// Names asked for that do not exist.
  const std::set<std::string>& missing() const { return missing_; }

 private:
  std::map<std::string, SpriteTexture> byName_;
  std::set<std::string> missing_;
};

}  // namespace tw::render
