// The player's input merges the plain device input, the controller's variant of each action and the
// on-screen controls.

#include <gtest/gtest.h>

#include <string>

#include "game_support/game_runtime.h"
#include "player/merged_input.h"

namespace game::test {
namespace {

TEST(MergedInput, EverySourceOfAnActionCountsWhateverTheNameLength) {
  // A name longer than the controller variant's own buffer takes the long way to the same answer.
  const std::string longAction(60, 'A');
  for (const std::string& action : {std::string("Jump"), longAction}) {
    struct Source {
      tw::InputRegistry& registry;
      std::string name;
    };
    auto rt = makeGameRuntime();
    tw::Input& in = rt->input();
    for (const Source& s :
         {Source{in.engine, action}, Source{in.engine, action + "X360"}, Source{in.onScreen, action}}) {
      SCOPED_TRACE(s.name);
      s.registry.press(s.name);
      s.registry.setAxis(s.name, 0.5f);
      rt->tick(0.02);
      EXPECT_TRUE(mergedInput::button(*rt, action));
      EXPECT_FALSE(mergedInput::buttonUp(*rt, action));
      EXPECT_EQ(mergedInput::axisRaw(*rt, action), 0.5f);
      s.registry.release(s.name);
      s.registry.setAxis(s.name, 0.0f);
      rt->tick(0.02);
      EXPECT_FALSE(mergedInput::button(*rt, action));
      EXPECT_TRUE(mergedInput::buttonUp(*rt, action));
      EXPECT_EQ(mergedInput::axisRaw(*rt, action), 0.0f);
    }
  }
}

}  // namespace
}  // namespace game::test
