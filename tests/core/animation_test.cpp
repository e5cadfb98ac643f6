// Animation tables: the first pose whose conditions hold, cycles by play time, and bad tables named.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "art/pixel_art.h"
#include "platform/core/builtins.h"
#include "platform/core/runtime.h"
#include "platform/present/animation.h"
#include "platform/present/animator.h"
#include "platform/present/rendering.h"
#include "platform/scene/assets.h"
#include "platform/scene/scene_error.h"
#include "temp_folder.h"

namespace tw::test {
namespace {

TEST(AnimationTable, TheFirstPoseThatHoldsIsShownAndTriggerPosesStay) {
  const AnimationTable table = AnimationTable::parse(R"({"poses": [
      {"frame": "dead", "trigger": "respawn"},
      {"frame": "jump", "when": "isJumping"},
      {"frame": "idle", "below": {"absSpeed": 0.05}},
      {"frames": ["w1", "w2", "w3"], "rate": 4.0, "rateBy": "absSpeed"}]})",
                                                     "neko.anim.json");
  EXPECT_EQ(table.triggers, std::vector<std::string>{"respawn"});
  Animator a;
  EXPECT_EQ(table.frameFor(a), "idle");
  a.setFloat("absSpeed", 2.0f);
  a.advance(0.5, 0.5);  // 6 frames a second: the fourth frame, w1 again
  EXPECT_EQ(table.frameFor(a), "w1");
  a.advance(0.2, 0.2);  // 4.2 frames in: w2
  EXPECT_EQ(table.frameFor(a), "w2");
  a.setBool("isJumping", true);
  EXPECT_EQ(table.frameFor(a), "jump");
  a.setTrigger("respawn");
  EXPECT_EQ(table.frameFor(a), "dead");
  EXPECT_TRUE(a.consumeTrigger("respawn"));
  EXPECT_EQ(table.frameFor(a), "dead") << "the pose a consumed trigger started stays";
}

// After a super mushroom the cat is drawn in its grown frames, pose for pose, standing on the same
// feet: the lowest row of cat is the bottom of the small frame's (both frames are centred on it).
TEST(AnimationTable, TheGrownCatHasItsOwnFrameForEveryPoseStandingOnTheSameFeet) {
  const std::filesystem::path sprites = std::filesystem::path(TW_ASSETS_DIR) / "sprites";
  std::stringstream text;
  text << std::ifstream(sprites / "neko.anim.json").rdbuf();
  const AnimationTable table = AnimationTable::parse(text.str(), "neko.anim.json");
  const art::PixelArt neko = art::loadPixelArtFile(sprites / "neko.txt");
  // Rows below the feet, counted from the frame's bottom edge; the feet are centred vertically.
  auto feetBelowCentre = [](const art::PixelImage& image) {
    int lowest = -1;
    for (int y = 0; y < image.height; ++y)
      for (int x = 0; x < image.width; ++x)
        if (image.rgba[(static_cast<size_t>(y) * static_cast<size_t>(image.width) + static_cast<size_t>(x)) *
                           4 +
                       3] != 0)
          lowest = y;
    return lowest + 1 - image.height / 2;
  };
  const char* bools[] = {"", "isClimbing", "isCrouching", "isJumping", "isFalling"};
  for (float speed : {0.0f, 3.0f}) {
    for (const char* pose : bools) {
      Animator a;
      a.setFloat("absSpeed", speed);
      if (*pose) a.setBool(pose, true);
      const std::string small = table.frameFor(a);
      a.setTrigger("growing");
      const std::string grown = table.frameFor(a);
      EXPECT_TRUE(a.consumeTrigger("growing"));
      EXPECT_EQ(table.frameFor(a), grown) << "grown for good";
      SCOPED_TRACE(small);
      EXPECT_EQ(grown, "big_" + small);
      ASSERT_NE(neko.find(small), nullptr);
      ASSERT_NE(neko.find(grown), nullptr);
      EXPECT_GT(neko.find(grown)->height, neko.find(small)->height);
      EXPECT_EQ(feetBelowCentre(*neko.find(grown)), feetBelowCentre(*neko.find(small)));
    }
  }
}

// The system finds a table's parameters in an animator once; parameters the game sets for the first
// time later on, and a sheet changed under the renderer, are still followed frame by frame.
TEST(AnimationSystem, ParametersSetLaterAndANewSheetAreFollowed) {
  const std::filesystem::path assets = tw::testing_support::freshTestFolder();
  std::filesystem::create_directories(assets / "sprites");
  std::ofstream(assets / "sprites" / "blob.anim.json") << R"({"poses": [
      {"frame": "squashed", "trigger": "stomped"},
      {"frame": "jump", "when": "isJumping"},
      {"frame": "idle", "below": {"speed": 0.5}},
      {"frames": ["walk1", "walk2"], "rate": 1.0, "rateBy": "speed"}]})";
  std::ofstream(assets / "sprites" / "other.anim.json") << R"({"poses": [{"frame": "other"}]})";
  ComponentRegistry registry;
  registerPlatformComponents(registry);
  Runtime rt(registry, RuntimeConfig{assets.string()}, makeMemoryPreferences());
  installSystems(rt);
  GameObject& blob = rt.createObject("Blob");
  auto* animator = blob.addComponent<Animator>();
  auto* renderer = blob.addComponent<SpriteRenderer>();
  const Sprite sheet{"blob"}, other{"other"};
  renderer->sprite = &sheet;
  rt.tick(0.02);
  EXPECT_EQ(renderer->frameName, "idle");
  animator->setFloat("speed", 1.0f);
  rt.tick(0.02);
  EXPECT_EQ(renderer->frameName, "walk1");
  animator->setBool("isJumping", true);
  rt.tick(0.02);
  EXPECT_EQ(renderer->frameName, "jump");
  animator->setTrigger("stomped");
  rt.tick(0.02);
  EXPECT_EQ(renderer->frameName, "squashed");
  EXPECT_FALSE(animator->triggerSet("stomped")) << "consumed by the system";
  animator->setBool("isJumping", false);
  rt.tick(0.02);
  EXPECT_EQ(renderer->frameName, "squashed") << "the pose a consumed trigger started stays";
  renderer->sprite = &other;
  rt.tick(0.02);
  EXPECT_EQ(renderer->frameName, "other");
}

TEST(AnimationTable, BadTablesNameTheFileAndTheField) {
  const std::pair<const char*, const char*> cases[] = {
      {"[]", "t.json: expected {\"poses\": [...]}"},
      {R"({"poses": [{"when": "x"}]})", "t.json: poses[0]: needs \"frame\" or \"frames\""},
      {R"({"poses": [{"frame": "a"}, {"frame": "b", "rate": -1}]})", "t.json: poses[1]: \"rate\" must be"},
      {R"({"poses": [{"frame": "a", "below": 3}]})", "\"below\" must be {\"PARAMETER\": NUMBER}"},
      {R"({"poses": [{"frame": "a", "wen": "x"}]})", "t.json: poses[0]: unknown field \"wen\""},
      {"{", "t.json: not JSON"},
  };
  for (const auto& [text, expected] : cases) {
    try {
      AnimationTable::parse(text, "t.json");
      ADD_FAILURE() << "parsed: " << text;
    } catch (const SceneError& e) {
      EXPECT_NE(std::string(e.what()).find(expected), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace tw::test
