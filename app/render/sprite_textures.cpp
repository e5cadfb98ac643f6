#include "render/sprite_textures.h"

#include <stdexcept>

namespace tw::render {
namespace {

SpriteTexture makeTexture(SDL_Renderer* sdl, const art::PixelImage& image, const std::string& name,
                          const art::PixelArt& art) {
  SDL_Texture* texture =
      SDL_CreateTexture(sdl, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, image.width, image.height);
  if (!texture) throw std::runtime_error("cannot make a texture for sprite " + name + ": " + SDL_GetError());
  SDL_UpdateTexture(texture, nullptr, image.rgba.data(), image.width * 4);
  // Fully opaque art (most tiles) skips blending: in software that is the cheaper copy.
  bool opaque = true;
  for (size_t i = 3; i < image.rgba.size() && opaque; i += 4) opaque = image.rgba[i] == 255;
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
  return {texture, image.width, image.height, opaque, art.border, art.pivotX, art.pivotY};
}

}  // namespace

SpriteTextures::SpriteTextures(SDL_Renderer* sdl, const std::map<std::string, art::PixelArt>& sprites) {
  for (const auto& [name, art] : sprites) {
    for (size_t i = 0; i < art.frames.size(); ++i) {
      const art::PixelImage& frame = art.frames[i];
      SpriteTexture made = makeTexture(sdl, frame, name + "#" + frame.name, art);
      byName_[name + "#" + frame.name] = made;
      // Index names share the texture; a frame literally named "1" keeps its own entry.
      byName_.emplace(name + "#" + std::to_string(i), made);
      if (i == 0) byName_[name] = made;
    }
  }
}

SpriteTextures::~SpriteTextures() {
  std::set<SDL_Texture*> owned;
  for (auto& [name, sprite] : byName_) owned.insert(sprite.texture);
  for (SDL_Texture* texture : owned) SDL_DestroyTexture(texture);
}

const SpriteTexture* SpriteTextures::find(const std::string& name) {
  auto it = byName_.find(name);
  if (it != byName_.end()) return &it->second;
  missing_.insert(name);
  return nullptr;
}

}  // namespace tw::render
