/*
 * Indexes decoded sprite frames by name and turns them into SDL textures on demand. The
 * constructor only fills frames_ and byName_; find() and makeAll() both go through make(), which
 * uploads a frame once and then drops its pixels.
 */
#include "render/sprite_textures.h"

#include <stdexcept>

namespace tw::render {

SpriteTextures::SpriteTextures(SDL_Renderer* sdl, std::map<std::string, art::PixelArt> sprites)
    : sdl_(sdl), sprites_(std::move(sprites)) {
  size_t count = 0;
  for (const auto& [name, art] : sprites_) count += art.frames.size();
  frames_.reserve(count);
  for (auto& [name, art] : sprites_) {
    for (size_t i = 0; i < art.frames.size(); ++i) {
      art::PixelImage& image = art.frames[i];
      const size_t at = frames_.size();
      // The pointers lead into sprites_, whose map nodes and frame lists must stay unchanged from
      // here on.
      frames_.push_back({&image, &art, name + "#" + image.name, {}});
      // Assignment lets a literal name replace an earlier index name: with frames "idle" and "0",
      // "neko#0" first means frame 0, then frame 1.
      byName_[frames_.back().name] = at;
      // Index names share the texture; a frame literally named "1" keeps its own entry.
      byName_.emplace(name + "#" + std::to_string(i), at);
      if (i == 0) byName_[name] = at;
    }
  }
}

SpriteTextures::~SpriteTextures() {
  for (Frame& frame : frames_)
    if (frame.made.texture) SDL_DestroyTexture(frame.made.texture);
}

const SpriteTexture& SpriteTextures::make(Frame& frame) {
  // Later calls must stop here, since the pixels are gone after the first.
  if (frame.made.texture) return frame.made;
  const art::PixelImage& image = *frame.image;
  SDL_Texture* texture =
      SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, image.width, image.height);
  if (!texture)
    throw std::runtime_error("cannot make a texture for sprite " + frame.name + ": " + SDL_GetError());
  SDL_UpdateTexture(texture, nullptr, image.rgba.data(), image.width * 4);
  // Fully opaque art (most tiles) skips blending: in software that is the cheaper copy.
  bool opaque = true;
  // Alpha is every fourth byte, starting at 3; this scan has to come before the pixels are
  // released.
  for (size_t i = 3; i < image.rgba.size() && opaque; i += 4) opaque = image.rgba[i] == 255;
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
  frame.made = {texture,           image.width,       image.height,     opaque,
                frame.art->border, frame.art->pivotX, frame.art->pivotY};
  // Swapping with an empty temporary gives the memory back, where clear() would keep the capacity.
  std::vector<uint8_t>().swap(frame.image->rgba);
  return frame.made;
}

const SpriteTexture* SpriteTextures::find(const std::string& name) {
  auto it = byName_.find(name);
  if (it != byName_.end()) return &make(frames_[it->second]);
  missing_.insert(name);
  return nullptr;
}

// After a throw, the textures already made stay, and another call continues with the rest.
void SpriteTextures::makeAll() {
  for (Frame& frame : frames_) make(frame);
}

}  // namespace tw::render
