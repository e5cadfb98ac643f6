// The three pipes on the fixture "WORLD 04 pipes": a warp pipe into "WORLD 04 room" at x 20, a rocket
// pipe at x 35 and a push-back pipe at x 50, on a flat ground.

#include <gtest/gtest.h>

#include <cmath>

#include "game_support/level_fixture.h"
#include "level/pipes.h"
#include "platform/scene/asset_store.h"

namespace game::test {
namespace {

constexpr double kPipeClip = 0.8;

class PipesTest : public LevelTest {
 protected:
  void SetUp() override {
    LevelTest::SetUp();
    auto clip = std::make_unique<tw::AudioClip>();
    clip->name = "pipe";
    clip->length = kPipeClip;
    rt->assets().addClip(std::move(clip));
    load("WORLD 04 pipes");
    warp = rt->findFirst<WarpPipe>();
    rocket = rt->findFirst<RocketPipe>();
    pushback = rt->findFirst<PushbackPipe>();
  }
  tw::GameObject& neko() const { return player().gameObject(); }
  /// Drops the player just above a pipe's mouth and lets it land.
  void standOn(const CrouchPipe& pipe) {
    const tw::Vec3 mouth = pipe.gameObject().position();
    neko().setPosition({mouth.x, mouth.y + 0.8f, 0.0f});
    run(0.4);
  }
  void crouch(bool held) {
    if (held)
      rt->input().engine.press("Crouch");
    else
      rt->input().engine.release("Crouch");
  }
  float crouchButtonScale() const { return player().crouchButton->localScale().x; }
  float mouthY(const CrouchPipe& pipe) const { return pipe.gameObject().position().y; }

