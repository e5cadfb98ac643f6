/*
 * Creates sprites and clips on first request and hands out pointers that the maps' unique_ptrs
 * own.
 */
#include "platform/scene/asset_store.h"

namespace tw {

AssetStore::AssetStore(std::string assetsDir) : assetsDir_(std::move(assetsDir)) {}

const Sprite* AssetStore::sprite(const std::string& name) {
  auto& slot = sprites_[name];
  if (!slot) slot = std::make_unique<Sprite>(Sprite{name});
  return slot.get();
}

const AudioClip* AssetStore::clip(const std::string& name) {
  auto it = clips_.find(name);
  if (it != clips_.end()) return it->second.get();
  std::unique_ptr<AudioClip> clip = clipLoader_ ? clipLoader_(name) : nullptr;
  if (!clip) {
    clip = std::make_unique<AudioClip>();
    clip->name = name;
  }
  return addClip(std::move(clip));
}

// Files the clip under its own name. Replacing an entry frees the earlier clip, so pointers to
// that one must no longer be used.
const AudioClip* AssetStore::addClip(std::unique_ptr<AudioClip> clip) {
  auto& slot = clips_[clip->name];
  slot = std::move(clip);
  return slot.get();
}

}  // namespace tw
