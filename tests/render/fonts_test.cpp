/*
 * Checks the text cache by drawing into an offscreen software target and reading pixels back. One
 * test looks at texture sizes and pointer identity, another compares cached text pixel for pixel
 * with the same text rendered directly through SDL_ttf, and the last covers an absent and an
 * unreadable font. The two drawing helpers share the caller's target, clearing it before each
 * picture.
 */
#include "render/fonts.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "render/screenshot.h"
#include "temp_folder.h"

namespace tw::render {
namespace {

TEST(TextCache, RendersChineseAndLatinAndCachesPerTextAndSize) {
  ASSERT_TRUE(findTextFont().has_value()) << "install fonts-wqy-microhei";
  SoftwareTarget target(64, 64);
  TextCache cache(target.renderer());
  ASSERT_EQ(cache.problem(), "");
  TextTexture pause = cache.get("暂停", 32);
  ASSERT_NE(pause.texture, nullptr);
  // 28 pixels a glyph leaves some slack below the nominal 32, so the two must span at least 56.
  EXPECT_GE(pause.w, 2 * 28) << "two full-width glyphs";
  EXPECT_GE(pause.h, 32);
  EXPECT_EQ(cache.get("暂停", 32).texture, pause.texture);
  EXPECT_NE(cache.get("暂停", 48).texture, pause.texture);
  EXPECT_NE(cache.get("Pause", 32).texture, nullptr);
  EXPECT_EQ(cache.get("", 32).texture, nullptr);
}

// What `texture` shows drawn at its size, white on black.
std::vector<Color> drawn(SoftwareTarget& target, SDL_Texture* texture) {
  // The clear wipes the previous picture, so two calls on one target can be compared.
  SDL_SetRenderDrawColor(target.renderer(), 0, 0, 0, 255);
  SDL_RenderClear(target.renderer());
  int w = 0, h = 0;
  SDL_QueryTexture(texture, nullptr, nullptr, &w, &h);
  const SDL_Rect box{0, 0, w, h};
  SDL_RenderCopy(target.renderer(), texture, nullptr, &box);
  std::vector<Color> pixels;
  for (int y = 0; y < target.height(); ++y)
    for (int x = 0; x < target.width(); ++x) pixels.push_back(target.pixel(x, y));
  return pixels;
}

// The text as a font opened at `pixelSize` from its file draws it.
std::vector<Color> drawnByFontOpenedAt(SoftwareTarget& target, const std::string& text, int pixelSize) {
  // SDL_ttf counts its initialisations, so this pair of TTF_Init and TTF_Quit leaves the library
  // running for a cache that is still alive.
  EXPECT_EQ(TTF_Init(), 0);
  TTF_Font* font = TTF_OpenFont(findTextFont()->c_str(), pixelSize);
  EXPECT_NE(font, nullptr) << TTF_GetError();
  // A wrap width of 0 breaks lines at newlines alone.
  SDL_Surface* surface = TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), SDL_Color{255, 255, 255, 255}, 0);
  SDL_Texture* texture = SDL_CreateTextureFromSurface(target.renderer(), surface);
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  std::vector<Color> pixels = drawn(target, texture);
  SDL_DestroyTexture(texture);
  SDL_FreeSurface(surface);
  TTF_CloseFont(font);
  TTF_Quit();
  return pixels;
}

TEST(TextCache, ATextDrawsAsTheFontOpenedAtItsSizeWhicheverSizesCameBefore) {
  ASSERT_TRUE(findTextFont().has_value()) << "install fonts-wqy-microhei";
  SoftwareTarget target(160, 64);
  TextCache cache(target.renderer());
  const std::string text = "Ab 暂停";
  for (int size : {40, 20, 31}) {
    SCOPED_TRACE(size);
    // Asking for size 27 in between means that 40, 20 and 31 each follow a different size.
    cache.get("other", 27);
    EXPECT_EQ(drawn(target, cache.get(text, size).texture), drawnByFontOpenedAt(target, text, size));
  }
  EXPECT_EQ(cache.problem(), "");
}

TEST(TextCache, WithoutAUsableFontTextsAreSkippedWithAClearMessage) {
  SoftwareTarget target(64, 64);
  {
    TextCache cache(target.renderer(), std::nullopt);
    EXPECT_NE(cache.problem().find("fonts-wqy-microhei"), std::string::npos) << cache.problem();
    EXPECT_EQ(cache.get("暂停", 32).texture, nullptr);
  }
  {
    const auto notAFont = testing_support::freshTestFolder() / "not_a_font.ttc";
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // cache opens the file.
    std::ofstream(notAFont) << "this is not a font";
    TextCache cache(target.renderer(), notAFont);
    EXPECT_EQ(cache.get("Pause", 32).texture, nullptr);
    // Read after get(), so the message may come from the constructor or from the first request.
    EXPECT_NE(cache.problem().find("not_a_font.ttc"), std::string::npos) << cache.problem();
  }
}

}  // namespace
}  // namespace tw::render
