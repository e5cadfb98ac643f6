// The run state: lives, best lives, world progress, spawn keys, the key rule and the first-instance rule.

#include <gtest/gtest.h>

#include "common/saved_keys.h"
#include "common/vocabulary.h"
#include "flow/state_manager.h"
#include "game_support/game_runtime.h"

namespace game::test {
namespace {

// Checks the run state against the preferences it is saved in. SetUp loads a level and takes the
// StateManager that the scene created; the tests then set its public fields, call a method and
// read fields and keys back. Keys are a scene name without its spaces plus a suffix, so "WORLD 02"
// gives "WORLD02Lives". Lives and progress go by mainScene, the spawn keys by loadScene. Reads
// pass a default such as 100 or -1 that no expected saved value equals, so a missing key shows.
class StateManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rt = makeGameRuntime();
    rt->loadSceneNow("WORLD 02");
    sm = StateManager::Instance;
    // A fatal failure in SetUp makes the framework skip the test body, which would otherwise use a
    // null sm.
    ASSERT_NE(sm, nullptr);
  }
  tw::Preferences& prefs() { return rt->preferences(); }

  std::unique_ptr<tw::Runtime> rt;
  // Not owned: it belongs to an object in rt. It stays valid over scene loads because that object
  // is kept across scenes.
  StateManager* sm = nullptr;
};

TEST_F(StateManagerTest, CreationConfiguresANewGameInTheActiveScene) {
  EXPECT_EQ(sm->mainScene, "WORLD 02");
  EXPECT_EQ(sm->spawnScene, "WORLD 02");
  EXPECT_EQ(sm->loadScene, "WORLD 02");
  EXPECT_EQ(sm->lives, 3);
  EXPECT_EQ(sm->livesCurrent, 3);
  EXPECT_EQ(sm->spawnFrom, "point");
  EXPECT_TRUE(sm->gameObject().keptAcrossScenes());
}

TEST_F(StateManagerTest, RemoveOneLiveTrustsTheSavedCountNotMemory) {
  for (int held : {3, 0, 99, -5}) {
    SCOPED_TRACE(held);
    // With no saved count the deduction starts from 3, so every round ends at 2. Counting from
    // memory would turn 99 into 98.
    prefs().deleteKey("WORLD02Lives");
    sm->lives = held;
    sm->livesCurrent = 3;
    sm->RemoveOneLive();
    EXPECT_EQ(sm->lives, 2);
    EXPECT_EQ(prefs().getInt("WORLD02Lives", 100), 2);
    EXPECT_EQ(sm->livesCurrent, 2);
  }
}

TEST_F(StateManagerTest, DeathsGoBelowZeroWithoutEndingAnything) {
  // From 3 the four deaths give 2, 1, 0 and -1; nothing stops the count at zero.
  for (int death = 1; death <= 4; ++death) sm->RemoveOneLive();
  EXPECT_EQ(prefs().getInt("WORLD02Lives", 100), -1);
  EXPECT_EQ(sm->lives, -1);
  EXPECT_EQ(sm->livesCurrent, -1);

  // Memory still holds -1, yet without the key the count starts from 3 again and three deaths end
  // at 0.
  prefs().deleteKey("WORLD02Lives");
  for (int death = 1; death <= 3; ++death) sm->RemoveOneLive();
  EXPECT_EQ(prefs().getInt("WORLD02Lives", 100), 0);
}

TEST_F(StateManagerTest, HighestLivesKeepsTheBestAndTheFirstCompletionWrites) {
  struct Case {
    bool stored;
    int storedValue, lives, expected;
  };
  // The last row shows that an absent best is not taken as 0: a first completion with -1 lives
  // saves -1, where the larger of 0 and -1 would be 0.
  for (const Case& c : {Case{false, 0, 2, 2}, Case{true, 2, 2, 2}, Case{true, 3, 1, 3}, Case{true, 1, 2, 2},
                        Case{false, 0, -1, -1}}) {
    SCOPED_TRACE(testing::Message() << c.stored << " " << c.storedValue << " " << c.lives);
    prefs().deleteKey("WORLD02HighestLives");
    if (c.stored) prefs().setInt("WORLD02HighestLives", c.storedValue);
    sm->lives = c.lives;
    sm->HighestLivesSave();
    EXPECT_EQ(prefs().getInt("WORLD02HighestLives", 100), c.expected);
  }
}

