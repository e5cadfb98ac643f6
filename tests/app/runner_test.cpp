// The trapworlds executable as tools use it: headless runs, the dump, exit statuses.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;

// A scratch assets folder: the fixture scenes and settings with the game's own sprites.
class RunnerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("tw-runner-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir / "assets");
    fs::create_directory_symlink(fs::path(TW_FIXTURES_DIR) / "assets" / "scenes", dir / "assets" / "scenes");
    fs::create_directory_symlink(fs::path(TW_ASSETS_DIR) / "sprites", dir / "assets" / "sprites");
    fs::copy_file(fs::path(TW_FIXTURES_DIR) / "assets" / "project.json", dir / "assets" / "project.json");
  }
  void TearDown() override { fs::remove_all(dir); }

  int run(const std::string& args, std::string* err = nullptr) {
    const fs::path errFile = dir / "stderr.txt";
    const std::string cmd = std::string(TW_TRAPWORLDS_EXE) + " --assets '" + (dir / "assets").string() +
                            "' " + args + " 2>'" + errFile.string() + "'";
    const int status = std::system(cmd.c_str());
    if (err) *err = read(errFile);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  static std::string read(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  fs::path dir;
};

TEST_F(RunnerTest, HeadlessRunDumpsObjectsFieldsPreferencesAndLogAndRepeatsExactly) {
  const std::string common = "--headless --scene runner --frames 120 --data-dir '" + (dir / "data").string() +
                             "' --now 2026-12-23T10:00:00 --pref 'hp=int:7' --pref 'name=string:a b'";
  ASSERT_EQ(run(common + " --dump '" + (dir / "a.json").string() + "' --screenshot '" +
                (dir / "a.png").string() + "'"),
            0);
  const auto dump = nlohmann::json::parse(read(dir / "a.json"));
  EXPECT_EQ(dump["frame"], 120);
  EXPECT_EQ(dump["scene"], "runner");
  EXPECT_EQ(dump["preferences"]["hp"], (nlohmann::json{{"type", "int"}, {"value", 7}}));
  EXPECT_EQ(dump["preferences"]["name"]["value"], "a b");
  bool crate = false;
  for (const auto& o : dump["objects"]) {
    if (o["path"] != "Crate") continue;
    crate = true;
    // It fell onto the ground and rests there.
    EXPECT_NEAR(o["position"][1].get<double>(), 1.0, 0.05);
    EXPECT_EQ(o["components"][1]["type"], "RigidBody2D");
    EXPECT_EQ(o["components"][1]["fields"]["bodyType"], "Dynamic");
  }
  EXPECT_TRUE(crate);
  EXPECT_TRUE(fs::file_size(dir / "a.png") > 1000);

  fs::remove_all(dir / "data");
  ASSERT_EQ(run(common + " --dump '" + (dir / "b.json").string() + "'"), 0);
  EXPECT_EQ(read(dir / "a.json"), read(dir / "b.json"));
}

TEST_F(RunnerTest, BadArgumentsAndScenesExitNonZeroWithAClearMessage) {
  std::string err;
  EXPECT_EQ(run("--headless --frames x", &err), 2);
  EXPECT_NE(err.find("--frames: expected a whole number"), std::string::npos) << err;
  EXPECT_EQ(run("--headless --pref hp=long:3", &err), 2);
  EXPECT_NE(err.find("TYPE must be int, float or string"), std::string::npos) << err;
  EXPECT_EQ(run("--headless --memory-prefs --scene missing", &err), 1);
  EXPECT_NE(err.find("no such scene \"missing\""), std::string::npos) << err;
  EXPECT_EQ(run("--headless --memory-prefs --scene two", &err), 1);
  EXPECT_NE(err.find("unknown component type \"Recorder\""), std::string::npos) << err;
}

}  // namespace
