// The first two worlds played headless from the command line, across their scene loads: from the spawn
// point through two flag poles and castles into the castle section and its goal, up to the complete
// panel and its share button; three deaths in a gap with two restarts and a way out through the restart
// panel; the menu's world buttons and share icons; the pause panel's world name in every level.
// The saved keys, texts and shared messages are read from the dump.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "temp_folder.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const fs::path kProofs = fs::path(TW_FIXTURES_DIR).parent_path() / "proofs";

// Plays with the store in `data` (a folder made fresh when it does not exist).
json playIn(const fs::path& data, const std::string& script, int frames, const std::string& extra,
            const std::string& scene) {
  const fs::path dir = tw::testing_support::freshTestFolder();
  const fs::path dumpFile = dir / "dump.json";
  const std::string cmd = std::string(TW_TRAPWORLDS_EXE) + " --headless --scene '" + scene + "' --frames " +
                          std::to_string(frames) + " --input '" + (kProofs / script).string() +
                          "' --data-dir '" + data.string() + "' --now 2026-12-23T10:00:00 --seed 1 " + extra +
                          " --dump '" + dumpFile.string() + "' 2>'" + (dir / "stderr.txt").string() + "'";
  EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
  std::ifstream in(dumpFile);
  return json::parse(in, nullptr, false);
}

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

// The first part of every message shared in the run (before the store links).
std::vector<std::string> sharedGreetings(const json& dump) {
  std::vector<std::string> out;
  for (const json& line : dump["log"]) {
    const std::string text = line["text"];
    if (text.rfind("share: ", 0) == 0) out.push_back(text.substr(7, text.find("Android: ") - 7));
  }
  return out;
}

std::string textOf(const json& dump, const std::string& path) {
  for (const json& c : object(dump, path)["components"])
    if (c["fields"].contains("text")) return c["fields"]["text"];
  return "";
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
  // The panel's share button names the world and its best result.
  EXPECT_EQ(sharedGreetings(dump), std::vector<std::string>{"已经通关WORLD 01\nwith 3 lives.\n"});
}

TEST(WorldProof, TheSecondWorldFromItsSpawnPointToTheCompletePanel) {
  const json dump = play("world02_complete.txt", 2924, "", "WORLD 02");
  ASSERT_FALSE(dump.is_discarded());
  EXPECT_EQ(dump["scene"], "WORLD 02-3");
  EXPECT_EQ(textOf(dump, "Canvas/Complete Panel/Result"), "你已成功通关\nWORLD 02\n使用 3 条命.");
  EXPECT_EQ(countLines(dump, "死亡"), 0);
  EXPECT_EQ(saved(dump, "WORLD02loadScene"), "WORLD 02");
  EXPECT_EQ(saved(dump, "WORLD02HighestLives"), 3);
  EXPECT_EQ(saved(dump, "WorldReached"), 3);
  EXPECT_EQ(saved(dump, "WORLD03loadScene"), "WORLD 03");
  EXPECT_EQ(sharedGreetings(dump), std::vector<std::string>{"已经通关WORLD 02\nwith 3 lives.\n"});
}