TEST_F(StateManagerTest, WorldReachedOnlyRises) {
  struct Case {
    const char* mainScene;
    int stored;  // -1: absent
    int expected;
  };
  // A lower world leaves the saved 4 alone, and a higher one replaces it, as 5 does 3. A scene
  // name without a world number writes nothing, so in the last row the key stays absent.
  for (const Case& c : {Case{"WORLD 02", 4, 4}, Case{"WORLD 02", 1, 2}, Case{"WORLD 02", -1, 2},
                        Case{"WORLD 05 castle", 3, 5}, Case{"Main Menu", 1, 1}, Case{"WORLD", -1, -1}}) {
    SCOPED_TRACE(c.mainScene);
    prefs().deleteKey(keys::WorldReached);
    if (c.stored >= 0) prefs().setInt(keys::WorldReached, c.stored);
    sm->mainScene = c.mainScene;
    sm->WorldReachedSave();
    EXPECT_EQ(prefs().getInt(keys::WorldReached, -1), c.expected);
  }
}

TEST_F(StateManagerTest, SpawnOfASceneNeverSavedIsTheResetDefault) {
  // None of these is a default, so a field that was not reset would show.
  sm->spawnFrom = "pipe";
  sm->spawnPointIdx = 4;
  sm->spawnPipeIdx = 2;
  sm->loadScene = "WORLD 02 underground";
  sm->ResetSpawn();
  sm->GetSpawn();
  EXPECT_EQ(sm->spawnFrom, "point");
  EXPECT_EQ(sm->spawnPointIdx, 0);
  EXPECT_EQ(sm->spawnPipeIdx, 0);
  EXPECT_FALSE(prefs().hasKey("WORLD02undergroundSpawnFrom"));  // reads never create keys
}

TEST_F(StateManagerTest, SpawnKeysFollowTheSceneToLoadAndIgnoreSpaces) {
  sm->loadScene = "WORLD 02 b";
  sm->spawnFrom = "pipe";
  sm->spawnPointIdx = 3;
  sm->spawnPipeIdx = 1;
  sm->SaveSpawn();
  EXPECT_EQ(prefs().getString("WORLD02bSpawnFrom"), "pipe");
  EXPECT_EQ(prefs().getInt("WORLD02bSpawnPointIdx"), 3);
  EXPECT_EQ(prefs().getInt("WORLD02bSpawnPipeIdx"), 1);

  // Clears the fields in memory, so the values checked below can only have come from the saved
  // keys.
  sm->ResetSpawn();
  sm->loadScene = "WORLD02 b";  // differs only in spaces: the same keys
  sm->GetSpawn();
  EXPECT_EQ(sm->spawnFrom, "pipe");
  EXPECT_EQ(sm->spawnPointIdx, 3);

  // Spaces are removed from the key only; the scene name saved as its value keeps them.
  sm->mainScene = " W O R L D 0 2 ";
  sm->spawnScene = "WORLD 02 b";
  sm->SaveScene();
  EXPECT_EQ(prefs().getString("WORLD02spawnScene"), "WORLD 02 b");
  EXPECT_EQ(keys::sceneKey("WORLD 01", keys::Lives), "WORLD01Lives");
}

TEST_F(StateManagerTest, ASecondInstanceDestroysItselfAndLeavesTheFirstAlone) {
  // Values a new game does not start with, so a second instance configuring itself over the first
  // would be noticed.
  sm->lives = 7;
  sm->spawnPointIdx = 2;
  rt->loadSceneNow("Main Menu");  // carries its own StateManager
  EXPECT_EQ(StateManager::Instance, sm);
  EXPECT_EQ(rt->findAll<StateManager>().size(), 1u);
  EXPECT_EQ(sm->lives, 7);
  EXPECT_EQ(sm->spawnPointIdx, 2);
  EXPECT_EQ(sm->mainScene, "WORLD 02");
}

// Positions count from 0: in "WORLD 03" they hold "0" and "3". "WORLD 3" ends at position 6, and
// "Main Menu" has letters there, so neither gives a number.
TEST(WorldNumberTest, CharactersSixAndSeven) {
  EXPECT_EQ(worldNumber("WORLD 03"), 3);
  EXPECT_EQ(worldNumber("WORLD 12 castle"), 12);
  EXPECT_EQ(worldNumber("WORLD 3"), std::nullopt);
  EXPECT_EQ(worldNumber("Main Menu"), std::nullopt);
}

}  // namespace
}  // namespace game::test
