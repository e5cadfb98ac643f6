#include "art/tileset_art.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <fstream>
#include <map>

#include <nlohmann/json.hpp>

#include "art/pixel_art.h"

namespace tw::art {

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

struct Canvas {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;
  Canvas(int w, int h) : width(w), height(h), rgba(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, 0) {}
};

void blit(Canvas& canvas, const PixelImage& image, int x, int y) {
  for (int row = 0; row < image.height && y + row < canvas.height; ++row) {
    const size_t from = static_cast<size_t>(row) * static_cast<size_t>(image.width) * 4;
    const size_t to =
        (static_cast<size_t>(y + row) * static_cast<size_t>(canvas.width) + static_cast<size_t>(x)) * 4;
    const int columns = std::min(image.width, canvas.width - x);
    if (columns > 0) std::memcpy(&canvas.rgba[to], &image.rgba[from], static_cast<size_t>(columns) * 4);
  }
}

// Compares a PNG on disk with the canvas; "" when they agree.
std::string compare(const Canvas& canvas, const fs::path& file) {
  SDL_Surface* loaded = IMG_Load(file.c_str());
  if (!loaded) return file.string() + ": cannot be read (" + IMG_GetError() + ")";
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  std::string problem;
  if (!rgba || rgba->w != canvas.width || rgba->h != canvas.height) {
    problem = file.string() + ": size differs from the sprites'";
  } else {
    for (int y = 0; y < canvas.height && problem.empty(); ++y) {
      const auto* row = static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch;
      for (int x = 0; x < canvas.width * 4 && problem.empty(); x += 4) {
        const uint8_t* want = &canvas.rgba[(static_cast<size_t>(y) * static_cast<size_t>(canvas.width)) * 4 +
                                           static_cast<size_t>(x)];
        // Fully transparent pixels may carry any colour.
        if (want[3] == 0 && row[x + 3] == 0) continue;
        if (std::memcmp(want, row + x, 4) != 0)
          problem = file.string() + ": differs from the sprites at pixel " + std::to_string(x / 4) + "," +
                    std::to_string(y) + " (run `make tilesets`)";
      }
    }
  }
  if (rgba) SDL_FreeSurface(rgba);
  return problem;
}

std::string write(Canvas& canvas, const fs::path& file) {
  fs::create_directories(file.parent_path());
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(canvas.rgba.data(), canvas.width, canvas.height, 32,
                                                      canvas.width * 4, SDL_PIXELFORMAT_RGBA32);
  if (!s) return file.string() + ": " + SDL_GetError();
  const bool ok = IMG_SavePNG(s, file.c_str()) == 0;
  SDL_FreeSurface(s);
  return ok ? "" : file.string() + ": cannot be written (" + IMG_GetError() + ")";
}

std::string tileSprite(const json& tile) {
  for (const json& p : tile.value("properties", json::array()))
    if (p.value("name", "") == "sprite") return p.value("value", "");
  if (tile.contains("image")) return fs::path(tile["image"].get<std::string>()).stem().string();
  return "";
}

}  // namespace

std::vector<std::string> tilesetArt(const fs::path& spritesDir, const fs::path& tileset, bool check) {
  std::vector<std::string> problems;
  json t;
  try {
    std::ifstream in(tileset);
    t = json::parse(in);
  } catch (const std::exception& e) {
    return {tileset.string() + ": " + e.what()};
  }
  std::map<std::string, PixelArt> cache;
  auto sprite = [&](const std::string& name) -> const PixelImage* {
    auto it = cache.find(name);
    if (it == cache.end()) {
      try {
        it = cache.emplace(name, loadPixelArtFile(spritesDir / (name + ".txt"))).first;
      } catch (const std::exception& e) {
        problems.push_back(tileset.string() + ": sprite \"" + name + "\": " + e.what());
        return nullptr;
      }
    }
    return it->second.frames.empty() ? nullptr : &it->second.frames.front();
  };
  auto finish = [&](Canvas& canvas, const fs::path& file) {
    const std::string problem = check ? compare(canvas, file) : write(canvas, file);
    if (!problem.empty()) problems.push_back(problem);
  };
  const fs::path dir = tileset.parent_path();
  const int tw = t.value("tilewidth", 0), th = t.value("tileheight", 0);
  if (t.contains("image")) {
    // A grid: every tile's sprite at its cell of the one image.
    Canvas canvas(t.value("imagewidth", 0), t.value("imageheight", 0));
    const int columns = std::max(1, t.value("columns", 1));
    const int margin = t.value("margin", 0), spacing = t.value("spacing", 0);
    for (const json& tile : t.value("tiles", json::array())) {
      const std::string name = tileSprite(tile);
      const PixelImage* image = name.empty() ? nullptr : sprite(name);
      if (!image) continue;
      if (image->width != tw || image->height != th) {
        problems.push_back(tileset.string() + ": sprite \"" + name + "\" is " + std::to_string(image->width) +
                           "x" + std::to_string(image->height) + ", the tiles " + std::to_string(tw) + "x" +
                           std::to_string(th));
        continue;
      }
      const int id = tile.value("id", 0);
      blit(canvas, *image, margin + (id % columns) * (tw + spacing),
           margin + (id / columns) * (th + spacing));
    }
    finish(canvas, dir / t["image"].get<std::string>());
  } else {
    // An image collection: each tile's own picture.
    for (const json& tile : t.value("tiles", json::array())) {
      if (!tile.contains("image")) continue;
      const PixelImage* image = sprite(tileSprite(tile));
      if (!image) continue;
      Canvas canvas(image->width, image->height);
      blit(canvas, *image, 0, 0);
      finish(canvas, dir / tile["image"].get<std::string>());
    }
  }
  return problems;
}

}  // namespace tw::art
