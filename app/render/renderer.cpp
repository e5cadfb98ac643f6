#include "render/renderer.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace tw::render {
namespace {

constexpr float kPixelsPerUnit = 16.0f;
// Nine-slice borders of buttons whose sprite declares none: a quarter of the smaller side, drawn this
// many canvas units wide.
constexpr float kWidgetBorder = 12.0f;
// A declared border is drawn at this many canvas units per source pixel (the buttons' scale for
// their 16-pixel art).
constexpr float kUnitsPerBorderPixel = 3.0f;
const Color kMissingSprite = Color::fromBytes(255, 0, 255);
const Color kSelectedOutline = Color::fromBytes(255, 240, 120);
const Color kButtonText = Color::fromBytes(40, 24, 8);

Uint8 channel(float value) {
  return static_cast<Uint8>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

// `copyOpaque`: the art has no see-through pixels and is drawn unrotated, so blending can be skipped
// (in software the plain copy is much cheaper); a see-through tint still blends.
void setTint(SDL_Texture* texture, Color color, bool copyOpaque = false) {
  SDL_SetTextureBlendMode(texture, copyOpaque && color.a >= 1.0f ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  SDL_SetTextureColorMod(texture, channel(color.r), channel(color.g), channel(color.b));
  SDL_SetTextureAlphaMod(texture, channel(color.a));
}

void setDrawColor(SDL_Renderer* sdl, Color color) {
  SDL_SetRenderDrawColor(sdl, channel(color.r), channel(color.g), channel(color.b), channel(color.a));
}

// One world item in drawing order: sprites and world texts share the sorting layers.
struct WorldItem {
  int layer;
  int order;
  bool isText;
  size_t index;
};

}  // namespace

Renderer::Renderer(SDL_Renderer* sdl, const std::filesystem::path& spriteFolder, RenderOptions options)
    : Renderer(sdl, art::loadSpriteFolder(spriteFolder), TextFont(), options) {}

Renderer::Renderer(SDL_Renderer* sdl, std::map<std::string, art::PixelArt> sprites, TextFont font,
                   RenderOptions options)
    : sdl_(sdl),
      options_(options),
      sprites_(std::make_unique<SpriteTextures>(sdl, std::move(sprites))),
      texts_(sdl, std::move(font)) {
  // On a GPU a fill is the white texel stretched and tinted: the same pixels as a filled rectangle,
  // and one kind of drawing less for the driver, which prepares each kind it is first given (a
  // software GL driver compiles it, which is much of the window's first frame). The software
  // renderer keeps its own fills.
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(sdl, &info) != 0 || (info.flags & SDL_RENDERER_SOFTWARE)) return;
  white_ = SDL_CreateTexture(sdl, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, 1, 1);
  const uint32_t white = 0xffffffffu;
  if (white_ && SDL_UpdateTexture(white_, nullptr, &white, 4) != 0) {
    SDL_DestroyTexture(white_);
    white_ = nullptr;
  }
  if (white_) SDL_SetTextureScaleMode(white_, SDL_ScaleModeNearest);
}

Renderer::~Renderer() {
  if (white_) SDL_DestroyTexture(white_);
}

void Renderer::draw(const DrawList& list) {
  int outW = 0, outH = 0;
  SDL_GetRendererOutputSize(sdl_, &outW, &outH);
  view_ = makeView(static_cast<float>(outW), static_cast<float>(outH), list.canvasWidth, list.canvasHeight,
                   list.cameraCenter, list.cameraHalfHeight, list.worldAspect, options_.letterbox);
  stats_ = {};
  if (outW <= 0 || outH <= 0) return;  // a minimised window has nothing to show
  SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_NONE);
  setDrawColor(sdl_, options_.barColor);
  SDL_RenderClear(sdl_);
  SDL_Rect picture{static_cast<int>(std::lround(view_.x)), static_cast<int>(std::lround(view_.y)),
                   static_cast<int>(std::lround(view_.w)), static_cast<int>(std::lround(view_.h))};
  SDL_RenderSetClipRect(sdl_, &picture);
  fill(SDL_FRect{static_cast<float>(picture.x), static_cast<float>(picture.y), static_cast<float>(picture.w),
                 static_cast<float>(picture.h)},
       list.background, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_BLEND);
  if (list.look != look_) {
    look_ = list.look;
    inLook_.clear();
  }
  drawBackdrops(list);
  drawWorld(list);
  // The interface covers the whole output, bars and notch included: the canvas keeps it clear.
  SDL_RenderSetClipRect(sdl_, nullptr);
  for (const DrawWidget& widget : list.widgets) drawWidget(widget);
  if (options_.debugOverlay) drawDebug(list);
  texts_.endFrame();
}

