// The game killed outright (SIGKILL) at many points of a run, each write a commit: whatever the moment,
// the preferences file passes SQLite's integrity check and no transition is found half saved. One run
// regenerates lives (every life granted was paid for by exactly one interval of the saved reference);
// two play the first world as a player does, through every transition that changes several keys: the
// menu's move of the older progress key, the inventory's first start, the world start, checkpoints,
// the warp pipe there and back, the castle's hand-over, three deaths and two restarts.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "temp_folder.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr int32_t kStart = 1772366400;  // 2026-03-01T12:00:00, the --now below
constexpr int kSecondsPerLife = 600;
constexpr int kFrames = 170;  // a minute a frame: 17 lives, short of the full stock of 20
constexpr int kKills = 80;
constexpr int kParallel = 6;
constexpr int kAttempts = 4;  // per kill, each with half the delay of the one before

struct Saved {
  bool intact = false;
  std::optional<int64_t> hp;
  std::optional<int64_t> starttime;
};

std::optional<int64_t> intValue(sqlite3* db, const char* key) {
  sqlite3_stmt* stmt = nullptr;
  sqlite3_prepare_v2(db, "SELECT value FROM preferences WHERE key = ?1", -1, &stmt, nullptr);
  sqlite3_bind_text(stmt, 1, key, -1, SQLITE_STATIC);
  std::optional<int64_t> value;
  if (sqlite3_step(stmt) == SQLITE_ROW) value = sqlite3_column_int64(stmt, 0);
  sqlite3_finalize(stmt);
  return value;
}

// Opens the file as the next start would (a hot journal is rolled back) and reads the life stock.
Saved readSaved(const fs::path& file) {
  Saved saved;
  sqlite3* db = nullptr;
  if (sqlite3_open(file.string().c_str(), &db) != SQLITE_OK) return saved;
  sqlite3_stmt* check = nullptr;
  sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr);
  saved.intact = sqlite3_step(check) == SQLITE_ROW &&
                 std::string(reinterpret_cast<const char*>(sqlite3_column_text(check, 0))) == "ok";
  sqlite3_finalize(check);
  saved.hp = intValue(db, "hp");
  saved.starttime = intValue(db, "starttime");
  sqlite3_close(db);
  return saved;
}

// Starts the game with `args`; kills it after `delay` unless it ended first. True when the kill landed.
bool runAndKillWith(std::vector<std::string> args, const fs::path& data, std::chrono::microseconds delay) {
  fs::create_directories(data);
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &quiet, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&quiet);
  if (spawned != 0) return false;
  // Watches for an early end while waiting, so a run shorter than the delay is not waited out.
  const auto deadline = std::chrono::steady_clock::now() + delay;
  int status = 0;
  while (std::chrono::steady_clock::now() < deadline) {
    if (waitpid(pid, &status, WNOHANG) == pid) return false;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  ::kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
  return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

class CrashTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string steps;
    for (int frame = 1; frame <= kFrames; ++frame) steps += std::to_string(frame) + " step 60\n";
    tw::testing_support::writeBytes(root / "steps.txt", steps);
  }

  std::vector<std::string> arguments(const fs::path& data) const {
    return {TW_TRAPWORLDS_EXE, "--headless",
            "--scene",         "Main Menu",
            "--frames",        std::to_string(kFrames),
            "--input",         (root / "steps.txt").string(),
            "--data-dir",      data.string(),
            "--now",           "2026-03-01T12:00:00",
            "--pref",          "hp=int:0",
            "--pref",          "starttime=int:" + std::to_string(kStart),
            "--log",           (data / "log.txt").string()};
  }

  bool runAndKill(const fs::path& data, std::chrono::microseconds delay) const {
    return runAndKillWith(arguments(data), data, delay);
  }
  fs::path root = tw::testing_support::freshTestFolder();
};

