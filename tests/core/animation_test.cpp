// Animation tables: the first pose whose conditions hold, cycles by play time, and bad tables named.

#include <gtest/gtest.h>

#include "platform/present/animation.h"
#include "platform/present/animator.h"
#include "platform/scene/scene_error.h"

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