void Renderer::drawWorld(const DrawList& list) {
  std::vector<WorldItem> items;
  items.reserve(list.sprites.size() + list.worldTexts.size());
  for (size_t i = 0; i < list.sprites.size(); ++i)
    items.push_back({list.sprites[i].sortingLayer, list.sprites[i].sortingOrder, false, i});
  for (size_t i = 0; i < list.worldTexts.size(); ++i)
    items.push_back({list.worldTexts[i].sortingLayer, list.worldTexts[i].sortingOrder, true, i});
  // Stable: equal layer and order keep the list's order, so the runtime decides ties.
  std::stable_sort(items.begin(), items.end(), [](const WorldItem& a, const WorldItem& b) {
    return a.layer != b.layer ? a.layer < b.layer : a.order < b.order;
  });
  for (const WorldItem& item : items) {
    if (item.isText)
      drawWorldText(list.worldTexts[item.index]);
    else
      drawSprite(list.sprites[item.index]);
  }
}

const SpriteTexture* Renderer::inLook(const std::string& name) {
  if (look_.empty()) return sprites_->find(name);
  auto it = inLook_.find(name);
  if (it != inLook_.end()) return it->second;
  const size_t hash = name.find('#');
  const std::string own =
      hash == std::string::npos ? name + "_" + look_ : name.substr(0, hash) + "_" + look_ + name.substr(hash);
  const SpriteTexture* texture = sprites_->contains(own) ? sprites_->find(own) : sprites_->find(name);
  inLook_.emplace(name, texture);
  return texture;
}

void Renderer::drawBackdrops(const DrawList& list) {
  for (const DrawBackdrop& backdrop : list.backdrops) drawBackdrop(backdrop, list.cameraCenter);
}

void Renderer::drawBackdrop(const DrawBackdrop& backdrop, Vec2 cameraCenter) {
  const SpriteTexture* texture = inLook(backdrop.sprite);
  if (!texture || texture->w <= 0 || texture->h <= 0) return;
  // The picture's corner in the world this frame, then in output pixels (y down).
  const Vec2 drift{(1.0f - backdrop.parallax.x) * (cameraCenter.x - backdrop.origin.x),
                   (1.0f - backdrop.parallax.y) * (cameraCenter.y - backdrop.origin.y)};
  const Vec2 corner = view_.worldToOutput(backdrop.topLeft + drift);
  const float w = static_cast<float>(texture->w) * backdrop.unitsPerPixel * view_.pixelsPerUnit;
  const float h = static_cast<float>(texture->h) * backdrop.unitsPerPixel * view_.pixelsPerUnit;
  if (w < 1.0f || h < 1.0f) return;  // a picture smaller than a pixel would repeat without end
  // A repeated picture starts at the copy just left of (above) the view; a single one where it is.
  auto first = [](float at, float size, float viewStart, bool repeat) {
    return repeat ? at + std::floor((viewStart - at) / size) * size : at;
  };
  const float x0 = first(corner.x, w, view_.x, backdrop.repeatX);
  const float y0 = first(corner.y, h, view_.y, backdrop.repeatY);
  const float xEnd = backdrop.repeatX ? view_.x + view_.w : x0 + 0.5f * w;
  const float yEnd = backdrop.repeatY ? view_.y + view_.h : y0 + 0.5f * h;
  setTint(texture->texture, {1.0f, 1.0f, 1.0f, backdrop.opacity}, texture->opaque);
  for (float y = y0; y < yEnd; y += h)
    for (float x = x0; x < xEnd; x += w) {
      // Whole output pixels, so that repeated copies meet without a seam.
      const SDL_FRect dest{std::floor(x), std::floor(y), std::floor(x + w) - std::floor(x),
                           std::floor(y + h) - std::floor(y)};
      SDL_RenderCopyF(sdl_, texture->texture, nullptr, &dest);
    }
}

