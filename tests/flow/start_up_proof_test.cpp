// The game as a new player starts it, headless from the command line with no scene named: the splash,
// a tap into the menu, the daily sign-in on two dates in one data folder, and the lives panel's video
// with an empty stock. The saved keys and the log are read from the dump.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "temp_folder.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const fs::path kProofs = fs::path(TW_FIXTURES_DIR).parent_path() / "proofs";

class StartUpProof : public ::testing::Test {
 protected:
  void SetUp() override { dir = tw::testing_support::freshTestFolder(); }

  json play(const std::string& script, const std::string& now, const std::string& more = "") {
    const fs::path dumpFile = dir / "dump.json";
    const std::string cmd = std::string(TW_TRAPWORLDS_EXE) + " --headless --frames 300 --input '" +
                            (kProofs / script).string() + "' --data-dir '" + (dir / "data").string() +
                            "' --now " + now + " --seed 1 " + more + " --dump '" + dumpFile.string() +
                            "' 2>'" + (dir / "stderr.txt").string() + "'";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
    std::ifstream in(dumpFile);
    return json::parse(in, nullptr, false);
  }
  static json saved(const json& dump, const std::string& key) {
    return dump["preferences"].contains(key) ? dump["preferences"][key]["value"] : json();
  }
  /// The frame of the first log line with this text, or -1.
  static int firstLogged(const json& dump, const std::string& text) {
    for (const json& line : dump["log"])
      if (line["text"] == text) return line["frame"].get<int>();
    return -1;
  }
  static bool hasObject(const json& dump, const std::string& path) {
    for (const json& o : dump["objects"])
      if (o["path"] == path) return true;
    return false;
  }

  fs::path dir;
};

TEST_F(StartUpProof, TheSplashOpensTheMenuAndTheSignInClaimsOneDayADate) {
  json dump = play("splash_sign_in.txt", "2026-12-23T10:00:00");
  ASSERT_FALSE(dump.is_discarded());
  EXPECT_EQ(dump["scene"], "Main Menu");
  // The tap at frame 30 fell on the notice; the one at 90 opened the menu 0.8 s later.
  EXPECT_GE(firstLogged(dump, "关卡================4"), 90 + 48);
  EXPECT_NE(firstLogged(dump, "刷新签到"), -1);
  EXPECT_EQ(saved(dump, "hp"), 25);
  EXPECT_EQ(saved(dump, "qiandaonum"), 1);
  EXPECT_EQ(saved(dump, "isget"), 1);
  EXPECT_EQ(saved(dump, "qiandaoday"), "2026-12-23");

  dump = play("splash_sign_in.txt", "2026-12-24T09:00:00");  // the next morning, same data folder
  ASSERT_FALSE(dump.is_discarded());
  EXPECT_NE(firstLogged(dump, "不同天"), -1);
  EXPECT_EQ(saved(dump, "dunnum"), 1);
  EXPECT_EQ(saved(dump, "hp"), 25);
  EXPECT_EQ(saved(dump, "qiandaonum"), 2);
  EXPECT_EQ(saved(dump, "qiandaoday"), "2026-12-24");
}

TEST_F(StartUpProof, WithAnEmptyStockTheLivesPanelsVideoGivesFiveLives) {
  const json dump =
      play("splash_lives_video.txt", "2026-12-23T10:00:00", "--pref hp=int:0 --host-reward accept");
  ASSERT_FALSE(dump.is_discarded());
  EXPECT_EQ(dump["scene"], "Main Menu");
  EXPECT_NE(firstLogged(dump, "显示看视频得生命"), -1);
  EXPECT_NE(firstLogged(dump, "看视频+5hp"), -1);
  EXPECT_EQ(saved(dump, "hp"), 5);
  EXPECT_FALSE(hasObject(dump, "Canvas/gethp(Clone)"));
}

}  // namespace
