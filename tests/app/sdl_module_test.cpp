// The executable loads SDL (the window, pictures, sound, fonts) only for the runs that need it,
// from the module beside it and from nowhere else.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>

#include "fixture_assets.h"
#include "temp_folder.h"

namespace {

namespace fs = std::filesystem;
using tw::testing_support::readBytes;

class SdlModuleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = tw::testing_support::freshTestFolder();
    tw::testing_support::makeFixtureAssets(dir, "assets");
  }

  // Runs `exe` from the folder `cwd` with the scene "runner"; its exit status, its standard error in `err`.
  int run(const fs::path& exe, const std::string& args, std::string* err, const std::string& env = "",
          const fs::path& cwd = {}) {
    const fs::path errFile = dir / "stderr.txt";
    const std::string cmd = (cwd.empty() ? "" : "cd '" + cwd.string() + "' && ") + env + " '" + exe.string() +
                            "' --assets '" + (dir / "assets").string() +
                            "' --scene runner --frames 2 --memory-prefs " + args + " 2>'" + errFile.string() +
                            "' >/dev/null";
    const int status = std::system(cmd.c_str());
    *err = readBytes(errFile);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // The file names of the shared libraries a headless run with `args` loaded, from the dynamic
  // loader's own report.
  std::set<std::string> loadedLibraries(const std::string& args) {
    std::string err;
    EXPECT_EQ(run(TW_TRAPWORLDS_EXE, "--headless " + args, &err, "LD_DEBUG=libs"), 0) << err;
    std::set<std::string> names;
    std::istringstream lines(err);
    for (std::string line; std::getline(lines, line);)
      if (const size_t at = line.find("calling init: "); at != std::string::npos)
        names.insert(fs::path(line.substr(at + 14)).filename().string());
    return names;
  }

  static bool anySdl(const std::set<std::string>& names) {
    for (const std::string& n : names)
      if (n.find("SDL") != std::string::npos || n.find("trapworlds_sdl") != std::string::npos) return true;
    return false;
  }

  fs::path dir;
};

TEST_F(SdlModuleTest, OnlyRunsThatDrawLoadTheModuleAndSdl) {
  const std::set<std::string> plain = loadedLibraries("");
  EXPECT_TRUE(plain.count("libc.so.6")) << "the loader's report was not read";
  EXPECT_FALSE(anySdl(plain));

  const std::set<std::string> picture = loadedLibraries("--screenshot '" + (dir / "a.png").string() + "'");
  for (const char* name : {"trapworlds_sdl.so", "libSDL2-2.0.so.0", "libSDL2_ttf-2.0.so.0"})
    EXPECT_TRUE(picture.count(name)) << name;
  // Pictures are written without SDL_image: it and the libraries it brings would slow every window's start.
  EXPECT_FALSE(picture.count("libSDL2_image-2.0.so.0"));
  EXPECT_GT(fs::file_size(dir / "a.png"), 1000u);
}

TEST_F(SdlModuleTest, TheModuleIsFoundBesideTheExecutableOnly) {
  // A copy of the game alone in its folder; the real module where a careless loader would look:
  // the working directory and the library search path.
  fs::create_directories(dir / "alone");
  fs::create_directories(dir / "work");
  fs::copy_file(TW_TRAPWORLDS_EXE, dir / "alone" / "trapworlds");
  const fs::path module = fs::path(TW_TRAPWORLDS_EXE).parent_path() / "trapworlds_sdl.so";
  fs::copy_file(module, dir / "work" / "trapworlds_sdl.so");
  const std::string env = "LD_LIBRARY_PATH='" + (dir / "work").string() + "'";
  const fs::path alone = dir / "alone" / "trapworlds";
  std::string err;

  EXPECT_EQ(run(alone, "--headless", &err, env, dir / "work"), 0) << err;

  struct Case {
    std::string args, needs;
  };
  for (const Case& c :
       {Case{"--headless --screenshot '" + (dir / "b.png").string() + "'", "--screenshot"},
        Case{"--headless --screenshot-every 1 '" + (dir / "shots").string() + "'", "--screenshot-every"},
        Case{"", "the window"}}) {
    EXPECT_EQ(run(alone, c.args, &err, env, dir / "work"), 3) << c.args;
    EXPECT_NE(err.find((dir / "alone" / "trapworlds_sdl.so").string()), std::string::npos) << err;
    EXPECT_NE(err.find(c.needs + " needs it"), std::string::npos) << err;
  }
  EXPECT_FALSE(fs::exists(dir / "b.png"));
  EXPECT_FALSE(fs::exists(dir / "shots"));

  // A link to the game is followed to its real folder, where the module is.
  fs::create_symlink(TW_TRAPWORLDS_EXE, dir / "work" / "linked");
  EXPECT_EQ(run(dir / "work" / "linked", "--headless --screenshot '" + (dir / "c.png").string() + "'", &err),
            0)
      << err;
  EXPECT_TRUE(fs::exists(dir / "c.png"));
}

}  // namespace