void Renderer::drawSprite(const DrawSprite& sprite) {
  const SpriteTexture* texture = inLook(sprite.sprite);
  Vec2 size = sprite.size;
  if (size.x == 0.0f && size.y == 0.0f)
    size = texture ? Vec2(static_cast<float>(texture->w) / kPixelsPerUnit,
                          static_cast<float>(texture->h) / kPixelsPerUnit)
                   : Vec2(1.0f, 1.0f);
  const float w = std::abs(size.x * sprite.scale.x) * view_.pixelsPerUnit;
  const float h = std::abs(size.y * sprite.scale.y) * view_.pixelsPerUnit;
  const Vec2 anchor = view_.worldToOutput(sprite.position);
  // The sprite's pivot sits on its position (its centre unless the art says otherwise); a mirror
  // mirrors the pivot too.
  float pivotX = texture ? texture->pivotX : 0.5f, pivotY = texture ? texture->pivotY : 0.5f;
  if (sprite.scale.x < 0.0f) pivotX = 1.0f - pivotX;
  if (sprite.scale.y < 0.0f) pivotY = 1.0f - pivotY;
  const SDL_FPoint pivot{w * pivotX, h * (1.0f - pivotY)};
  // Cull by the rotated box's bounding circle about the pivot: most of a level is off screen.
  const float reach = std::sqrt(w * w + h * h);
  if (anchor.x + reach < view_.x || anchor.x - reach > view_.x + view_.w || anchor.y + reach < view_.y ||
      anchor.y - reach > view_.y + view_.h)
    return;
  SDL_FRect dest{anchor.x - pivot.x, anchor.y - pivot.y, w, h};
  ++stats_.spritesDrawn;
  if (!texture) {
    fillRect(dest, kMissingSprite);
    return;
  }
  setTint(texture->texture, sprite.tint, texture->opaque && sprite.rotationDeg == 0.0f);
  int flip = SDL_FLIP_NONE;
  if (sprite.scale.x < 0.0f) flip |= SDL_FLIP_HORIZONTAL;
  if (sprite.scale.y < 0.0f) flip |= SDL_FLIP_VERTICAL;
  if (flip == SDL_FLIP_NONE && sprite.rotationDeg == 0.0f) {
    SDL_RenderCopyF(sdl_, texture->texture, nullptr, &dest);
    return;
  }
  // The world turns counter-clockwise with y up; SDL's angle turns clockwise with y down.
  SDL_RenderCopyExF(sdl_, texture->texture, nullptr, &dest, -sprite.rotationDeg, &pivot,
                    static_cast<SDL_RendererFlip>(flip));
}

void Renderer::drawWorldText(const DrawWorldText& text) {
  const Vec2 centre = view_.worldToOutput(text.position);
  const float pixelSize = text.height * view_.pixelsPerUnit;
  drawText(text.text, pixelSize, text.color, SDL_FRect{centre.x, centre.y, 0, 0}, 1, true);
}

void Renderer::drawText(const std::string& text, float pixelSize, Color color, SDL_FRect box, int align,
                        bool outline) {
  TextTexture made = texts_.get(text, static_cast<int>(std::lround(pixelSize)));
  if (!made.texture) return;
  float x = box.x + (box.w - static_cast<float>(made.w)) * 0.5f;
  if (align == 0) x = box.x;
  if (align == 2) x = box.x + box.w - static_cast<float>(made.w);
  SDL_FRect dest{std::round(x), std::round(box.y + (box.h - static_cast<float>(made.h)) * 0.5f),
                 static_cast<float>(made.w), static_cast<float>(made.h)};
  if (outline) drawOutlineOf(made.texture, dest, pixelSize, color);
  setTint(made.texture, color);
  SDL_RenderCopyF(sdl_, made.texture, nullptr, &dest);
  ++stats_.textsDrawn;
}

