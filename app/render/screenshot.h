#pragma once
// Pictures of frames without a window: a surface with SDL's software renderer on it, which needs
// no video driver and gives the same pixels as a window using the software renderer.

#include <SDL.h>

#include <filesystem>
#include <string>

#include "platform/core/math.h"

namespace tw::render {

/// Writes what `sdl` has drawn (its whole output) to a PNG file. On failure returns false and,
/// when `error` is given, says why.
bool savePng(SDL_Renderer* sdl, const std::filesystem::path& path, std::string* error = nullptr);

/// An offscreen RGBA picture with a software renderer drawing into it.
class SoftwareTarget {
 public:
  /// Throws std::runtime_error when SDL cannot make the surface or renderer.
  SoftwareTarget(int width, int height);
  ~SoftwareTarget();
  SoftwareTarget(const SoftwareTarget&) = delete;
  SoftwareTarget& operator=(const SoftwareTarget&) = delete;

  SDL_Renderer* renderer() const { return renderer_; }
  int width() const { return surface_->w; }
  int height() const { return surface_->h; }
  /// The colour at pixel (x, y) from the top-left, after drawing (alpha is always opaque here).
  Color pixel(int x, int y) const;
  /// Writes the surface to a PNG file; false (and `error`) on failure.
  bool savePng(const std::filesystem::path& path, std::string* error = nullptr) const;

 private:
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
};

}  // namespace tw::render
