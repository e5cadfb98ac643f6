/*
 * Finds a font file, keeps it mapped and open in SDL_ttf, and turns texts into cached textures.
 * The candidate paths are tried in order; the file found is mapped, opened once and then resized
 * whenever a text needs another size. TextCache::get looks for the text at its clamped size first
 * and renders on a miss, stamping the entry with the frame count that endFrame advances. A font
 * that cannot be opened leaves a null font and a message in problem_, and get then returns empty
 * textures.
 */
#include "render/fonts.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <utility>

namespace tw::render {
namespace {
constexpr const char* kFontFile = "wqy-microhei.ttc";
// Pixel sizes a text is drawn at (others are clamped).
constexpr int kSmallestSize = 4;
constexpr int kLargestSize = 256;
// Beyond this many cached texts, the ones unused for kKeepFrames frames are dropped.
constexpr size_t kCacheSoftLimit = 256;
constexpr long kKeepFrames = 60;
}  // namespace

std::vector<std::filesystem::path> fontCandidates() {
  std::vector<std::filesystem::path> paths;
  // A TW_FONT that names no regular file does not end the search: findTextFont goes on to the
  // folders below.
  if (const char* chosen = std::getenv("TW_FONT")) paths.emplace_back(chosen);
  for (const char* folder : {"/usr/share/fonts/truetype/wqy", "/usr/share/fonts/wqy-microhei",
                             "/usr/share/fonts/wqy", "/usr/local/share/fonts", "/system/fonts"})
    paths.push_back(std::filesystem::path(folder) / kFontFile);
  // HOME may be unset, and a path cannot be built from a null pointer.
  if (const char* home = std::getenv("HOME")) {
    paths.push_back(std::filesystem::path(home) / ".local/share/fonts" / kFontFile);
    paths.push_back(std::filesystem::path(home) / ".fonts" / kFontFile);
  }
  return paths;
}

std::optional<std::filesystem::path> findTextFont() {
  for (const auto& path : fontCandidates()) {
    // With an error code, a folder that cannot be read counts as no match instead of throwing.
    std::error_code error;
    if (std::filesystem::is_regular_file(path, error)) return path;
  }
  return std::nullopt;
}

TextFont::TextFont(std::optional<std::filesystem::path> file) {
  if (!file) {
    problem_ = std::string("no font for texts: install the Debian package fonts-wqy-microhei (looked for ") +
               kFontFile + " in";
    for (const auto& path : fontCandidates()) problem_ += " " + path.parent_path().string();
    problem_ += "; TW_FONT=FILE chooses one); texts are not drawn";
    return;
  }
  path_ = *file;
  if (TTF_Init() != 0) {
    problem_ = std::string("SDL_ttf failed to start: ") + TTF_GetError();
    return;
  }
  // Set as soon as SDL_ttf runs, so that close() quits it even when the mapping or the opening
  // below fails.
  ttfStarted_ = true;
  if (const std::optional<std::string> fault = map()) {
    problem_ = "cannot open " + path_.string() + ": " + *fault;
    return;
  }
  // The font reads straight from the mapping, which must therefore outlive it. The cast to int
  // loses nothing because map() refuses larger files. The 1 given to TTF_OpenFontRW hands it the
  // closing of `bytes`.
  SDL_RWops* bytes = SDL_RWFromConstMem(mapped_, static_cast<int>(mappedBytes_));
  // Opened at the smallest size a text takes; at() sizes it for each text.
  font_ = bytes ? TTF_OpenFontRW(bytes, 1, kSmallestSize) : nullptr;
  if (!font_) problem_ = "cannot open " + path_.string() + ": " + TTF_GetError();
  size_ = kSmallestSize;
}

std::optional<std::string> TextFont::map() {
  const int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::string(std::strerror(errno));
  struct stat info {};
  std::optional<std::string> fault;
  if (::fstat(fd, &info) != 0)
    fault = std::strerror(errno);
  else if (info.st_size <= 0 || info.st_size > std::numeric_limits<int>::max())
    fault = "not a font (" + std::to_string(info.st_size) + " bytes)";
  if (!fault) {
    // The mapping stays valid after the descriptor is closed below.
    void* at = ::mmap(nullptr, static_cast<size_t>(info.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    if (at == MAP_FAILED) {
      fault = std::strerror(errno);
    } else {
      mapped_ = at;
      mappedBytes_ = static_cast<size_t>(info.st_size);
    }
  }
  ::close(fd);
  return fault;
}

TextFont::~TextFont() {
  close();
}

// The font goes first, since it reads the mapped bytes and needs SDL_ttf running. Clearing the
// members makes a second call do nothing.
void TextFont::close() {
  if (font_) TTF_CloseFont(font_);
  if (mapped_) ::munmap(mapped_, mappedBytes_);
  if (ttfStarted_) TTF_Quit();
  font_ = nullptr;
  mapped_ = nullptr;
  ttfStarted_ = false;
}

// The members start at their defaults, so the assignment's close() finds nothing to release.
TextFont::TextFont(TextFont&& other) noexcept {
  *this = std::move(other);
}

TextFont& TextFont::operator=(TextFont&& other) noexcept {
  if (this == &other) return *this;
  close();
  path_ = std::move(other.path_);
  problem_ = std::move(other.problem_);
  // The exchanges leave `other` owning nothing: its destructor will not close the font, unmap the
  // file or quit SDL_ttf a second time.
  ttfStarted_ = std::exchange(other.ttfStarted_, false);
  mapped_ = std::exchange(other.mapped_, nullptr);
  mappedBytes_ = std::exchange(other.mappedBytes_, 0);
  font_ = std::exchange(other.font_, nullptr);
  size_ = other.size_;
  return *this;
}

TTF_Font* TextFont::at(int pixelSize) {
  if (!font_) return nullptr;
  // Setting a size throws away the glyphs kept so far, so an unchanged size is left alone.
  if (pixelSize != size_) {
    if (TTF_SetFontSize(font_, pixelSize) != 0) {
      problem_ = "cannot size " + path_.string() + " to " + std::to_string(pixelSize) + ": " + TTF_GetError();
      return nullptr;
    }
    size_ = pixelSize;
  }
  return font_;
}

TextCache::TextCache(SDL_Renderer* sdl, std::optional<std::filesystem::path> font)
    : TextCache(sdl, TextFont(std::move(font))) {}

TextCache::TextCache(SDL_Renderer* sdl, TextFont font) : sdl_(sdl), font_(std::move(font)) {}

TextCache::~TextCache() {
  for (auto& [key, entry] : texts_) SDL_DestroyTexture(entry.text.texture);
}

TextTexture TextCache::get(const std::string& text, int pixelSize) {
  if (text.empty() || !font_.open()) return {};  // without a font nothing is drawn, or kept
  // Clamped before the key is made, so sizes 300 and 400 share the one entry for 256.
  pixelSize = std::clamp(pixelSize, kSmallestSize, kLargestSize);
  auto key = std::make_pair(text, pixelSize);
  auto it = texts_.find(key);
  if (it != texts_.end()) {
    it->second.lastFrame = frame_;
    return it->second.text;
  }
  TextTexture made;
  if (TTF_Font* font = font_.at(pixelSize)) {
    // Wrapped with width 0: breaks only at the text's own newlines.
    SDL_Surface* surface =
        TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), SDL_Color{255, 255, 255, 255}, 0);
    if (surface) {
      made.texture = SDL_CreateTextureFromSurface(sdl_, surface);
      made.w = surface->w;
      made.h = surface->h;
      SDL_FreeSurface(surface);
      if (made.texture) SDL_SetTextureBlendMode(made.texture, SDL_BLENDMODE_BLEND);
    }
  }
  // A text that failed to render is kept too, with a null texture, so it is not tried again on
  // every frame.
  texts_[key] = Entry{made, frame_};
  return made;
}

void TextCache::endFrame() {
  ++frame_;
  if (texts_.size() <= kCacheSoftLimit) return;
  for (auto it = texts_.begin(); it != texts_.end();) {
    // An entry last used at frame 100 stays while the count is at most 160 and goes at 161.
    // Entries in recent use stay even when the cache is over its limit.
    if (frame_ - it->second.lastFrame > kKeepFrames) {
      SDL_DestroyTexture(it->second.text.texture);
      it = texts_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace tw::render