// A text laid over the level must read on every world's sky, light or dark: a thin rim of the
// opposite brightness goes under it.
void Renderer::drawOutlineOf(SDL_Texture* texture, SDL_FRect dest, float pixelSize, Color color) {
  const float brightness = 0.299f * color.r + 0.587f * color.g + 0.114f * color.b;
  const Color rim = brightness < 0.5f ? Color{1.0f, 0.97f, 0.9f, 0.8f * color.a}
                                      : Color{0.04f, 0.04f, 0.1f, 0.8f * color.a};
  const float step = std::max(1.0f, std::round(pixelSize / 20.0f));
  setTint(texture, rim);
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx) {
      if (dx == 0 && dy == 0) continue;
      SDL_FRect moved{dest.x + static_cast<float>(dx) * step, dest.y + static_cast<float>(dy) * step, dest.w,
                      dest.h};
      SDL_RenderCopyF(sdl_, texture, nullptr, &moved);
    }
}

void Renderer::drawWidget(const DrawWidget& widget) {
  const Vec2 corner = view_.canvasToOutput({widget.x, widget.y});
  const SDL_FRect box{corner.x, corner.y, widget.w * view_.canvasScale, widget.h * view_.canvasScale};
  if (widget.kind == DrawWidget::Kind::Text) {
    drawText(widget.text, widget.fontSize * view_.canvasScale, widget.color, box, widget.align, true);
    return;
  }
  Color tint = widget.color;
  if (widget.kind == DrawWidget::Kind::Button && !widget.interactable)
    tint = {tint.r * 0.5f, tint.g * 0.5f, tint.b * 0.5f, tint.a * 0.7f};  // the greyed, inactive look
  const SpriteTexture* sprite = widget.sprite.empty() ? nullptr : sprites_->find(widget.sprite);
  if (!sprite) {
    fillRect(box, widget.sprite.empty() ? tint : kMissingSprite);
  } else {
    setTint(sprite->texture, tint, sprite->opaque);
    // A sprite with a declared border (a panel, a frame) keeps its bevel at any size; other images
    // stretch; buttons always slice.
    if (sprite->border > 0)
      drawNineSlice(*sprite, box, sprite->border,
                    static_cast<float>(sprite->border) * kUnitsPerBorderPixel * view_.canvasScale);
    else if (widget.kind == DrawWidget::Kind::Image)
      SDL_RenderCopyF(sdl_, sprite->texture, nullptr, &box);
    else
      drawNineSlice(*sprite, box, std::max(1, std::min(sprite->w, sprite->h) / 4),
                    kWidgetBorder * view_.canvasScale);
  }
  if (widget.kind != DrawWidget::Kind::Button) return;
  if (!widget.text.empty()) {
    Color ink = kButtonText;
    if (!widget.interactable) ink.a = 0.5f;
    drawText(widget.text, widget.fontSize * view_.canvasScale, ink, box, 1);
  }
  if (widget.selected) drawOutline(box, std::max(2.0f, 3.0f * view_.canvasScale), kSelectedOutline);
}

void Renderer::drawNineSlice(const SpriteTexture& sprite, SDL_FRect dest, int sourceBorder, float border) {
  const int src = std::clamp(sourceBorder, 1, std::max(1, std::min(sprite.w, sprite.h) / 2));
  const float edge = std::min({border, dest.w * 0.5f, dest.h * 0.5f});
  const int srcX[] = {0, src, sprite.w - src, sprite.w};
  const int srcY[] = {0, src, sprite.h - src, sprite.h};
  const float dstX[] = {dest.x, dest.x + edge, dest.x + dest.w - edge, dest.x + dest.w};
  const float dstY[] = {dest.y, dest.y + edge, dest.y + dest.h - edge, dest.y + dest.h};
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) {
      SDL_Rect from{srcX[col], srcY[row], srcX[col + 1] - srcX[col], srcY[row + 1] - srcY[row]};
      SDL_FRect to{dstX[col], dstY[row], dstX[col + 1] - dstX[col], dstY[row + 1] - dstY[row]};
      if (from.w <= 0 || from.h <= 0 || to.w <= 0.0f || to.h <= 0.0f) continue;
      SDL_RenderCopyF(sdl_, sprite.texture, &from, &to);
    }
  }
}

