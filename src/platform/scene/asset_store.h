#pragma once
// Sprites and audio clips by name, loaded on first use and kept for the whole run.

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/scene/assets.h"

namespace tw {

class AssetStore {
 public:
  /// Makes a clip from its name (reads and synthesises a recipe); throws SceneError when it cannot.
  using ClipLoader = std::function<std::unique_ptr<AudioClip>(const std::string& name)>;

  explicit AssetStore(std::string assetsDir);

  const std::string& assetsDir() const { return assetsDir_; }
  const Sprite* sprite(const std::string& name);
  /// The clip of that name; without a loader, a silent clip of length 0.
  const AudioClip* clip(const std::string& name);
  void setClipLoader(ClipLoader loader) { clipLoader_ = std::move(loader); }
  /// Adds a ready clip (tests, generated sounds).
  const AudioClip* addClip(std::unique_ptr<AudioClip> clip);

 private:
  std::string assetsDir_;
  ClipLoader clipLoader_;
  std::map<std::string, std::unique_ptr<Sprite>> sprites_;
  std::map<std::string, std::unique_ptr<AudioClip>> clips_;
};

}  // namespace tw
