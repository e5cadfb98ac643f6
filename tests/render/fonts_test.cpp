#include "render/fonts.h"

#include <gtest/gtest.h>

#include <fstream>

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