  WarpPipe* warp = nullptr;
  RocketPipe* rocket = nullptr;
  PushbackPipe* pushback = nullptr;
};

TEST_F(PipesTest, StandingOnTheMouthShowsTheCrouchButtonAndWalkingOffHidesIt) {
  standOn(*warp);
  EXPECT_TRUE(warp->isPlayer);
  EXPECT_EQ(crouchButtonScale(), 1.0f);
  neko().setPosition({10.0f, 2.5f, 0.0f});
  run(0.2);
  EXPECT_FALSE(warp->isPlayer);
  EXPECT_EQ(crouchButtonScale(), 0.0f);
  EXPECT_FALSE(warp->entered);
}

// A hard landing puts the cat's box on the mouth first and then its round feet: the cat touches the
// mouth all along, so the button stays up every frame it stands there.
TEST_F(PipesTest, StandingStillOnTheMouthAfterAJumpKeepsTheButtonShownEveryFrame) {
  for (float height : {0.8f, 2.0f, 3.0f, 4.0f}) {
    SCOPED_TRACE(height);
    const tw::Vec3 mouth = warp->gameObject().position();
    neko().setPosition({mouth.x + 0.25f, mouth.y + height, 0.0f});
    ASSERT_GT(runUntil([&] { return warp->isPlayer; }, 2.0), 0.0);
    for (int frame = 0; frame < 60; ++frame) {
      run(kFrame);
      ASSERT_TRUE(warp->isPlayer) << "frame " << frame;
      ASSERT_EQ(crouchButtonScale(), 1.0f) << "frame " << frame;
    }
    neko().setPosition({10.0f, 2.5f, 0.0f});
    run(0.2);
  }
}

TEST_F(PipesTest, CrouchingSinksTheMouthToTheStopThenLoadsTheSideScene) {
  standOn(*warp);
  crouch(true);
  run(kFrame * 2);
  ASSERT_TRUE(warp->entered);
  EXPECT_TRUE(player().inputFreezed);
  EXPECT_EQ(crouchButtonScale(), 0.0f);
  EXPECT_EQ(warp->audioSource->oneShotsPlaying(), 1u);
  // 0.05 a physics step.
  const float before = mouthY(*warp);
  run(kFrame * 4);
  EXPECT_NEAR(before - mouthY(*warp), 4 * 0.05f, 1e-3f);
  const double down = runUntil([&] { return !warp->isMoving; });
  ASSERT_GT(down, 0.0);
  const float stopY = warp->stop->position().y;
  EXPECT_LE(mouthY(*warp), stopY);
  EXPECT_GT(mouthY(*warp), stopY - 0.05f - 1e-4f);
  // Option 3: only the scene to load changes; a death in the room comes back to this section.
  EXPECT_EQ(sm().loadScene, "WORLD 04 room");
  EXPECT_EQ(sm().spawnScene, "WORLD 04 pipes");
  EXPECT_EQ(prefs().getString("WORLD04pipesloadScene"), "WORLD 04 room");
  EXPECT_NEAR(runUntil([&] { return rt->activeScene() == "WORLD 04 room"; }), kPipeClip, kFrame * 2.5);
}

TEST_F(PipesTest, APlayerAlreadyCrouchingEntersAtOnceWithoutTheButton) {
  crouch(true);
  run(kFrame * 2);
  neko().setPosition({20.0f, mouthY(*warp) + 0.8f, 0.0f});
  bool buttonSeen = false;
  runUntil(
      [&] {
        buttonSeen = buttonSeen || crouchButtonScale() > 0.0f;
        return warp->entered;
      },
      1.0);
  EXPECT_TRUE(warp->entered);
  EXPECT_FALSE(buttonSeen);
}

TEST_F(PipesTest, TheExitPipeBringsThePlayerOutAtItsSpawnPointNeverBehindACheckpoint) {
  struct Case {
    int checkpoint, exitPoint, expected;
  };
  for (Case c : {Case{0, 2, 2}, Case{3, 2, 3}, Case{1, -1, 1}}) {
    SCOPED_TRACE(c.exitPoint);
    prefs().setString("WORLD04roomSpawnFrom", "point");
    prefs().setInt("WORLD04roomSpawnPointIdx", c.checkpoint);
    warp->nextScene = "WORLD 04 room";
    warp->exitSpawnPoint = c.exitPoint;
    warp->entered = false;
    standOn(*warp);
    crouch(true);
    runUntil([&] { return warp->entered && !warp->isMoving; }, 5.0);
    crouch(false);
    EXPECT_EQ(sm().spawnPointIdx, c.expected);
    EXPECT_EQ(prefs().getInt("WORLD04roomSpawnPointIdx"), c.expected);
    // Back up for the next case; the load is still pending.
    SetUp();
  }
}

TEST_F(PipesTest, TheRocketShakesSidewaysThenFliesUpAfterOneAndAHalfRealSeconds) {
  tw::RigidBody2D& body = *rocket->parentBody;
  EXPECT_EQ(body.getBodyType(), tw::BodyType::Static);
  standOn(*rocket);
  crouch(true);
  ASSERT_GT(runUntil([&] { return rocket->isReadyFlying; }, 5.0), 0.0);
  EXPECT_EQ(body.getBodyType(), tw::BodyType::Dynamic);
  // Each time the pipe has come to rest it is shoved the other way: right, left, right.
  // (Rest is made here by hand; how fast it comes to rest is the scene's mass and friction.)
  for (float expected : {1.0f, -1.0f, 1.0f}) {
    rocket->isPlayer = true;
    body.setVelocity({0.0f, 0.0f});
    run(kFrame);
    EXPECT_EQ(rocket->direction, -expected);
    EXPECT_GT(body.velocity().x * expected, 0.0f);
  }
  // A moving pipe is not shoved.
  rocket->isPlayer = true;
  run(kFrame);
  EXPECT_EQ(rocket->direction, -1.0f);
  // 1.5 s of real time from the end of the descent, paused or not.
  rt->setTimeScale(0.0f);
  run(0.5);
  EXPECT_TRUE(rocket->isReadyFlying);
  rt->setTimeScale(1.0f);
  const double shook = runUntil([&] { return rocket->isFlying; }, 3.0);
  EXPECT_NEAR(shook, 1.5 - 0.5 - 4 * kFrame, kFrame * 1.5);
  EXPECT_FALSE(rocket->isReadyFlying);
  // Flying: 250 up on every step while the player rides it; the pipe keeps gaining speed.
  float before = body.velocity().y;
  for (int i = 0; i < 5; ++i) {
    rocket->isPlayer = true;
    run(kFrame);
    EXPECT_GT(body.velocity().y, before);
    before = body.velocity().y;
  }
}

TEST_F(PipesTest, ThePushbackPipeDrawsThePlayerInOnceAndThrowsItBackAtEachContact) {
  neko().setPosition({46.0f, 2.5f, 0.0f});
  run(0.1);
  ASSERT_FALSE(pushback->reachedPushback);
  neko().setPosition({48.0f, 2.5f, 0.0f});
  run(kFrame * 2);
  ASSERT_TRUE(pushback->reachedPushback);
  EXPECT_TRUE(player().isAutomaticWalk);
  EXPECT_FLOAT_EQ(player().automaticWalkSpeedX, player().pipeWalkSpeedX);
  EXPECT_EQ(pushback->audioSource->oneShotsPlaying(), 1u);
  // Walks in, touches the pipe and is hurled back left and up.
  ASSERT_GT(runUntil([&] { return player().m_Rigidbody2D->velocity().x < -20.0f; }, 5.0), 0.0);
  EXPECT_GT(player().m_Rigidbody2D->velocity().y, 0.0f);
  // Coming back into the zone plays nothing more; touching the pipe again throws again.
  run(1.0);
  neko().setPosition({48.0f, 2.5f, 0.0f});
  player().AutomaticWalk(player().pipeWalkSpeedX);
  ASSERT_GT(runUntil([&] { return player().m_Rigidbody2D->velocity().x < -20.0f; }, 5.0), 0.0);
  EXPECT_EQ(pushback->audioSource->recentOneShots().size(), 1u);
}

}  // namespace
}  // namespace game::test
