// The first world played headless from the command line, across its scene loads: from the spawn point
// through two flag poles and castles into the castle section and its keeper, up to the complete panel; and,
// separately, three deaths in a gap with two restarts and a way out through the restart panel.
// The saved keys are read from the dump.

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

json play(const std::string& script, int frames, const std::string& extra = "",
          const std::string& scene = "WORLD 01") {
  const fs::path dir = tw::testing_support::freshTestFolder();
  const fs::path dumpFile = dir / "dump.json";
  const std::string cmd = std::string(TW_TRAPWORLDS_EXE) + " --headless --scene '" + scene + "' --frames " +
                          std::to_string(frames) + " --input '" + (kProofs / script).string() +
                          "' --memory-prefs --now 2026-12-23T10:00:00 --seed 1 " + extra + " --dump '" +
                          dumpFile.string() + "' 2>'" + (dir / "stderr.txt").string() + "'";
  EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
  std::ifstream in(dumpFile);
  return json::parse(in, nullptr, false);
}

const json& object(const json& dump, const std::string& path) {
  static const json none;
  for (const json& o : dump["objects"])
    if (o["path"] == path) return o;
  return none;
}

json saved(const json& dump, const std::string& key) {
  return dump["preferences"].contains(key) ? dump["preferences"][key]["value"] : json();
}

int countLines(const json& dump, const std::string& text) {
  int n = 0;
  for (const json& line : dump["log"]) n += line["text"] == text;
  return n;
}

TEST(WorldProof, TheFirstWorldFromItsSpawnPointToTheCompletePanel) {
  const json dump = play("world01_complete.txt", 3300);
  ASSERT_FALSE(dump.is_discarded());
  EXPECT_EQ(dump["scene"], "WORLD 01-3");
  EXPECT_EQ(object(dump, "Canvas/Complete Panel")["active"], true);
  EXPECT_EQ(object(dump, "Canvas/Navigation Panel")["active"], true);
  EXPECT_EQ(object(dump, "Canvas/Complete Panel/Result")["components"][1]["fields"]["text"],
            "你已成功通关\nWORLD 01\n使用 3 条命.");
  // Through the poles, their feet and the castles of sections 1 and 2.
  EXPECT_GE(countLines(dump, "进入===========Goal/Pole"), 2);
  EXPECT_GE(countLines(dump, "进入===========Goal/Bottom"), 2);
  EXPECT_EQ(countLines(dump, "死亡"), 0);
  // Completing the world: its progress back to the start, its best result kept, world 2 opened.
  EXPECT_EQ(saved(dump, "WORLD01loadScene"), "WORLD 01");
  EXPECT_EQ(saved(dump, "WORLD01spawnScene"), "WORLD 01");
  EXPECT_EQ(saved(dump, "WORLD01Lives"), 3);
  EXPECT_EQ(saved(dump, "WORLD01HighestLives"), 3);
  EXPECT_EQ(saved(dump, "WORLD01-3SpawnPointIdx"), 2);  // the castle's checkpoint stays after completion
  EXPECT_EQ(saved(dump, "WorldReached"), 2);
  EXPECT_EQ(saved(dump, "WORLD02loadScene"), "WORLD 02");
}

TEST(WorldProof, NextOnTheLastWorldsCompletePanelEndsTheGameAtTheMenu) {
  const json dump = play("world05_complete.txt", 5300, "", "WORLD 05");
  ASSERT_FALSE(dump.is_discarded());
  EXPECT_EQ(dump["scene"], "Main Menu");
  EXPECT_EQ(saved(dump, "WORLD05loadScene"), "WORLD 05");
  EXPECT_EQ(saved(dump, "WORLD05HighestLives"), 3);
  // The menu is no world: nothing of a world's progress is saved under its name.
  EXPECT_TRUE(saved(dump, "MainMenuloadScene").is_null());
  EXPECT_TRUE(saved(dump, "MainMenuLives").is_null());
}

TEST(WorldProof, ThreeDeathsThenOutThroughTheRestartPanel) {
  const json dump = play("world01_three_deaths.txt", 1700);
  ASSERT_FALSE(dump.is_discarded());
  EXPECT_EQ(dump["scene"], "Main Menu");
  EXPECT_EQ(countLines(dump, "死亡"), 3);
  EXPECT_EQ(countLines(dump, "重新场景========0"), 2);
  EXPECT_EQ(saved(dump, "WORLD01Lives"), 0);
  EXPECT_EQ(saved(dump, "hp"), 17);
  EXPECT_EQ(saved(dump, "WORLD01loadScene"), "WORLD 01");
}

TEST(WorldProof, SubmitDoesNothingTheDisabledButtonsMayNot) {
  const json dump = play("world01_submit_guards.txt", 700, "--pref hp=int:1");
  ASSERT_FALSE(dump.is_discarded());
  EXPECT_EQ(dump["scene"], "WORLD 01");
  EXPECT_EQ(countLines(dump, "死亡"), 1);
  EXPECT_EQ(countLines(dump, "重新场景========0"), 0);
  EXPECT_EQ(object(dump, "Canvas/Restart Panel")["active"], true);
  EXPECT_EQ(object(dump, "Canvas/Pause Panel")["active"], false);
  EXPECT_EQ(saved(dump, "hp"), 0);
}

}  // namespace
