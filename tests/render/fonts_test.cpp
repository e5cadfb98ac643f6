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
  EXPECT_GE(pause.w, 2 * 28) << "two full-width glyphs";
  EXPECT_GE(pause.h, 32);
  EXPECT_EQ(cache.get("暂停", 32).texture, pause.texture);
  EXPECT_NE(cache.get("暂停", 48).texture, pause.texture);
  EXPECT_NE(cache.get("Pause", 32).texture, nullptr);
  EXPECT_EQ(cache.get("", 32).texture, nullptr);
}

// What a text at a size draws, in white on black.
std::vector<Color> drawn(TextCache& cache, SoftwareTarget& target, const std::string& text, int pixelSize) {
  SDL_SetRenderDrawColor(target.renderer(), 0, 0, 0, 255);
  SDL_RenderClear(target.renderer());
  const TextTexture t = cache.get(text, pixelSize);
  const SDL_Rect box{0, 0, t.w, t.h};
  SDL_RenderCopy(target.renderer(), t.texture, nullptr, &box);
  std::vector<Color> pixels;
  for (int y = 0; y < target.height(); ++y)
    for (int x = 0; x < target.width(); ++x) pixels.push_back(target.pixel(x, y));
  return pixels;
}

TEST(TextCache, ATextDrawsTheSameWhicheverSizesCameBefore) {
  ASSERT_TRUE(findTextFont().has_value()) << "install fonts-wqy-microhei";
  SoftwareTarget target(160, 64);
  TextCache fresh(target.renderer());
  TextCache resized(target.renderer());
  const std::string text = "Ab 暂停";
  resized.get(text, 20);
  resized.get("other", 31);
  const std::vector<Color> first = drawn(fresh, target, text, 40);
  EXPECT_EQ(drawn(resized, target, text, 40), first);
  EXPECT_NE(drawn(resized, target, text, 20), first);
  EXPECT_EQ(resized.problem(), "");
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
    std::ofstream(notAFont) << "this is not a font";
    TextCache cache(target.renderer(), notAFont);
    EXPECT_EQ(cache.get("Pause", 32).texture, nullptr);
    EXPECT_NE(cache.problem().find("not_a_font.ttc"), std::string::npos) << cache.problem();
  }
}

}  // namespace
}  // namespace tw::render
