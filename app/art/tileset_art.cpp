#include "art/tileset_art.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <utility>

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

bool tileHasSprite(const json& tile) {
  for (const json& p : tile.value("properties", json::array()))
    if (p.value("name", "") == "sprite") return true;
  return false;
}

std::string tileSprite(const json& tile) {
  for (const json& p : tile.value("properties", json::array()))
    if (p.value("name", "") == "sprite") return p.value("value", "");
  if (tile.contains("image")) return fs::path(tile["image"].get<std::string>()).stem().string();
  return "";
}

// Nearest-neighbour copy of `image` onto the canvas at (x, y), `w` x `h` pixels, turned anticlockwise
// by `turns` quarter turns (w and h are the turned size).
void blitScaled(Canvas& canvas, const PixelImage& image, int x, int y, int w, int h, int turns) {
  for (int row = 0; row < h; ++row) {
    const int cy = y + row;
    if (cy < 0 || cy >= canvas.height) continue;
    for (int col = 0; col < w; ++col) {
      const int cx = x + col;
      if (cx < 0 || cx >= canvas.width) continue;
      // Where this pixel comes from in the unturned picture, 0..1 across and down.
      const double across = (col + 0.5) / w, down = (row + 0.5) / h;
      double u = across, v = down;
      if (turns == 1) u = 1.0 - down, v = across;
      if (turns == 2) u = 1.0 - across, v = 1.0 - down;
      if (turns == 3) u = down, v = 1.0 - across;
      const int sx = std::min(image.width - 1, static_cast<int>(u * image.width));
      const int sy = std::min(image.height - 1, static_cast<int>(v * image.height));
      const uint8_t* from =
          &image.rgba[(static_cast<size_t>(sy) * static_cast<size_t>(image.width) + static_cast<size_t>(sx)) *
                      4];
      if (from[3] == 0) continue;  // later sprites draw over earlier ones, holes show what is under
      std::memcpy(
          &canvas
               .rgba[(static_cast<size_t>(cy) * static_cast<size_t>(canvas.width) + static_cast<size_t>(cx)) *
                     4],
          from, 4);
    }
  }
}

// A sprite of a loadable object where the game draws it: centre and size in world units, y up.
struct PlacedSprite {
  std::string sprite;
  double x = 0, y = 0, w = 0, h = 0;
  /// Anticlockwise quarter turns (objects in levels turn by right angles only).
  int turns = 0;
};

double component(const json& list, size_t i) {
  return list.is_array() && list.size() > i && list[i].is_number() ? list[i].get<double>() : 0.0;
}

// Every sprite of an object and of its active children, as the game draws them about the origin;
// `turns` is the parent's turn, in quarter turns anticlockwise.
void collectSprites(const json& object, double atX, double atY, int turns,
                    const std::function<const PixelArt*(const std::string&)>& image,
                    std::vector<PlacedSprite>& out) {
  if (!object.value("active", true)) return;
  const json position = object.value("position", json::array());
  double dx = component(position, 0), dy = component(position, 1);
  for (int i = 0; i < turns; ++i) dx = -std::exchange(dy, dx);
  const double x = atX + dx, y = atY + dy;
  const int own = static_cast<int>(std::lround(object.value("rotation", 0.0) / 90.0));
  turns = ((turns + own) % 4 + 4) % 4;
  for (const json& c : object.value("components", json::array())) {
    if (c.value("type", "") != "SpriteRenderer") continue;
    const json fields = c.value("fields", json::object());
    const std::string name = fields.value("sprite", "");
    const PixelArt* art = name.empty() ? nullptr : image(name);
    const PixelImage* picture = art && !art->frames.empty() ? &art->frames.front() : nullptr;
    if (!picture) continue;
    const json size = fields.value("size", json::array());
    double w = component(size, 0), h = component(size, 1);
    if (w == 0.0 && h == 0.0) w = picture->width / 16.0, h = picture->height / 16.0;
    // The game puts the art's pivot on the position: the picture's centre lies off it by the rest.
    double cx = (0.5 - art->pivotX) * w, cy = (0.5 - art->pivotY) * h;
    if (fields.value("flipX", false)) cx = -cx;
    for (int i = 0; i < turns; ++i) cx = -std::exchange(cy, cx);
    if (turns % 2) std::swap(w, h);
    out.push_back({name, x + cx, y + cy, w, h, turns});
  }
  for (const json& child : object.value("children", json::array()))
    collectSprites(child, x, y, turns, image, out);
}

