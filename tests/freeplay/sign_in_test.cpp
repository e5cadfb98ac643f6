// The daily sign-in on a fixture menu, opened and claimed through its buttons on an injected local
// clock: the first opening, a second claim on the same date, a new date in the middle of a cycle, the
// new cycle after the seventh claim, a clock set back, and the seven-day table.

#include <gtest/gtest.h>

#include "freeplay/gamemanager.h"
#include "game_support/game_runtime.h"
#include "platform/present/ui.h"

namespace game::test {
namespace {

constexpr double kFrame = 0.02;
constexpr double kDay = 86400.0;
// 2026-03-01 12:00:00 on the local clock.
constexpr double kNoon = 1772366400.0;

class SignInTest : public ::testing::Test {
 protected:
  void SetUp() override { rt = makeGameRuntime(); }
  /// Opens the menu on the day `days` after 2026-03-01 and the panel through its button.
  void open(double days = 0.0) {
    rt->wallClock().setStart(kNoon + days * kDay - rt->time().realTime);
    rt->loadSceneNow("sign_in");
    rt->tick(kFrame);
    ASSERT_FALSE(shown("Canvas/qiandao"));
    ASSERT_TRUE(tw::UiSystem::clickByName(*rt, "Sign In"));
    rt->tick(kFrame);
    ASSERT_TRUE(shown("Canvas/qiandao"));
  }
  bool claim() {
    const bool taken = tw::UiSystem::clickByName(*rt, "getbtn");
    rt->tick(kFrame);
    return taken;
  }
  bool shown(const std::string& path) const {
    const tw::GameObject* o = rt->findByPath(path);
    return o && o->activeInHierarchy();
  }
  bool claimable() const {
    return rt->findByPath("Canvas/qiandao/getbtn")->getComponent<tw::Button>()->interactable;
  }
  /// The claimed marks, as "xx....." (x shown).
  std::string marks() const {
    std::string out;
    for (int i = 1; i <= 7; ++i)
      out += shown("Canvas/qiandao/Day " + std::to_string(i) + "/Claimed") ? 'x' : '.';
    return out;
  }
  tw::Preferences& prefs() { return rt->preferences(); }
  gamemanager& inv() { return *gamemanager::_instance; }

  std::unique_ptr<tw::Runtime> rt;
};

TEST_F(SignInTest, TheFirstOpeningStartsACycleAndDayZeroGivesFiveLives) {
  open();
  EXPECT_TRUE(logged(*rt, "刷新签到"));
  EXPECT_EQ(prefs().getString("qiandaoday"), "2026-03-01");
  EXPECT_EQ(prefs().getInt("qiandaonum", -1), 0);
  EXPECT_EQ(prefs().getInt("isget", -1), 0);
  EXPECT_TRUE(claimable());
  EXPECT_EQ(marks(), ".......");
  ASSERT_TRUE(claim());
  EXPECT_EQ(prefs().getInt("hp"), 25);
  EXPECT_EQ(prefs().getInt("qiandaonum"), 1);
  EXPECT_EQ(prefs().getInt("isget"), 1);
  EXPECT_EQ(marks(), "x......");
  EXPECT_FALSE(claimable());
  EXPECT_FALSE(claim());  // a second press on a greyed button does nothing
  EXPECT_EQ(prefs().getInt("hp"), 25);

  ASSERT_TRUE(tw::UiSystem::clickByName(*rt, "Close"));
  rt->tick(kFrame);
  EXPECT_FALSE(shown("Canvas/qiandao"));
}

struct OpeningCase {
  const char* what;
  const char* savedDay;  // the saved "qiandaoday"; today is 2026-03-01
  int32_t claims;
  int32_t isget;
  const char* line;
  bool claimable;
  const char* marks;
  // What the claim then gives, and the count after it.
  int32_t lives, shields, invincibilities, claimsAfter;
};

TEST_F(SignInTest, AnOpeningComparesTodayWithTheSavedDate) {
  const OpeningCase cases[] = {
      {"same date, claimed", "2026-03-01", 3, 1, "同一天", false, "xxx....", 0, 0, 0, 3},
      {"same date, not claimed", "2026-03-01", 3, 0, "同一天", true, "xxx....", 0, 1, 0, 4},
      {"a new date mid-cycle", "2026-02-27", 3, 1, "不同天", true, "xxx....", 0, 1, 0, 4},
      {"a clock set back", "2026-03-02", 2, 1, "不同天", true, "xx.....", 10, 0, 0, 3},
      {"after the seventh claim", "2026-02-28", 7, 1, "新一轮签到", true, ".......", 5, 0, 0, 1},
  };
  for (const OpeningCase& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    prefs().setString("qiandaoday", c.savedDay);
    prefs().setInt("qiandaonum", c.claims);
    prefs().setInt("isget", c.isget);
    open();
    EXPECT_TRUE(logged(*rt, c.line));
    EXPECT_EQ(claimable(), c.claimable);
    EXPECT_EQ(marks(), c.marks);
    claim();
    EXPECT_EQ(inv().hp, 20 + c.lives);
    EXPECT_EQ(inv().dunnum, c.shields);
    EXPECT_EQ(inv().jinshennum, c.invincibilities);
    EXPECT_EQ(prefs().getInt("qiandaonum"), c.claimsAfter);
  }
}

TEST_F(SignInTest, SevenDaysGiveTheTableAndTheEighthStartsAgain) {
  for (int day = 0; day < 7; ++day) {
    SCOPED_TRACE(day);
    open(day);
    ASSERT_TRUE(claim());
  }
  EXPECT_EQ(inv().hp, 20 + 5 + 10 + 20);
  EXPECT_EQ(inv().dunnum, 2);
  EXPECT_EQ(inv().jinshennum, 2);
  EXPECT_EQ(prefs().getInt("hp"), 55);
  EXPECT_EQ(marks(), "xxxxxxx");
  EXPECT_EQ(prefs().getInt("qiandaonum"), 7);
  open(6);  // the same day again: the complete cycle waits
  EXPECT_FALSE(claimable());
  open(9);  // missed days do not matter
  EXPECT_TRUE(logged(*rt, "新一轮签到"));
  EXPECT_EQ(marks(), ".......");
  ASSERT_TRUE(claim());
  EXPECT_EQ(inv().hp, 60);
  EXPECT_EQ(prefs().getString("qiandaoday"), "2026-03-10");
}

}  // namespace
}  // namespace game::test
