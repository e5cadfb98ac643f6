#include "render/fonts.h"

#include <algorithm>
#include <cstdlib>

namespace tw::render {
namespace {
constexpr const char* kFontFile = "wqy-microhei.ttc";
// Beyond this many cached texts, the ones unused for kKeepFrames frames are dropped.
constexpr size_t kCacheSoftLimit = 256;
constexpr long kKeepFrames = 60;
}  // namespace

std::vector<std::filesystem::path> fontCandidates() {
  std::vector<std::filesystem::path> paths;
  if (const char* chosen = std::getenv("TW_FONT")) paths.emplace_back(chosen);
  for (const char* folder : {"/usr/share/fonts/truetype/wqy", "/usr/share/fonts/wqy-microhei",
                             "/usr/share/fonts/wqy", "/usr/local/share/fonts", "/system/fonts"})
    paths.push_back(std::filesystem::path(folder) / kFontFile);
  if (const char* home = std::getenv("HOME")) {
    paths.push_back(std::filesystem::path(home) / ".local/share/fonts" / kFontFile);
    paths.push_back(std::filesystem::path(home) / ".fonts" / kFontFile);
  }
  return paths;
}

std::optional<std::filesystem::path> findTextFont() {
  for (const auto& path : fontCandidates()) {
    std::error_code error;
    if (std::filesystem::is_regular_file(path, error)) return path;
  }
  return std::nullopt;
}

TextCache::TextCache(SDL_Renderer* sdl, std::optional<std::filesystem::path> found) : sdl_(sdl) {
  if (!found) {
    problem_ = std::string("no font for texts: install the Debian package fonts-wqy-microhei (looked for ") +
               kFontFile + " in";
    for (const auto& path : fontCandidates()) problem_ += " " + path.parent_path().string();
    problem_ += "; TW_FONT=FILE chooses one); texts are not drawn";
    return;
  }
  fontPath_ = *found;
  if (TTF_Init() != 0) {
    problem_ = std::string("SDL_ttf failed to start: ") + TTF_GetError();
    return;
  }
  ttfStarted_ = true;
}

TextCache::~TextCache() {
  for (auto& [key, entry] : texts_) SDL_DestroyTexture(entry.text.texture);
  if (font_) TTF_CloseFont(font_);
  if (ttfStarted_) TTF_Quit();
}

TTF_Font* TextCache::fontAt(int pixelSize) {
  if (!fontTried_) {
    fontTried_ = true;
    font_ = TTF_OpenFont(fontPath_.c_str(), pixelSize);
    if (!font_) problem_ = "cannot open " + fontPath_.string() + ": " + TTF_GetError();
    fontSize_ = pixelSize;
  }
  if (!font_) return nullptr;
  // A new size gives the same glyphs as a font opened at it; only the glyphs kept so far are dropped.
  if (pixelSize != fontSize_) {
    if (TTF_SetFontSize(font_, pixelSize) != 0) {
      problem_ =
          "cannot size " + fontPath_.string() + " to " + std::to_string(pixelSize) + ": " + TTF_GetError();
      return nullptr;
    }
    fontSize_ = pixelSize;
  }
  return font_;
}

TextTexture TextCache::get(const std::string& text, int pixelSize) {
  if (text.empty() || !ttfStarted_) return {};
  pixelSize = std::clamp(pixelSize, 4, 256);
  auto key = std::make_pair(text, pixelSize);
  auto it = texts_.find(key);
  if (it != texts_.end()) {
    it->second.lastFrame = frame_;
    return it->second.text;
  }
  TextTexture made;
  if (TTF_Font* font = fontAt(pixelSize)) {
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
  texts_[key] = Entry{made, frame_};
  return made;
}

void TextCache::endFrame() {
  ++frame_;
  if (texts_.size() <= kCacheSoftLimit) return;
  for (auto it = texts_.begin(); it != texts_.end();) {
    if (frame_ - it->second.lastFrame > kKeepFrames) {
      SDL_DestroyTexture(it->second.text.texture);
      it = texts_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace tw::render
