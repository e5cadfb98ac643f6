// The log in the dump: a long run keeps its newest lines, and the dump says how many went before.

#include <gtest/gtest.h>

#include "game_support/game_runtime.h"
#include "platform/scene/dump.h"

namespace tw {
namespace {

TEST(DumpLog, TheNewestLinesAreDumpedWithTheCountOfThoseDropped) {
  auto rt = game::test::makeGameRuntime();
  rt->loadSceneNow("Main Menu");
  rt->tick(0.02);
  const size_t before = rt->log().entries().size();
  EXPECT_EQ(dumpRuntime(*rt)["logDropped"], 0);

  const size_t written = Log::kMemoryLines + 5;
  for (size_t i = 0; i < written; ++i) rt->log().info("line " + std::to_string(i));
  const Json dump = dumpRuntime(*rt);
  ASSERT_EQ(dump["log"].size(), Log::kMemoryLines);
  EXPECT_EQ(dump["logDropped"], before + 5);
  EXPECT_EQ(dump["log"].front()["text"], "line 5");
  EXPECT_EQ(dump["log"].back()["text"], "line " + std::to_string(written - 1));
}

}  // namespace
}  // namespace tw
