// The trapworlds executable as tools use it: headless runs, the dump, exit statuses.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <SDL.h>
#include <SDL_image.h>

#include <nlohmann/json.hpp>

#include "fixture_assets.h"
#include "temp_folder.h"

namespace {

namespace fs = std::filesystem;

// A scratch assets folder: the fixture scenes and settings with the game's own sprites.
class RunnerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = tw::testing_support::freshTestFolder();
    tw::testing_support::makeFixtureAssets(dir, "assets");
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
  // Names the file system itself would refuse are the data's fault, said like the others.
  EXPECT_EQ(run("--headless --memory-prefs --scene " + std::string(5000, 's'), &err), 1);
  EXPECT_NE(err.find("bad scene data: not a scene name"), std::string::npos) << err;
  EXPECT_EQ(run("--headless --memory-prefs --scene ''", &err), 2);
}

}  // namespace

namespace {

// Pixels whose colour differs by more than two levels in any channel; -1 when a file does not load.
long differingPixels(const fs::path& a, const fs::path& b) {
  SDL_Surface* sa = IMG_Load(a.c_str());
  SDL_Surface* sb = IMG_Load(b.c_str());
  long count = -1;
  if (sa && sb && sa->w == sb->w && sa->h == sb->h) {
    SDL_Surface* ca = SDL_ConvertSurfaceFormat(sa, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_Surface* cb = SDL_ConvertSurfaceFormat(sb, SDL_PIXELFORMAT_RGBA32, 0);
    count = 0;
    for (int y = 0; y < ca->h; ++y) {
      const auto* ra = static_cast<const uint8_t*>(ca->pixels) + y * ca->pitch;
      const auto* rb = static_cast<const uint8_t*>(cb->pixels) + y * cb->pitch;
      for (int x = 0; x < ca->w * 4; x += 4)
        for (int c = 0; c < 3; ++c)
          if (std::abs(ra[x + c] - rb[x + c]) > 2) {
            ++count;
            break;
          }
    }
    SDL_FreeSurface(ca);
    SDL_FreeSurface(cb);
  }
  if (sa) SDL_FreeSurface(sa);
  if (sb) SDL_FreeSurface(sb);
  return count;
}

// The window and the headless runner draw the same frame alike (software rendering on both sides).
TEST_F(RunnerTest, WindowUnderXvfbShowsTheSamePictureAsHeadless) {
  if (std::system("command -v Xvfb >/dev/null 2>&1") != 0) GTEST_SKIP() << "Xvfb is not installed";
  const std::string common = "--scene runner --frames 60 --memory-prefs --now 2026-12-23T10:00:00";
  ASSERT_EQ(run("--headless " + common + " --screenshot '" + (dir / "headless.png").string() + "'"), 0);
  // The X and D-Bus client libraries leak a little at exit; that is theirs, so leaks are not checked here.
  const std::string cmd = "ASAN_OPTIONS=detect_leaks=0 SDL_RENDER_DRIVER=software '" +
                          std::string(TW_UNDER_XVFB) + "' 1280x720x24 " + std::string(TW_TRAPWORLDS_EXE) +
                          " --assets '" + (dir / "assets").string() + "' " + common + " --screenshot '" +
                          (dir / "window.png").string() + "' >/dev/null 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  EXPECT_EQ(differingPixels(dir / "window.png", dir / "headless.png"), 0);
}

// The window reads its scene and sprites while it opens: what goes wrong there still ends the run
// with the message and exit status a run that read them first gives.
TEST_F(RunnerTest, AWindowWhoseDataFailsWhileItOpensSaysWhyAndExitsAsAHeadlessRun) {
  if (std::system("command -v Xvfb >/dev/null 2>&1") != 0) GTEST_SKIP() << "Xvfb is not installed";
  std::ofstream(dir / "bad_script.txt") << "1 jump\n";
  // Assets whose one sprite file is broken: the window's sprites fail, its scene would load.
  const fs::path broken = dir / "broken";
  fs::create_directories(broken / "sprites");
  fs::copy(dir / "assets" / "scenes", broken / "scenes", fs::copy_options::recursive);
  fs::copy_file(dir / "assets" / "project.json", broken / "project.json");
  std::ofstream(broken / "sprites" / "crate.txt") << "frame a\nxx\n";
  struct Case {
    std::string args;
    int status;
    std::string message;
  };
  for (const Case& c :
       {Case{"--scene missing", 1, "no such scene \"missing\""},
        Case{"--scene runner --input '" + (dir / "bad_script.txt").string() + "'", 2, "bad input script"},
        Case{"--assets '" + broken.string() + "' --scene runner", 1, "crate.txt"}}) {
    const fs::path errFile = dir / "window_stderr.txt";
    const std::string cmd = "ASAN_OPTIONS=detect_leaks=0 '" + std::string(TW_UNDER_XVFB) + "' 1280x720x24 " +
                            std::string(TW_TRAPWORLDS_EXE) + " --assets '" + (dir / "assets").string() +
                            "' --memory-prefs --frames 2 " + c.args + " >/dev/null 2>'" + errFile.string() +
                            "'";
    const int status = std::system(cmd.c_str());
    const std::string err = read(errFile);
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, c.status) << c.args << "\n" << err;
    EXPECT_NE(err.find(c.message), std::string::npos) << c.args << "\n" << err;
  }
}

}  // namespace

namespace {

// The shipped first level, played from the command line: run, dash and jump the first gap.
TEST(ShippedLevelRun, TheScriptedJumpClearsTheFirstGapTheSameWayEveryTime) {
  const fs::path dir = tw::testing_support::freshTestFolder();
  auto run = [&](const std::string& dump) {
    const std::string cmd = std::string(TW_TRAPWORLDS_EXE) +
                            " --headless --scene 'WORLD 01' --frames 200 --input '" + TW_FIXTURES_DIR +
                            "/game/input/world01_first_gap.txt' --memory-prefs --now " +
                            "2026-12-23T10:00:00 --dump '" + (dir / dump).string() + "' 2>/dev/null";
    return std::system(cmd.c_str());
  };
  ASSERT_EQ(run("a.json"), 0);
  ASSERT_EQ(run("b.json"), 0);
  std::ifstream a(dir / "a.json"), b(dir / "b.json");
  std::stringstream sa, sb;
  sa << a.rdbuf();
  sb << b.rdbuf();
  EXPECT_EQ(sa.str(), sb.str());
  const auto dump = nlohmann::json::parse(sa.str());
  bool found = false;
  for (const auto& o : dump["objects"]) {
    if (o["path"] != "Neko") continue;
    found = true;
    // Past the gap (tiles 22 to 25) and standing on the ground beyond it, not fallen in.
    EXPECT_GT(o["position"][0].get<double>(), 27.0);
    EXPECT_GT(o["position"][1].get<double>(), 2.0);
  }
  EXPECT_TRUE(found);
  fs::remove_all(dir);
}

}  // namespace
