#pragma once
// Draws a frame's DrawList onto any SDL_Renderer: a window's, or the software renderer on a
// surface for headless screenshots (same pixels either way with the software renderer).
//
// Rules of use:
// - Construct after the SDL_Renderer exists and destroy before it goes (textures belong to it).
// - Call draw() once per frame, then SDL_RenderPresent() yourself (a window) or read the pixels.
// - Sprite names are files of assets/sprites ("neko"), optionally with a frame ("neko#walk2").
//   Unknown names draw a magenta box and are listed in missingSprites(). A list with a look draws
//   "brick" as "brick_night" where that sprite exists.

#include <SDL.h>

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "platform/present/draw_list.h"
#include "render/fonts.h"
#include "render/sprite_textures.h"
#include "render/view.h"

namespace tw::render {

struct RenderOptions {
  /// Keep the camera's aspect with bars around the world; false lets the world fill the output.
  bool letterbox = true;
  /// Colour of the bars.
  Color barColor = Color::fromBytes(0, 0, 0);
  /// Draw debugShapes and debugLines of the list (the F3 overlay).
  bool debugOverlay = true;
};

/// What the last draw() did, for the debug overlay and tests.
struct RenderStats {
  /// Sprites inside the view that were drawn (culled ones are not counted).
  int spritesDrawn = 0;
  /// World texts and interface texts drawn.
  int textsDrawn = 0;
};

class Renderer {
 public:
  /// Loads every sprite file of `spriteFolder` for textures on `sdl` (each made when first drawn).
  /// Throws art::PixelArtError for a bad sprite file; draw() throws std::runtime_error when SDL
  /// cannot make a texture.
  Renderer(SDL_Renderer* sdl, const std::filesystem::path& spriteFolder, RenderOptions options = {});
  /// The same with the sprites already decoded (art::loadSpriteFolder) and the text font open.
  Renderer(SDL_Renderer* sdl, std::map<std::string, art::PixelArt> sprites, TextFont font,
           RenderOptions options = {});
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  /// Clears the output and draws the frame: the background colour, the backdrops (drifting by their
  /// parallax), world sprites and texts by sorting layer then order (each sprite on its pivot, in the
  /// list's look), the interface canvas on top, then the debug overlay.
  void draw(const DrawList& list);

  /// Makes the textures of every sprite not drawn yet, so no later frame waits for one. Throws
  /// std::runtime_error when SDL cannot.
  void makeAllTextures() { sprites_->makeAll(); }

  /// The layout used by the last draw() (for mapping mouse and touch to canvas units).
  const View& view() const { return view_; }
  const RenderStats& stats() const { return stats_; }
  RenderOptions& options() { return options_; }

  /// Empty when texts can be drawn; otherwise why not and what to install.
  const std::string& fontProblem() const { return texts_.problem(); }
  /// True when `sprite` ("name" or "name#frame") can be drawn.
  bool hasSprite(const std::string& sprite) const { return sprites_->contains(sprite); }
  /// Sprite names asked for that have no file or frame.
  const std::set<std::string>& missingSprites() const { return sprites_->missing(); }

 private:
  void drawBackdrops(const DrawList& list);
  void drawBackdrop(const DrawBackdrop& backdrop, Vec2 cameraCenter);
  /// The texture of `name` in the frame's look: NAME_LOOK (or NAME_LOOK#FRAME) when it exists.
  const SpriteTexture* inLook(const std::string& name);
  void drawWorld(const DrawList& list);
  void drawSprite(const DrawSprite& sprite);
  void drawWorldText(const DrawWorldText& text);
  void drawWidget(const DrawWidget& widget);
  void drawDebug(const DrawList& list);
  /// `outline`: a rim of the opposite brightness under the text (texts of the canvas and the world).
  void drawText(const std::string& text, float pixelSize, Color color, SDL_FRect box, int align,
                bool outline = false);
  void drawOutlineOf(SDL_Texture* texture, SDL_FRect dest, float pixelSize, Color color);
  /// Corners and edges of `sourceBorder` pixels drawn `border` output pixels wide; the middle stretches.
  void drawNineSlice(const SpriteTexture& sprite, SDL_FRect dest, int sourceBorder, float border);
  void drawOutline(SDL_FRect box, float thickness, Color color);
  void fillRect(SDL_FRect box, Color color);
  /// Fills with `blend`: the white texel stretched and tinted where there is one.
  void fill(const SDL_FRect& box, Color color, SDL_BlendMode blend);

  SDL_Renderer* sdl_;
  /// One white pixel, for fills on a GPU (see the constructor); null with the software renderer.
  SDL_Texture* white_ = nullptr;
  RenderOptions options_;
  std::unique_ptr<SpriteTextures> sprites_;
  TextCache texts_;
  View view_;
  RenderStats stats_;
  /// The look of the frame being drawn and what each sprite name became in it (kept while it stays).
  std::string look_;
  std::map<std::string, const SpriteTexture*> inLook_;
};

}  // namespace tw::render