// The whole game from a fresh data folder: the menu, then every world by its own whole-world proof,
// each started when its main scene first runs (after every key is let go), to world 5's complete
// panel; its Next opens the menu. The saved progress is read from the data folder's store.
TEST(WorldProof, TheWholeGameFromAFreshDataFolderToTheLastPanel) {
  std::string worlds;
  for (int world = 1; world <= 5; ++world) {
    const std::string scene = "WORLD 0" + std::to_string(world);
    if (world > 1)
      worlds += " --input-from-scene '" + scene + "=" + (kProofs / "keys_let_go.txt").string() + "'";
    worlds += " --input-from-scene '" + scene + "=" +
              (kProofs / ("world0" + std::to_string(world) + "_complete.txt")).string() + "'";
  }
  const auto run = [&](int frames) {
    return playIn(tw::testing_support::freshTestFolder() / "data", "menu_to_world01.txt", frames, worlds,
                  "Main Menu");
  };
  // Played well past the end: the menu runs again, and what the data folder holds.
  const json end = run(25000);
  ASSERT_FALSE(end.is_discarded());
  EXPECT_EQ(end["scene"], "Main Menu");
  EXPECT_EQ(countLines(end, "死亡"), 0);
  for (int world = 1; world <= 5; ++world) {
    const std::string key = "WORLD0" + std::to_string(world);
    EXPECT_EQ(saved(end, key + "HighestLives"), 3) << key;
    EXPECT_EQ(saved(end, key + "loadScene"), "WORLD 0" + std::to_string(world)) << key;
  }
  EXPECT_EQ(saved(end, "WorldReached"), 4);  // the menu's start sets it so, as at every start
  EXPECT_TRUE(saved(end, "MainMenuloadScene").is_null());
  // The frame before the menu came back: world 5's complete panel, the last one of the game.
  int menuFrame = 0;
  for (const json& line : end["log"])
    if (line["text"] == "awake") menuFrame = line["frame"];
  const json last = run(menuFrame - 1);
  ASSERT_FALSE(last.is_discarded());
  EXPECT_EQ(last["scene"], "WORLD 05-3");
  EXPECT_EQ(object(last, "Canvas/Complete Panel")["active"], true);
  EXPECT_EQ(textOf(last, "Canvas/Complete Panel/Result"), "你已成功通关\nWORLD 05\n使用 3 条命.");
  EXPECT_EQ(saved(last, "WorldReached"), 5);
}

// A fresh menu opens worlds 1 to 4 (its start stores 4 as the furthest world) and locks world 5; each
// share icon names its own world, as cleared below the furthest world and as too hard from it on. The
// locked world's video opens it, and a second tap starts it.
TEST(WorldProof, TheMenuOpensWorldsAndSharesEachByName) {
  const json before = play("menu_worlds.txt", 58, "", "Main Menu");
  ASSERT_FALSE(before.is_discarded());
  for (int world = 1; world <= 5; ++world)
    EXPECT_EQ(object(before, "Canvas/Panelworld/WORLD 0" + std::to_string(world) + "/Lock")["active"],
              world == 5)
        << "world " << world;
  EXPECT_EQ(sharedGreetings(before), (std::vector<std::string>{
                                         "已经通关WORLD 01\nwith 0 lives.\n",
                                         "已经通关WORLD 02\nwith 0 lives.\n",
                                         "已经通关WORLD 03\nwith 0 lives.\n",
                                         "This game is too hard!!!\nI haven't completed WORLD 04.\n",
                                         "This game is too hard!!!\nI haven't completed WORLD 05.\n",
                                     }));
  const json opened = play("menu_worlds.txt", 250, "", "Main Menu");
  EXPECT_EQ(opened["scene"], "Main Menu");
  EXPECT_EQ(object(opened, "Canvas/Panelworld/WORLD 05/Lock")["active"], false);
  EXPECT_EQ(saved(opened, "WorldReached"), 5);
  EXPECT_EQ(play("menu_worlds.txt", 330, "", "Main Menu")["scene"], "WORLD 05");
}

// The pause panel of every section and room names its world.
TEST(WorldProof, ThePausePanelNamesTheWorldOfEveryLevel) {
  const std::vector<std::string> names = {"关卡一", "关卡二", "关卡三", "关卡四", "关卡五"};
  int levels = 0;
  for (const auto& entry : fs::directory_iterator(fs::path(TW_ASSETS_DIR) / "scenes")) {
    const std::string scene = entry.path().stem().string();
    if (scene.rfind("WORLD 0", 0) != 0) continue;
    const json dump = play("pause_at_start.txt", 8, "", scene);
    ASSERT_FALSE(dump.is_discarded()) << scene;
    EXPECT_EQ(textOf(dump, "Canvas/Pause Panel/World"), names[static_cast<size_t>(scene[7] - '1')]) << scene;
    ++levels;
  }
  EXPECT_GE(levels, 15);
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
