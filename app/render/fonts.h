#pragma once
// Text drawing. One CJK-capable font (WQY Micro Hei) serves Latin and Chinese alike, because
// SDL_ttf has no fallback between fonts. It is looked for at run time; when it is missing the
// game still runs, texts are skipped and problem() says what to install.

#include <SDL.h>
#include <SDL_ttf.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tw::render {

/// Folders and files searched for the font, in order (TW_FONT, if set, is tried first).
std::vector<std::filesystem::path> fontCandidates();

/// The first candidate that exists, or nothing.
std::optional<std::filesystem::path> findTextFont();

/// A text turned into a white texture; tint it with the colour mod.
struct TextTexture {
  SDL_Texture* texture = nullptr;
  /// Size in output pixels.
  int w = 0, h = 0;
};

/// Renders UTF-8 texts at pixel sizes, caching a texture per (text, size). Texts not used for a
/// while are dropped so a changing score does not fill memory.
class TextCache {
 public:
  /// `sdl` must outlive the cache. `font` is the font file (nothing: texts are skipped and
  /// problem() says what to install).
  explicit TextCache(SDL_Renderer* sdl, std::optional<std::filesystem::path> font = findTextFont());
  ~TextCache();
  TextCache(const TextCache&) = delete;
  TextCache& operator=(const TextCache&) = delete;

  /// The texture of `text` at `pixelSize` (clamped to 4..256); texture is nullptr for an empty
  /// text or when no font is available.
  TextTexture get(const std::string& text, int pixelSize);

  /// Call once per frame: drops textures unused for the last few frames once the cache is big.
  void endFrame();

  /// Empty when the font loaded; otherwise a message naming the font and where it was looked for.
  const std::string& problem() const { return problem_; }

 private:
  struct Entry {
    TextTexture text;
    long lastFrame = 0;
  };
  TTF_Font* fontAt(int pixelSize);

  SDL_Renderer* sdl_;
  std::filesystem::path fontPath_;
  std::string problem_;
  bool ttfStarted_ = false;
  /// One font for every size, opened when first needed (opening the file again for each size took
  /// most of the window's first frame's texts); null once it failed to open.
  TTF_Font* font_ = nullptr;
  bool fontTried_ = false;
  int fontSize_ = 0;
  std::map<std::pair<std::string, int>, Entry> texts_;
  long frame_ = 0;
};

}  // namespace tw::render