// The picture Tiled shows for a tile object of this class: the object's sprites on a canvas centred
// on its origin, because the level places a tile object by its centre. A class drawing nothing of
// its own (a trigger, a spawner) shows the tile's "sprite" instead.
std::optional<Canvas> objectPicture(const fs::path& resource,
                                    const std::function<const PixelArt*(const std::string&)>& image,
                                    std::vector<std::string>& problems) {
  json object;
  try {
    std::ifstream in(resource);
    object = json::parse(in);
  } catch (const std::exception& e) {
    problems.push_back(resource.string() + ": " + e.what());
    return std::nullopt;
  }
  std::vector<PlacedSprite> sprites;
  // The object's own place and turn are the map's to give.
  object.erase("position");
  object.erase("rotation");
  collectSprites(object, 0.0, 0.0, 0, image, sprites);
  if (sprites.empty()) return std::nullopt;
  double halfW = 0, halfH = 0;
  for (const PlacedSprite& s : sprites) {
    halfW = std::max(halfW, std::abs(s.x) + s.w / 2);
    halfH = std::max(halfH, std::abs(s.y) + s.h / 2);
  }
  Canvas canvas(static_cast<int>(std::ceil(halfW * 2 * 16)), static_cast<int>(std::ceil(halfH * 2 * 16)));
  for (const PlacedSprite& s : sprites)
    blitScaled(canvas, image(s.sprite)->frames.front(),
               static_cast<int>(std::lround(canvas.width / 2.0 + (s.x - s.w / 2) * 16)),
               static_cast<int>(std::lround(canvas.height / 2.0 - (s.y + s.h / 2) * 16)),
               static_cast<int>(std::lround(s.w * 16)), static_cast<int>(std::lround(s.h * 16)), s.turns);
  return canvas;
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
  auto art = [&](const std::string& name) -> const PixelArt* {
    auto it = cache.find(name);
    if (it == cache.end()) {
      try {
        it = cache.emplace(name, loadPixelArtFile(spritesDir / (name + ".txt"))).first;
      } catch (const std::exception& e) {
        problems.push_back(tileset.string() + ": sprite \"" + name + "\": " + e.what());
        return nullptr;
      }
    }
    return it->second.frames.empty() ? nullptr : &it->second;
  };
  auto sprite = [&](const std::string& name) -> const PixelImage* {
    const PixelArt* found = art(name);
    return found ? &found->frames.front() : nullptr;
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
    // An image collection: each tile's own picture; a tile with a class shows that loadable object.
    const fs::path resources = (spritesDir / ".." / "resources").lexically_normal();
    for (const json& tile : t.value("tiles", json::array())) {
      if (!tile.contains("image")) continue;
      const std::string type = tile.value("type", tile.value("class", ""));
      std::optional<Canvas> canvas;
      if (!type.empty() && !tileHasSprite(tile))
        canvas = objectPicture(resources / (type + ".json"), art, problems);
      if (!canvas) {
        const PixelImage* image = sprite(tileSprite(tile));
        if (!image) continue;
        canvas.emplace(image->width, image->height);
        blit(*canvas, *image, 0, 0);
      }
      if (tile.value("imagewidth", canvas->width) != canvas->width ||
          tile.value("imageheight", canvas->height) != canvas->height)
        problems.push_back(tileset.string() + ": tile " + std::to_string(tile.value("id", 0)) +
                           ": the picture is " + std::to_string(canvas->width) + "x" +
                           std::to_string(canvas->height) +
                           ", the tileset says otherwise (imagewidth, imageheight)");
      finish(*canvas, dir / tile["image"].get<std::string>());
    }
  }
  return problems;
}

}  // namespace tw::art