TEST_F(CrashTest, AKillAtAnyMomentLosesNoLifeAndLeavesTheFileIntact) {
  // How long an undisturbed run takes sets the range the kills are spread over.
  const auto begin = std::chrono::steady_clock::now();
  runAndKill(root / "whole", std::chrono::seconds(60));
  const auto whole =
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - begin);
  const Saved finished = readSaved(root / "whole" / "preferences.db");
  ASSERT_TRUE(finished.intact);
  EXPECT_EQ(finished.hp, kFrames / 10);  // the run itself regenerates what it should, to the last life

  std::mt19937 random(20261223);
  // Spread over the run, short of its very end, where a kill would come too late.
  std::uniform_int_distribution<int64_t> moment(0, whole.count() * 9 / 10);
  std::vector<std::chrono::microseconds> delays;
  for (int i = 0; i < kKills; ++i) delays.emplace_back(moment(random));
  std::vector<int> landed(kKills, 0);
  std::vector<std::thread> workers;
  for (int w = 0; w < kParallel; ++w)
    workers.emplace_back([&, w] {
      for (int i = w; i < kKills; i += kParallel) {
        const size_t k = static_cast<size_t>(i);
        // The undisturbed run may have been timed while the machine was busier than it is now: a run
        // that ends before its kill is tried again, from a fresh folder, with half the delay.
        for (int attempt = 0; attempt < kAttempts; ++attempt) {
          fs::remove_all(root / std::to_string(i));
          landed[k] = runAndKill(root / std::to_string(i), delays[k]);
          if (landed[k]) break;
          delays[k] /= 2;
        }
      }
    });
  for (std::thread& t : workers) t.join();

  int kills = 0, midRun = 0, failures = 0, lost = 0;
  for (int i = 0; i < kKills; ++i) {
    const fs::path file = root / std::to_string(i) / "preferences.db";
    if (!landed[static_cast<size_t>(i)] || !fs::exists(file)) continue;
    ++kills;
    const Saved saved = readSaved(file);
    failures += !saved.intact;
    if (!saved.hp || !saved.starttime) continue;  // killed before the first commit: nothing was saved
    const int64_t paid = *saved.starttime - kStart;
    midRun += *saved.hp > 0 && *saved.hp < kFrames / 10;
    if (paid % kSecondsPerLife != 0 || *saved.hp != paid / kSecondsPerLife) {
      ++lost;
      ADD_FAILURE() << "kill " << i << " after " << delays[static_cast<size_t>(i)].count() << " us: hp "
                    << *saved.hp << ", reference moved " << paid << " s";
    }
  }
  std::printf(
      "[ crash    ] %d kills, %d in the middle of the regeneration, %d integrity failures, %d lives lost\n",
      kills, midRun, failures, lost);
  EXPECT_GT(kills, kKills / 4);
  EXPECT_EQ(failures, 0);
  EXPECT_EQ(lost, 0);
}

}  // namespace

namespace {

// Every saved key of a file, as text.
std::map<std::string, std::string> savedKeys(const fs::path& file, bool& intact) {
  std::map<std::string, std::string> keys;
  sqlite3* db = nullptr;
  intact = false;
  if (sqlite3_open(file.string().c_str(), &db) != SQLITE_OK) return keys;
  sqlite3_stmt* check = nullptr;
  sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &check, nullptr);
  intact = sqlite3_step(check) == SQLITE_ROW &&
           std::string(reinterpret_cast<const char*>(sqlite3_column_text(check, 0))) == "ok";
  sqlite3_finalize(check);
  sqlite3_stmt* all = nullptr;
  if (sqlite3_prepare_v2(db, "SELECT key, value FROM preferences", -1, &all, nullptr) == SQLITE_OK)
    while (sqlite3_step(all) == SQLITE_ROW) {
      const auto* value = reinterpret_cast<const char*>(sqlite3_column_text(all, 1));
      keys[reinterpret_cast<const char*>(sqlite3_column_text(all, 0))] = value ? value : "";
    }
  sqlite3_finalize(all);
  sqlite3_close(db);
  return keys;
}

std::string withoutSpaces(std::string name) {
  std::erase(name, ' ');
  return name;
}

// What a half-saved transition leaves behind, or "" when the keys are whole.
std::string tornTransition(const std::map<std::string, std::string>& k) {
  auto has = [&](const std::string& key) { return k.count(key) != 0; };
  auto number = [&](const std::string& key) { return std::stoll(k.at(key)); };
  // The menu moves the older progress key over in the commit that opens worlds 1 to 4.
  if (has("LevelReached") && has("WorldReached")) return "progress key moved halfway";
  if (has("WorldReached") && number("WorldReached") != 5) return "progress key lost";
  // The inventory's first start writes its three counts together.
  if (has("hp") != has("jinshennum") || has("hp") != has("dunnum")) return "inventory half written";
  // The world start writes the world's scenes and lives together; every spawn point goes as three keys.
  if (has("WORLD01spawnScene") && (!has("WORLD01loadScene") || !has("WORLD01Lives")))
    return "world start half written";
  for (const auto& [key, value] : k) {
    if (!key.ends_with("SpawnFrom")) continue;
    const std::string scene = key.substr(0, key.size() - 9);
    if (!has(scene + "SpawnPointIdx") || !has(scene + "SpawnPipeIdx"))
      return "spawn of " + scene + " half written";
  }
  for (const auto& [key, value] : k)
    if (key.ends_with("SpawnPointIdx") && !has(key.substr(0, key.size() - 13) + "SpawnFrom"))
      return "spawn half written";
  // A scene change saves the scene to load with the spawn there.
  if (has("WORLD01loadScene") && !has(withoutSpaces(k.at("WORLD01loadScene")) + "SpawnFrom"))
    return "scene to load " + k.at("WORLD01loadScene") + " saved without its spawn";
  // A death spends one unit of the life stock and one of the world's lives in one commit.
  if (has("WORLD01Lives") && (!has("hp") || number("hp") - number("WORLD01Lives") != 20 - 3))
    return "death half saved: hp " + (has("hp") ? k.at("hp") : "absent") + ", lives " + k.at("WORLD01Lives");
  return "";
}

