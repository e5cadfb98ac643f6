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

/// The text font, open and ready to be sized. It needs no renderer, so a window can have it made on
/// another thread while it opens. The file is mapped into memory: the glyphs each new size reads
/// are then memory reads, not a file position moved and read again for every table.
class TextFont {
 public:
  /// Opens `file` (nothing: no font, and problem() says what to install).
  explicit TextFont(std::optional<std::filesystem::path> file = findTextFont());
  ~TextFont();
  TextFont(TextFont&& other) noexcept;
  TextFont& operator=(TextFont&& other) noexcept;
  TextFont(const TextFont&) = delete;
  TextFont& operator=(const TextFont&) = delete;

  /// The font at `pixelSize`; null when there is none or it cannot take that size (problem() says
  /// why). A new size gives the glyphs of the font opened at it; only the glyphs kept so far go.
  TTF_Font* at(int pixelSize);

  bool open() const { return font_ != nullptr; }
  /// Empty when the font is open; otherwise what went wrong, naming the font or where it was sought.
  const std::string& problem() const { return problem_; }

 private:
  /// Maps the file at path_; on failure, why.
  std::optional<std::string> map();
  void close();

  std::filesystem::path path_;
  std::string problem_;
  bool ttfStarted_ = false;
  void* mapped_ = nullptr;
  size_t mappedBytes_ = 0;
  TTF_Font* font_ = nullptr;
  int size_ = 0;
};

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
  /// The same with the font already open.
  TextCache(SDL_Renderer* sdl, TextFont font);
  ~TextCache();
  TextCache(const TextCache&) = delete;
  TextCache& operator=(const TextCache&) = delete;

  /// The texture of `text` at `pixelSize` (clamped to 4..256); texture is nullptr for an empty
  /// text or when no font is available.
  TextTexture get(const std::string& text, int pixelSize);

  /// Call once per frame: drops textures unused for the last few frames once the cache is big.
  void endFrame();

  /// Empty when the font loaded; otherwise a message naming the font and where it was looked for.
  const std::string& problem() const { return font_.problem(); }

 private:
  struct Entry {
    TextTexture text;
    long lastFrame = 0;
  };

  SDL_Renderer* sdl_;
  /// One font for every size: opening the file again for each size took most of the time of the
  /// window's first frame's texts.
  TextFont font_;
  std::map<std::pair<std::string, int>, Entry> texts_;
  long frame_ = 0;
};

}  // namespace tw::render
