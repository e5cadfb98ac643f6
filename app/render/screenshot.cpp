/*
 * Saves rendered frames as PNG files through writeSurface. The free savePng first copies a
 * renderer's output into a temporary surface, while SoftwareTarget owns the surface its renderer
 * draws into, so its pixels are saved or sampled in place.
 */
#include "render/screenshot.h"

#include <stdexcept>

#include "render/png_file.h"

namespace tw::render {
namespace {

// The surface is RGBA32: its bytes are the file's R, G, B, A.
bool writeSurface(SDL_Surface* surface, const std::filesystem::path& path, std::string* error) {
  // The pitch goes along because a surface's rows may take more memory than w * 4 bytes.
  return writePngFile(path, surface->w, surface->h, static_cast<const uint8_t*>(surface->pixels),
                      static_cast<size_t>(surface->pitch), error);
}

}  // namespace

// Call this before SDL_RenderPresent(), after which the back buffer's contents are undefined.
bool savePng(SDL_Renderer* sdl, const std::filesystem::path& path, std::string* error) {
  int w = 0, h = 0;
  if (SDL_GetRendererOutputSize(sdl, &w, &h) != 0 || w <= 0 || h <= 0) {
    if (error) *error = std::string("no picture to save: ") + SDL_GetError();
    return false;
  }
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  if (!surface) {
    if (error) *error = std::string("cannot make a surface: ") + SDL_GetError();
    return false;
  }
  bool saved = false;
  if (SDL_RenderReadPixels(sdl, nullptr, SDL_PIXELFORMAT_RGBA32, surface->pixels, surface->pitch) != 0) {
    if (error) *error = std::string("cannot read the picture back: ") + SDL_GetError();
  } else {
    saved = writeSurface(surface, path, error);
  }
  SDL_FreeSurface(surface);
  return saved;
}

SoftwareTarget::SoftwareTarget(int width, int height) {
  surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
  if (!surface_) throw std::runtime_error(std::string("cannot make an offscreen surface: ") + SDL_GetError());
  renderer_ = SDL_CreateSoftwareRenderer(surface_);
  if (!renderer_) {
    // A throwing constructor never reaches the destructor, so the surface is freed here.
    SDL_FreeSurface(surface_);
    throw std::runtime_error(std::string("cannot make the software renderer: ") + SDL_GetError());
  }
}

SoftwareTarget::~SoftwareTarget() {
  // The renderer draws into the surface, so it goes first.
  SDL_DestroyRenderer(renderer_);
  SDL_FreeSurface(surface_);
}

Color SoftwareTarget::pixel(int x, int y) const {
  // Outside the picture all four values are zero, whereas a real pixel comes back with alpha 255.
  if (x < 0 || y < 0 || x >= surface_->w || y >= surface_->h) return {0, 0, 0, 0};
  // The pitch counts bytes, so the row is found before the cast to 32-bit pixels: with a pitch of
  // 400, pixel (2, 1) starts at byte 408.
  const auto* row = static_cast<const Uint8*>(surface_->pixels) + y * surface_->pitch;
  Uint32 value = reinterpret_cast<const Uint32*>(row)[x];
  Uint8 r, g, b, a;
  SDL_GetRGBA(value, surface_->format, &r, &g, &b, &a);
  return Color::fromBytes(r, g, b, 255);
}

bool SoftwareTarget::savePng(const std::filesystem::path& path, std::string* error) const {
  // Drawn alpha is meaningless for a screenshot; the file is saved as seen.
  return writeSurface(surface_, path, error);
}

}  // namespace tw::render
