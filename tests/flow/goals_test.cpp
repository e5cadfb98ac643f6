// The goals and course objects on the fixture "WORLD 04 goals": the flag pole and castle, the finish
// pipes, the end-of-castle message, checkpoints and the kill plane.

#include <functional>

#include "flow/course_objects.h"
#include "flow/finish_pipes.h"
#include "flow/flag_pole.h"
#include "flow/saybon.h"
#include "game_support/level_fixture.h"

namespace game::test {
namespace {

const tw::Vec2 kFromLeft{-1.0f, 0.0f};
const tw::Vec2 kFromRight{1.0f, 0.0f};
const tw::Vec2 kFromAbove{0.0f, -1.0f};

class GoalsTest : public LevelTest {
 protected:
  void SetUp() override {
    LevelTest::SetUp();
    load("WORLD 04 goals");
  }
  template <class T>
  T& goal() const {
    return *rt->findFirst<T>();
  }
  tw::GameObject& neko() const { return player().gameObject(); }
  static tw::Contact contactWith(tw::GameObject& other, tw::Vec2 normal = {}) {
    tw::Contact c;
    c.other = &other;
    c.normal = normal;
    return c;
  }
  static tw::TriggerContact entering(tw::GameObject& other) {
    tw::TriggerContact c;
    c.other = &other;
    return c;
  }
  float y(const std::string& path) const { return rt->findByPath(path)->position().y; }
};

TEST_F(GoalsTest, TheFlagPoleIsTakenOnlyFromTheSideAndOnlyByThePlayer) {
  FlagPole& pole = goal<FlagPole>();
  tw::GameObject& enemy = rt->createObject("Walker");
  enemy.setTag("Enemy");
  for (tw::Vec2 normal : {kFromAbove, tw::Vec2{0.0f, 1.0f}, tw::Vec2{0.7071f, -0.7071f}})
    pole.onContactBegin(contactWith(neko(), normal));
  pole.onContactBegin(contactWith(enemy, kFromLeft));
  EXPECT_FALSE(pole.moveFlag);
  pole.onContactBegin(contactWith(neko(), kFromRight));
  EXPECT_TRUE(pole.moveFlag);
  EXPECT_EQ(pole.audioSource->oneShotsPlaying(), 1u);
  pole.onContactBegin(contactWith(neko(), kFromLeft));  // sounds once
  EXPECT_EQ(pole.audioSource->oneShotsPlaying(), 1u);
  // The flag comes down 0.08 a step and stops at the first step that finds it at or below the stop.
  run(2.0);
  EXPECT_LE(y("Goals/Flag Pole/Flag"), 3.0f);
  EXPECT_GT(y("Goals/Flag Pole/Flag"), 3.0f - 0.08f);
}

TEST_F(GoalsTest, TheCastleWithoutThePoleDoesNothing) {
  goal<Castle>().onContactBegin(contactWith(neko()));
  run(10.0);
  EXPECT_FALSE(goal<Castle>().moveFlag);
  EXPECT_EQ(wm().playMusicSource->clip->name, "level_theme");
  EXPECT_EQ(sm().loadScene, "WORLD 04 goals");
  EXPECT_EQ(rt->activeScene(), "WORLD 04 goals");
}

TEST_F(GoalsTest, AfterThePoleTheCastleRaisesItsFlagAndLoadsTheNextSectionWhenTheMusicEnds) {
  goal<FlagPole>().moveFlag = true;
  goal<Castle>().onContactBegin(contactWith(neko()));
  EXPECT_TRUE(goal<Castle>().moveFlag);
  run(kFrame);
  EXPECT_EQ(wm().playMusicSource->clip->name, "course_clear");
  EXPECT_FALSE(wm().playMusicSource->loop);
  // 0.5 up at 0.025 a step: 20 steps, then the hand-over (next section after the clip's length).
  const double raised = runUntil([&] { return !goal<Castle>().moveFlag; });
  EXPECT_NEAR(raised, 20 * kFrame, kFrame * 1.5);
  EXPECT_EQ(sm().spawnScene, "WORLD 02");
  EXPECT_EQ(prefs().getString("WORLD04goalsloadScene"), "WORLD 02");
  const double loaded = runUntil([&] { return rt->activeScene() == "WORLD 02"; });
  EXPECT_NEAR(loaded, kWorldCompleteClip, kFrame * 2.5);
}

TEST_F(GoalsTest, TheFinishPipeShowsTheCrouchButtonToAStandingPlayerAndTakesACrouchingOne) {
  FinishPipe& pipe = goal<FinishPipe>();
  tw::GameObject& crouchButton = *player().crouchButton;
  neko().setPosition({50.0f, 3.0f, 0.0f});
  run(0.2);
  ASSERT_TRUE(pipe.isPlayer);
  EXPECT_EQ(crouchButton.localScale().x, 1.0f);
  pipe.onContactEnd(contactWith(neko()));
  EXPECT_EQ(crouchButton.localScale().x, 0.0f);

  rt->input().engine.press("Crouch");
  run(0.1);
  EXPECT_TRUE(pipe.entered);
  EXPECT_TRUE(player().inputFreezed);
  EXPECT_EQ(crouchButton.localScale().x, 0.0f);
  // Down to the stop, then the end music and the world's complete panel after its length.
  const double down = runUntil([&] { return !pipe.isMoving; });
  EXPECT_GT(down, 0.0);
  run(kFrame);
  EXPECT_EQ(wm().playMusicSource->clip->name, "course_clear");
  EXPECT_EQ(sm().mainScene, "WORLD 02");
  EXPECT_NEAR(runUntil([&] { return shown("Canvas/Complete Panel"); }), kWorldCompleteClip, kFrame * 3);
  // Crouching again after entering does nothing more.
  pipe.isMoving = false;
  run(0.2);
  EXPECT_FALSE(pipe.isMoving);
}

TEST_F(GoalsTest, TheSidePipeWalksThePlayerInAndHandsOverAtTheContact) {
  FinishSidePipe& pipe = goal<FinishSidePipe>();
  pipe.onContactBegin(contactWith(neko()));  // not yet in the zone
  EXPECT_EQ(sm().spawnScene, "WORLD 04 goals");
  pipe.onTriggerEnter(entering(neko()));
  EXPECT_TRUE(player().isAutomaticWalk);
  EXPECT_EQ(player().automaticWalkSpeedX, player().pipeWalkSpeedX);
  pipe.onContactBegin(contactWith(neko()));
  pipe.onContactBegin(contactWith(neko()));
  EXPECT_EQ(sm().spawnScene, "WORLD 02");
  EXPECT_EQ(wm().playMusicSource->clip->name, "level_theme");  // no music change here
  EXPECT_NEAR(runUntil([&] { return rt->activeScene() == "WORLD 02"; }), kWorldCompleteClip, kFrame * 2.5);
}

TEST_F(GoalsTest, SaybonShowsItsLinesOnRealTimeThenTheCompletePanel) {
  Saybon& saybon = goal<Saybon>();
  saybon.onTriggerEnter(entering(neko()));
  EXPECT_EQ(player().automaticWalkSpeedX, player().saybonWalkSpeedX);
  rt->setTimeScale(0.0f);  // real time: the message runs even with the level stopped
  saybon.onContactBegin(contactWith(neko()));
  EXPECT_TRUE(player().inputFreezed);
  EXPECT_TRUE(shown("Goals/Saybon/Line 1"));
  EXPECT_FALSE(shown("Goals/Saybon/Line 2"));
  EXPECT_NEAR(runUntil([&] { return shown("Goals/Saybon/Line 2"); }), 0.75, kFrame * 1.5);
  EXPECT_NEAR(runUntil([&] { return shown("Goals/Saybon/Line 3"); }), 0.45, kFrame * 1.5);
  EXPECT_EQ(wm().playMusicSource->clip->name, "castle_theme");
  EXPECT_NEAR(runUntil([&] { return shown("Canvas/Complete Panel"); }), kCastleCompleteClip, kFrame * 1.5);
  EXPECT_EQ(sm().mainScene, "WORLD 02");
}

// A goal hands the level over once: touched again (the player bounces against it), it must not run the
// world's completion a second time, which would wipe the progress the next world had just resumed.
TEST_F(GoalsTest, AGoalTouchedAgainHandsOverOnce) {
  struct Case {
    const char* name;
    std::function<void()> touchTwice;
  };
  const Case cases[] = {
      {"side pipe",
       [this] {
         FinishSidePipe& pipe = goal<FinishSidePipe>();
         pipe.completedWorld = true;
         pipe.onTriggerEnter(entering(neko()));
         pipe.onContactBegin(contactWith(neko()));
         run(0.5);
         pipe.onContactBegin(contactWith(neko()));
       }},
      {"saybon",
       [this] {
         Saybon& saybon = goal<Saybon>();
         saybon.onContactBegin(contactWith(neko()));
         run(2.0);
         saybon.onContactBegin(contactWith(neko()));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    // World 2 stands in its second section.
    prefs().setString("WORLD02spawnScene", "WORLD 02 b");
    prefs().setString("WORLD02loadScene", "WORLD 02 b");
    c.touchTwice();
    run(2.0);
    EXPECT_EQ(sm().mainScene, "WORLD 02");
    EXPECT_EQ(sm().loadScene, "WORLD 02 b");
    EXPECT_EQ(prefs().getString("WORLD02loadScene"), "WORLD 02 b");
    EXPECT_EQ(prefs().getString("WORLD02spawnScene"), "WORLD 02 b");
  }
}

TEST_F(GoalsTest, CheckpointsMoveTheRestartPointForwardOnly) {
  // Started at spawn point 1: its checkpoint is gone, the others are there.
  prefs().setInt("WORLD04goalsSpawnPointIdx", 1);
  sm().GetSpawn();
  load("WORLD 04 goals");
  EXPECT_EQ(rt->find("Checkpoint 1"), nullptr);
  ASSERT_NE(rt->find("Checkpoint 2"), nullptr);
  ASSERT_NE(rt->find("Checkpoint 3"), nullptr);
  tw::GameObject& third = *rt->find("Checkpoint 3");
  third.getComponent<CheckpointFlag>()->onContactBegin(contactWith(neko()));
  EXPECT_EQ(sm().spawnPointIdx, 3);
  EXPECT_EQ(prefs().getInt("WORLD04goalsSpawnPointIdx"), 3);
  EXPECT_TRUE(third.destroyed());
  tw::GameObject& second = *rt->find("Checkpoint 2");
  second.getComponent<CheckpointFlag>()->onTriggerEnter(entering(neko()));
  EXPECT_TRUE(second.destroyed());
  EXPECT_EQ(sm().spawnPointIdx, 3);
  EXPECT_EQ(prefs().getInt("WORLD04goalsSpawnPointIdx"), 3);
}

TEST_F(GoalsTest, TheKillPlaneRemovesWhatFallsInAndKillsThePlayerOnce) {
  tw::GameObject& crate = rt->createObject("Crate");
  crate.setPosition({20.0f, -3.0f, 0.0f});
  crate.addComponent<tw::RigidBody2D>();
  crate.addComponent<tw::BoxCollider2D>();
  const tw::Ref<tw::GameObject> crateRef(&crate);  // the crate is freed once destroyed
  run(1.0);
  EXPECT_FALSE(crateRef);

  const int32_t stock = inv().hp;
  neko().setPosition({20.0f, -5.0f, 0.0f});  // in the plane
  run(0.1);
  EXPECT_TRUE(wm().respawning());
  goal<KillPlane>().onTriggerEnter(entering(neko()));
  EXPECT_EQ(inv().hp, stock - 1);
}

}  // namespace
}  // namespace game::test