void Renderer::drawOutline(SDL_FRect box, float thickness, Color color) {
  fillRect({box.x - thickness, box.y - thickness, box.w + 2 * thickness, thickness}, color);
  fillRect({box.x - thickness, box.y + box.h, box.w + 2 * thickness, thickness}, color);
  fillRect({box.x - thickness, box.y, thickness, box.h}, color);
  fillRect({box.x + box.w, box.y, thickness, box.h}, color);
}

void Renderer::fillRect(SDL_FRect box, Color color) {
  fill(box, color, SDL_BLENDMODE_BLEND);
}

void Renderer::fill(const SDL_FRect& box, Color color, SDL_BlendMode blend) {
  if (white_) {
    SDL_SetTextureBlendMode(white_, blend);
    SDL_SetTextureColorMod(white_, channel(color.r), channel(color.g), channel(color.b));
    SDL_SetTextureAlphaMod(white_, channel(color.a));
    SDL_RenderCopyF(sdl_, white_, nullptr, &box);
    return;
  }
  SDL_SetRenderDrawBlendMode(sdl_, blend);
  setDrawColor(sdl_, color);
  SDL_RenderFillRectF(sdl_, &box);
}

void Renderer::drawDebug(const DrawList& list) {
  for (const DrawDebugShape& shape : list.debugShapes) {
    setDrawColor(sdl_, shape.color);
    std::vector<SDL_FPoint> points;
    auto add = [&](Vec2 world) {
      Vec2 out = view_.worldToOutput(world);
      points.push_back({out.x, out.y});
    };
    if (shape.kind == DrawDebugShape::Kind::Line) {
      add(shape.center);
      add(shape.size);
    } else if (shape.kind == DrawDebugShape::Kind::Box) {
      const float c = std::cos(shape.rotationDeg * kDegToRad), s = std::sin(shape.rotationDeg * kDegToRad);
      const Vec2 half = shape.size * 0.5f;
      for (Vec2 k : {Vec2(-1, -1), Vec2(1, -1), Vec2(1, 1), Vec2(-1, 1), Vec2(-1, -1)}) {
        Vec2 local(k.x * half.x, k.y * half.y);
        add(shape.center + Vec2(local.x * c - local.y * s, local.x * s + local.y * c));
      }
    } else {
      constexpr int kSegments = 24;
      for (int i = 0; i <= kSegments; ++i) {
        float angle = 2.0f * 3.14159265f * static_cast<float>(i) / kSegments;
        add(shape.center + Vec2(std::cos(angle), std::sin(angle)) * shape.size.x);
      }
    }
    SDL_RenderDrawLinesF(sdl_, points.data(), static_cast<int>(points.size()));
  }
  const float lineHeight = 18.0f * view_.canvasScale;
  float y = view_.canvasY + 4.0f * view_.canvasScale;
  for (const std::string& line : list.debugLines) {
    TextTexture made = texts_.get(line, static_cast<int>(std::lround(lineHeight * 0.85f)));
    if (made.texture)
      fillRect({view_.canvasX, y, static_cast<float>(made.w) + 8.0f * view_.canvasScale, lineHeight},
               {0, 0, 0, 0.6f});
    drawText(line, lineHeight * 0.85f, Color::fromBytes(255, 255, 255),
             {view_.canvasX + 4.0f * view_.canvasScale, y, 0, lineHeight}, 0);
    y += lineHeight;
  }
}

}  // namespace tw::render
