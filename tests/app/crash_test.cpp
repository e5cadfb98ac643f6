// The game killed outright (SIGKILL) at many points of a run that regenerates lives, each write a commit:
// whatever the moment, the preferences file passes SQLite's integrity check and every life granted was
// paid for by exactly one interval of the saved reference.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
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

  // Starts the game; kills it after `delay` unless it ended first. True when the kill landed.
  bool runAndKill(const fs::path& data, std::chrono::microseconds delay) const {
    fs::create_directories(data);
    std::vector<std::string> args = arguments(data);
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
