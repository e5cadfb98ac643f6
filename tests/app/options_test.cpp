// Command-line values the game must refuse rather than run with.

#include "options.h"

#include <gtest/gtest.h>

namespace app {
namespace {

// Runs a table of flag and value pairs that must each make parseOptions throw a UsageError, then
// parses one valid command line and checks the fields it fills, so tightening a check too far
// fails here as well.
TEST(Options, ValuesThatCannotRunAreRefusedNamingTheFlag) {
  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  // Near misses pin the order of checks: 1e-300 is a number but out of range, while nan is refused
  // before any range applies. The width 4294967360 is 2^32 + 64, so cut to 32 bits it would become
  // 64 and pass the size limit.
  const Case cases[] = {
      {{"--fps", "nan"}, "--fps: expected a number"},
      {{"--fps", "inf"}, "--fps: expected a number"},
      {{"--fps", "1e-300"}, "--fps: must be from 1 to 1000"},
      {{"--fps", "0.5"}, "--fps: must be from 1 to 1000"},
      {{"--size", "4294967360x720"}, "--size: between 64x64 and 8192x8192"},
      {{"--size", "1280x99999999999999999999"}, "--size: expected a whole number"},
      {{"--safe-area", "132,0,0"}, "--safe-area: expected L,T,R,B"},
      {{"--safe-area", "132,0,-4,0"}, "--safe-area: expected a whole number"},
      {{"--safe-area", "132,0,0,0,0"}, "--safe-area: expected a whole number"},
      {{"--dpi", "-1"}, "--dpi: must be from 0 to 2000"},
      {{"--platform", "ios"}, "--platform: expected desktop or android"},
      {{"--app-id", "com.example/../x"}, "--app-id: expected a package name"},
      {{"--app-id", "com..game"}, "--app-id: expected a package name"},
      {{"--app-id", "game"}, "--app-id: expected a package name"},
      {{"--app-id", "com.1game"}, "--app-id: expected a package name"},
      {{"--data-dir", ""}, "--data-dir: expected a path"},
      {{"--input", ""}, "--input: expected a path"},
      {{"--scene", ""}, "--scene: expected a scene name"},
      {{"--input-from-scene", "WORLD 02"}, "--input-from-scene: expected SCENE=FILE"},
      {{"--input-from-scene", "=world02.txt"}, "--input-from-scene: expected SCENE=FILE"},
      {{"--input-from-scene", "WORLD 02="}, "--input-from-scene: expected SCENE=FILE"},
      {{"--pref", "volume=float:1e39"}, "--pref volume: too large for a 32-bit float"},
      {{"--pref", "volume=float:nan"}, "--pref volume: expected a number"},
  };
  for (const Case& c : cases) {
    // Names the failing pair in the output; every case needs at least two arguments for this.
    SCOPED_TRACE(c.args[0] + " " + c.args[1]);
    try {
      parseOptions(c.args);
      // Reached only when nothing was thrown; it doesn't stop the loop, so the remaining cases
      // still run.
      ADD_FAILURE() << "accepted";
    } catch (const UsageError& e) {
      // A substring match, so the error may say more than the expected text.
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
  // 8192x64 sits on both size limits, which are inclusive.
  const Options ok =
      parseOptions({"--fps", "30", "--size", "8192x64", "--pref", "volume=float:-0.5", "--safe-area",
                    "132,8,0,40", "--dpi", "403", "--platform", "android", "--app-id", "com.example.my_game2",
                    "--input-from-scene", "WORLD 02=a=b.txt", "--input-from-scene", "WORLD 03=c.txt"});
  EXPECT_EQ(ok.fps, 30.0);
  // Four different insets, so a swapped order shows up.
  EXPECT_EQ(ok.insetLeft, 132);
  EXPECT_EQ(ok.insetTop, 8);
  EXPECT_EQ(ok.insetRight, 0);
  EXPECT_EQ(ok.insetBottom, 40);
  EXPECT_EQ(ok.dpi, 403.0);
  EXPECT_EQ(ok.platform, "android");
  EXPECT_EQ(ok.appId, "com.example.my_game2");
  EXPECT_EQ(ok.width, 8192);
  EXPECT_EQ(ok.height, 64);
  // Fatal on a mismatch, since the lines below index both entries.
  ASSERT_EQ(ok.sceneScripts.size(), 2u);
  EXPECT_EQ(ok.sceneScripts[0].scene, "WORLD 02");
  // Only the first equals sign separates scene from file.
  EXPECT_EQ(ok.sceneScripts[0].file, "a=b.txt");
  EXPECT_EQ(ok.sceneScripts[1].scene, "WORLD 03");
}

}  // namespace
}  // namespace app