struct PlayedRun {
  const char* name;
  const char* scene;
  const char* script;
  int frames;
  /// Frames at the start in which nothing is saved but what the first kills already see.
  int quietFrames;
};

class TransitionCrashTest : public ::testing::TestWithParam<PlayedRun> {
 protected:
  std::vector<std::string> arguments(const fs::path& data, int frames = 0) const {
    const PlayedRun& run = GetParam();
    return {TW_TRAPWORLDS_EXE, "--headless",
            "--scene",         run.scene,
            "--frames",        std::to_string(frames ? frames : run.frames),
            "--input",         std::string(TW_FIXTURES_DIR "/../proofs/") + run.script,
            "--data-dir",      data.string(),
            "--now",           "2026-03-01T12:00:00",
            "--pref",          "LevelReached=int:5"};
  }
  fs::path root = tw::testing_support::freshTestFolder();
};

constexpr int kTransitionKills = 60;

// Microseconds a run of `args` takes.
int64_t timeOf(const std::vector<std::string>& args, const fs::path& data) {
  const auto begin = std::chrono::steady_clock::now();
  runAndKillWith(args, data, std::chrono::seconds(120));
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - begin)
      .count();
}

TEST_P(TransitionCrashTest, AKillAtAnyMomentLeavesNoTransitionHalfSaved) {
  // The kills are spread over the frames that save, after the start-up (reading, synthesising) is done.
  const int64_t startUp = timeOf(arguments(root / "first", GetParam().quietFrames), root / "first");
  const auto begin = std::chrono::steady_clock::now();
  runAndKillWith(arguments(root / "whole"), root / "whole", std::chrono::seconds(120));
  const auto whole =
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - begin);
  bool intact = false;
  const auto finished = savedKeys(root / "whole" / "preferences.db", intact);
  ASSERT_TRUE(intact);
  ASSERT_EQ(tornTransition(finished), "");
  ASSERT_TRUE(finished.count("WORLD01Lives")) << "the run did not reach the world";

  std::mt19937 random(20261225);
  std::uniform_int_distribution<int64_t> moment(startUp * 9 / 10, std::max(startUp, whole.count() * 19 / 20));
  std::vector<std::chrono::microseconds> delays;
  for (int i = 0; i < kTransitionKills; ++i) delays.emplace_back(moment(random));
  std::vector<int> landed(kTransitionKills, 0);
  std::vector<std::thread> workers;
  for (int w = 0; w < kParallel; ++w)
    workers.emplace_back([&, w] {
      for (int i = w; i < kTransitionKills; i += kParallel) {
        const size_t n = static_cast<size_t>(i);
        for (int attempt = 0; attempt < kAttempts; ++attempt) {
          const fs::path data = root / std::to_string(i);
          fs::remove_all(data);
          landed[n] = runAndKillWith(arguments(data), data, delays[n]);
          if (landed[n]) break;
          delays[n] /= 2;
        }
      }
    });
  for (std::thread& t : workers) t.join();

  int kills = 0, damaged = 0, torn = 0, inWorld = 0;
  for (int i = 0; i < kTransitionKills; ++i) {
    const fs::path file = root / std::to_string(i) / "preferences.db";
    if (!landed[static_cast<size_t>(i)] || !fs::exists(file)) continue;
    ++kills;
    const auto keys = savedKeys(file, intact);
    damaged += !intact;
    inWorld += keys.count("WORLD01Lives") != 0;
    if (const std::string fault = tornTransition(keys); !fault.empty()) {
      ++torn;
      ADD_FAILURE() << "kill " << i << " after " << delays[static_cast<size_t>(i)].count()
                    << " us: " << fault;
    }
  }
  std::printf("[ crash    ] %s: %d kills, %d in the world, %d damaged, %d torn\n", GetParam().name, kills,
              inWorld, damaged, torn);
  EXPECT_GT(kills, kTransitionKills / 4);
  EXPECT_EQ(damaged, 0);
  EXPECT_EQ(torn, 0);
}

std::string runName(const ::testing::TestParamInfo<PlayedRun>& run) {
  return run.param.name;
}

INSTANTIATE_TEST_SUITE_P(Runs, TransitionCrashTest,
                         ::testing::Values(PlayedRun{"from_the_menu_through_the_world", "Main Menu",
                                                     "world01_from_menu.txt", 1500, 1},
                                           PlayedRun{"three_deaths_and_two_restarts", "WORLD 01",
                                                     "world01_three_deaths.txt", 1700, 150}),
                         runName);

}  // namespace
