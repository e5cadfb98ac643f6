// What a run decides does not depend on its front-end: the same input gives the same dump headless,
// headless with pictures written, in a window under Xvfb, and replayed from a window's recording.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "fixture_assets.h"
#include "temp_folder.h"

namespace {

namespace fs = std::filesystem;

// A scratch assets folder: the game fixture's scenes and settings with the game's own sprites and
// their animation tables.
class FrontEndIdentityTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process's own scratch folder: runs started in the same millisecond (the random seed this
    // once named it by) shared one.
    dir = tw::testing_support::freshTestFolder();
    tw::testing_support::makeFixtureAssets(dir, "game");
    // A button whose operation throws at frame 5; the blob flipped by a button at frame 20 (its
    // animator's trigger consumed in that frame, drawn or not); a mouse click on nothing.
    std::ofstream(dir / "flip.txt")
        << "5 click Broken Button\n20 click Flip Button\n30 pointer down -1 10 10\n"
           "31 pointer up -1\n";
  }
  void TearDown() override { fs::remove_all(dir); }

  std::string common() const {
    return " --assets '" + (dir / "assets").string() +
           "' --scene animated --frames 60 --memory-prefs --now 2026-12-23T10:00:00";
  }
  int headless(const std::string& args) {
    const std::string cmd =
        std::string(TW_TRAPWORLDS_EXE) + " --headless" + common() + " " + args + " 2>/dev/null";
    return std::system(cmd.c_str());
  }
  int window(const std::string& args) {
    // The X and D-Bus client libraries leak a little at exit; that is theirs, so leaks are not checked here.
    const std::string cmd = "ASAN_OPTIONS=detect_leaks=0 SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=dummy '" +
                            std::string(TW_UNDER_XVFB) + "' 1280x720x24 " + std::string(TW_TRAPWORLDS_EXE) +
                            common() + " " + args + " >/dev/null 2>&1";
    return std::system(cmd.c_str());
  }
  std::string read(const std::string& name) const {
    std::ifstream in(dir / name);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::string file(const std::string& name) const { return "'" + (dir / name).string() + "'"; }
  static bool haveXvfb() { return std::system("command -v Xvfb >/dev/null 2>&1") == 0; }

  fs::path dir;
};

TEST_F(FrontEndIdentityTest, DrawingOrNotTheDumpIsTheSameByteForByte) {
  const std::string input = " --input " + file("flip.txt");
  ASSERT_EQ(headless(input + " --dump " + file("plain.json")), 0);
  ASSERT_EQ(headless(input + " --dump " + file("shots.json") + " --screenshot-every 7 " + file("shots")), 0);
  const std::string plain = read("plain.json");
  EXPECT_EQ(plain, read("shots.json"));
  EXPECT_FALSE(fs::is_empty(dir / "shots"));

  // The trigger was consumed and the frames chosen from the tables without a picture being drawn.
  const auto dump = nlohmann::json::parse(plain);
  std::map<std::string, nlohmann::json> fields;
  for (const auto& o : dump["objects"])
    for (const auto& c : o["components"])
      fields[o["path"].get<std::string>() + "/" + c["type"].get<std::string>()] = c["fields"];
  EXPECT_EQ(fields["Blob/SpriteRenderer"]["frameName"], "walk1");
  EXPECT_EQ(fields["Blob/Animator"]["parameters"], nlohmann::json::object())
      << "the flip trigger is consumed";
  EXPECT_EQ(fields["Coin/SpriteRenderer"]["frameName"], "2") << "a second at six frames a second";
  EXPECT_EQ(fields["Canvas/Flip Button/Button"]["clicks"], 1);
  // The throwing operation: one error line in the frame of its click, and the run went on to exit 0.
  EXPECT_EQ(dump["frame"], 60);
  EXPECT_EQ(dump["log"], nlohmann::json::parse(R"([{"frame": 5, "level": "error",
      "text": "ObjectMovement on Mover: operation SetDirectionX: bad argument \"sideways\""}])"));

  if (!haveXvfb()) GTEST_SKIP() << "Xvfb is not installed";
  ASSERT_EQ(window(input + " --dump " + file("window.json")), 0);
  EXPECT_EQ(plain, read("window.json"));
}

TEST_F(FrontEndIdentityTest, AWindowSessionRecordedUnderXvfbReplaysHeadlessToTheSameDump) {
  if (!haveXvfb()) GTEST_SKIP() << "Xvfb is not installed";
  ASSERT_EQ(window("--input " + file("flip.txt") + " --record " + file("session.txt") + " --dump " +
                   file("window.json")),
            0);
  const std::string recorded = read("session.txt");
  EXPECT_NE(recorded.find("20 click Flip Button"), std::string::npos) << recorded;
  EXPECT_NE(recorded.find("30 pointer down -1 10 10"), std::string::npos) << recorded;
  ASSERT_EQ(headless("--input " + file("session.txt") + " --dump " + file("replay.json")), 0);
  EXPECT_EQ(read("window.json"), read("replay.json"));
}

}  // namespace
