// A player on a phone with a notch, played by fingers only through the game's own command line: the
// stick beside the notch walks the cat, a small button is hit on the edge it grew to for a thumb, and
// the pause button sits at the far end of the wide display. The same taps on the desktop's 1280x720
// layout reach none of these, so each of them shows the phone's layout at work.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "temp_folder.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// 2340x1080 with a 132-pixel notch on the left at 403 dpi: 1.5 pixels a canvas unit, the safe area
// from x 88, 9 mm = 95.2 units.
constexpr const char* kPhone = " --platform android --size 2340x1080 --safe-area 132,0,0,0 --dpi 403";
constexpr const char* kFingers =
    "10 pointer down 0 298 590\n"  // the stick, 60 units right of its centre (88 + 150, 590)
    "100 pointer up 0\n"
    "110 pointer down 1 204 70\n"   // the invincibility button's right edge: 88 units wide as written,
    "112 pointer up 1\n"            // 95.2 as laid out, centred at x 158
    "130 pointer down 2 1490 70\n"  // the pause button, 70 units in from the right of a 1560-unit canvas
    "132 pointer up 2\n";

json play(const fs::path& dir, const std::string& display) {
  std::ofstream(dir / "fingers.txt") << kFingers;
  const fs::path dump = dir / "dump.json";
  const std::string cmd = std::string(TW_TRAPWORLDS_EXE) + " --headless --scene 'WORLD 01' --frames 140" +
                          display + " --input '" + (dir / "fingers.txt").string() +
                          "' --pref jinshennum=int:1 --pref dunnum=int:1 --memory-prefs"
                          " --now 2026-12-23T10:00:00 --dump '" +
                          dump.string() + "' 2>/dev/null";
  EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
  std::ifstream in(dump);
  return json::parse(in, nullptr, false);
}

json field(const json& dump, const std::string& path, const std::string& type, const std::string& name) {
  for (const json& o : dump["objects"])
    if (o["path"] == path)
      for (const json& c : o["components"])
        if (c["type"] == type) return c["fields"][name];
  return nullptr;
}

double nekoX(const json& dump) {
  for (const json& o : dump["objects"])
    if (o["path"] == "Neko") return o["position"][0].get<double>();
  return 0;
}

TEST(PhoneScreen, FingersReachTheControlsWhereAPhoneWithANotchShowsThem) {
  const fs::path dir = tw::testing_support::freshTestFolder();
  const json phone = play(dir, kPhone);
  ASSERT_FALSE(phone.is_discarded());
  EXPECT_GT(nekoX(phone), 8.0);  // walked from x 3
  EXPECT_EQ(field(phone, "gameManager", "gamemanager", "jinshenstate"), true);
  EXPECT_EQ(field(phone, "gameManager", "gamemanager", "jinshennum"), 0);
  EXPECT_EQ(field(phone, "World Manager", "WorldManager", "gamePaused"), true);

  const json desktop = play(dir, "");
  ASSERT_FALSE(desktop.is_discarded());
  EXPECT_LT(nekoX(desktop), 3.5);
  EXPECT_EQ(field(desktop, "gameManager", "gamemanager", "jinshennum"), 1);
  EXPECT_EQ(field(desktop, "World Manager", "WorldManager", "gamePaused"), false);
}

}  // namespace
