// The movement rules on a flat fixture ground, driven by scripted input a frame at a time.
//
// A frame samples input after its physics step, so input set for frame n moves the player from the
// step of frame n + 1 on: holding an input for F frames from rest gives F - 1 steps of it.

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include "core/test_front_end.h"
#include "game_support/game_runtime.h"
#include "game_support/level_fixture.h"
#include "platform/present/ui.h"
#include "platform/scene/scene_loader.h"
#include "player/player_movement.h"

namespace game::test {
namespace {

constexpr double kFrame = 0.02;

/// Inputs held for a number of frames. `axis` feeds the plain source, `stick` the on-screen one.
struct Phase {
  int frames = 1;
  float axis = 0.0f;
  bool jump = false;
  bool dash = false;
  bool crouch = false;
  float stick = 0.0f;
};

class PlayerMovementTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rt = makeGameRuntime();
    rt->loadSceneNow("run");
    for (int i = 0; i < 10; ++i) rt->tick(kFrame);  // settle on the ground
    pm = rt->findFirst<PlayerMovement>();
    ASSERT_NE(pm, nullptr);
    ASSERT_TRUE(pm->isGrounded);
  }

  void play(const Phase& p) {
    tw::InputRegistry& keys = rt->input().engine;
    keys.setAxis("Horizontal", p.axis);
    rt->input().onScreen.setAxis("Horizontal", p.stick);
    setButton(keys, "Jump", p.jump);
    setButton(keys, "Dash", p.dash);
    setButton(keys, "Crouch", p.crouch);
    for (int i = 0; i < p.frames; ++i) rt->tick(kFrame);
  }
  void play(std::initializer_list<Phase> phases) {
    for (const Phase& p : phases) play(p);
  }
  static void setButton(tw::InputRegistry& r, const char* name, bool held) {
    if (held && !r.button(name)) r.press(name);
    if (!held && r.button(name)) r.release(name);
  }
  /// Starts the next steps as if the player already ran right at `speed`.
  void movingRightAt(float speed) {
    pm->currentSpeedX = speed;
    pm->moveDirectionX = 1.0f;
  }
  /// As the frame sees it when the input points left while the player runs right at `speed`.
  void reversingAt(float speed) {
    movingRightAt(speed);
    pm->isChangingDirection = true;
  }
  float vx() const { return pm->m_Rigidbody2D->velocity().x; }
  float vy() const { return pm->m_Rigidbody2D->velocity().y; }
  float gravity() const { return pm->m_Rigidbody2D->getGravityScale(); }

  std::unique_ptr<tw::Runtime> rt;
  PlayerMovement* pm = nullptr;
};

struct SpeedCase {
  const char* name;
  std::vector<Phase> phases;
  float speed;
  float velocityX;
};

TEST_F(PlayerMovementTest, GroundSpeedRampsAndDecelerations) {
  const std::vector<SpeedCase> cases = {
      // The direction follows the input at the end of a step, so the velocity lags one step.
      {"first step gives the minimum walk speed", {{.frames = 2, .axis = 1}}, 0.28f, 0.0f},
      {"then 0.14 a step", {{.frames = 3, .axis = 1}}, 0.42f, 0.42f},
      {"one step below the walk cap", {{.frames = 41, .axis = 1}}, 5.74f, 5.74f},
      {"walk cap 5.86", {{.frames = 42, .axis = 1}}, 5.86f, 5.86f},
      {"walking never passes the cap", {{.frames = 80, .axis = 1}}, 5.86f, 5.86f},
      {"dash adds 0.21 a step above the walk cap", {{.frames = 43, .axis = 1, .dash = true}}, 6.07f, 6.07f},
      {"one step below the run cap", {{.frames = 59, .axis = 1, .dash = true}}, 9.43f, 9.43f},
      {"run cap 9.61", {{.frames = 60, .axis = 1, .dash = true}}, 9.61f, 9.61f},
      {"leftward walk mirrors", {{.frames = 42, .axis = -1}}, 5.86f, -5.86f},
      // 10 steps reach 1.54; the release frame's own step still walks (1.68), then -0.25 a step.
      {"release decelerates 0.25 a step", {{.frames = 11, .axis = 1}, {.frames = 3}}, 1.18f, 1.18f},
      {"release stops at 0, never below", {{.frames = 11, .axis = 1}, {.frames = 20}}, 0.0f, 0.0f},
      {"two sources the same way double the velocity",
       {{.frames = 42, .axis = 1, .stick = 1}},
       5.86f,
       11.72f},
      {"two sources against each other cancel", {{.frames = 10, .axis = 1, .stick = -1}}, 0.0f, 0.0f},
  };
  for (const SpeedCase& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    for (const Phase& p : c.phases) play(p);
    EXPECT_NEAR(pm->currentSpeedX, c.speed, 1e-4f);
    EXPECT_NEAR(vx(), c.velocityX, 1e-4f);
  }
}

TEST_F(PlayerMovementTest, CapsAreExactThirtyTwoBitValues) {
  play({.frames = 60, .axis = 1, .dash = true});
  EXPECT_EQ(pm->currentSpeedX, 9.61f);
  SetUp();
  play({.frames = 42, .axis = 1});
  EXPECT_EQ(pm->currentSpeedX, 5.86f);
}

TEST_F(PlayerMovementTest, ReversalSkidsAboveTheTurnaroundSpeedAndTurnsAtIt) {
  struct Case {
    const char* name;
    float before;  // speed before the reversing step (that step still adds 0.14)
    float speedAfter;
    float moveDirection;
  };
  const float justAbove = std::nextafter(3.36f, 4.0f);
  const std::vector<Case> cases = {
      {"exactly 3.5 turns at once", 3.36f, 3.5f, -1.0f},
      {"just above 3.5 skids 0.5", justAbove, justAbove + 0.14f - 0.5f, 1.0f},
      {"at walk speed it skids", 5.86f, 5.36f, 1.0f},  // no gain at the walk cap
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    play({.frames = 1, .axis = -1});  // sampled: pushing left
    reversingAt(c.before);
    rt->tick(kFrame);  // the reversing step
    EXPECT_NEAR(pm->currentSpeedX, c.speedAfter, 1e-5f);
    EXPECT_EQ(pm->moveDirectionX, c.moveDirection);
  }
}

TEST_F(PlayerMovementTest, SkidFromAWalkEndsInATurn) {
  play({{.frames = 31, .axis = 1}, {.frames = 2, .axis = -1}});
  // 30 steps reach 4.34; one more right (4.48), then +0.14 and the 0.5 skid.
  EXPECT_NEAR(pm->currentSpeedX, 4.12f, 1e-4f);
  EXPECT_GT(vx(), 0.0f);  // still sliding right
  play({.frames = 4, .axis = -1});
  EXPECT_EQ(pm->moveDirectionX, -1.0f);
  EXPECT_LT(vx(), 0.0f);
  EXPECT_EQ(pm->gameObject().localScale().x, -1.0f);
}

TEST_F(PlayerMovementTest, JumpTableRowsAtTheirBounds) {
  struct Case {
    const char* name;
    float before;  // with right held; below the walk cap the step adds 0.14 before the take-off
    float takeOff;
    float speedY, up, down;
  };
  const std::vector<Case> cases = {
      {"standing", 0.0f, 0.28f, 15.0f, 0.47f, 1.64f},
      {"just below 3.75", std::nextafter(3.61f, 0.0f), std::nextafter(3.75f, 0.0f), 15.0f, 0.47f, 1.64f},
      {"exactly 3.75: middle row", 3.61f, 3.75f, 15.0f, 0.44f, 1.41f},
      {"just below 8.67", std::nextafter(8.67f, 0.0f), std::nextafter(8.67f, 0.0f), 15.0f, 0.44f, 1.41f},
      {"exactly 8.67: top row", 8.67f, 8.67f, 18.75f, 0.59f, 2.11f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    play({.frames = 1, .axis = 1, .jump = true});
    movingRightAt(c.before);
    rt->tick(kFrame);  // take-off step
    ASSERT_TRUE(pm->isJumping);
    EXPECT_EQ(pm->speedXBeforeJump, c.takeOff);
    EXPECT_EQ(pm->jumpSpeedY, c.speedY);
    EXPECT_EQ(pm->jumpUpGravity, c.up);
    EXPECT_EQ(pm->jumpDownGravity, c.down);
    EXPECT_FALSE(pm->jumpButtonReleased);
  }
}

TEST_F(PlayerMovementTest, HeldJumpRisesLightAndEarlyReleaseFallsHeavy) {
  const float normal = pm->normalGravity;
  play({.frames = 4, .jump = true});
  ASSERT_TRUE(pm->isJumping);
  ASSERT_GT(vy(), 0.0f);
  EXPECT_FLOAT_EQ(gravity(), normal * 0.47f);
  play({.frames = 2});  // released while still rising
  EXPECT_GT(vy(), 0.0f);
  EXPECT_FLOAT_EQ(gravity(), normal * 1.64f);
}

TEST_F(PlayerMovementTest, HoldingJumpThroughALandingDoesNotJumpAgain) {
  play({.frames = 150, .jump = true});
  EXPECT_TRUE(pm->isGrounded);
  EXPECT_FALSE(pm->isJumping);
  EXPECT_NEAR(vy(), 0.0f, 0.05f);
  play({{.frames = 1}, {.frames = 3, .jump = true}});  // release and press again
  EXPECT_TRUE(pm->isJumping);
}

TEST_F(PlayerMovementTest, CrouchStopsOnTheGroundButNotInTheAir) {
  play({{.frames = 20, .axis = 1}, {.frames = 2, .axis = 1, .crouch = true}});
  EXPECT_EQ(pm->currentSpeedX, 0.0f);
  EXPECT_EQ(vx(), 0.0f);

  SetUp();
  play({{.frames = 20, .axis = 1}, {.frames = 3, .axis = 1, .jump = true}});
  ASSERT_FALSE(pm->isGrounded);
  const float before = pm->currentSpeedX;
  play({.frames = 3, .axis = 1, .jump = true, .crouch = true});
  EXPECT_TRUE(pm->isCrouching);
  EXPECT_GT(pm->currentSpeedX, before);
}

TEST_F(PlayerMovementTest, AirReversalOnlySlowsAndKeepsTheFacing) {
  play({{.frames = 20, .axis = 1}, {.frames = 3, .axis = 1, .jump = true}});
  ASSERT_FALSE(pm->isGrounded);
  const float before = pm->currentSpeedX;  // below 5.86, taken off below 6.8: 0.14 a step
  play({.frames = 4, .axis = -1, .jump = true});
  // The reversal frame's step still pushes right (+0.14); then three steps of +0.14 - 0.14.
  EXPECT_NEAR(pm->currentSpeedX, before + 0.14f, 1e-4f);
  EXPECT_EQ(pm->moveDirectionX, 1.0f);
  EXPECT_GT(vx(), 0.0f);
  EXPECT_EQ(pm->gameObject().localScale().x, 1.0f);
  EXPECT_EQ(pm->midairDecelerationX, 0.14f);
}

TEST_F(PlayerMovementTest, HeldDashKeepsFiveSecondsAndCountsDownFromTheRelease) {
  play({.frames = 100, .dash = true});
  EXPECT_TRUE(pm->isDashing);
  EXPECT_EQ(pm->waitUnDash, 5.0f);
  tw::GameObject* panel = rt->findByPath("Canvas/Dash Panel");
  tw::Text* text = panel->findChild("Text")->getComponent<tw::Text>();
  EXPECT_EQ(text->text, "");
  EXPECT_EQ(rt->findByPath("Canvas/Dash Button")->getComponent<tw::Image>()->sprite->name, "dash_on");

  play({.frames = 31});  // 30 steps of countdown: 4.4 left
  EXPECT_NEAR(pm->waitUnDash, 4.4f, 1e-4f);
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_EQ(text->text, "speeding...4s");

  play({.frames = 230});
  EXPECT_FALSE(pm->isDashing);
  EXPECT_EQ(pm->waitUnDash, 0.0f);
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_EQ(text->text, "speeding...0s");
  EXPECT_EQ(rt->findByPath("Canvas/Dash Button")->getComponent<tw::Image>()->sprite->name, "dash_off");
}

TEST_F(PlayerMovementTest, AThrowFliesAndHandsInputBack) {
  pm->BeThrown(-28.0f, 10.0f);
  EXPECT_TRUE(pm->inputFreezed);
  play({.frames = 3});
  EXPECT_FALSE(pm->inputFreezed);
  EXPECT_FALSE(pm->isBeThrown);
  EXPECT_LT(vx(), -20.0f);
  EXPECT_GT(pm->gameObject().position().y, 2.6f);
  EXPECT_LT(pm->gameObject().position().x, 2.5f);
}

TEST_F(PlayerMovementTest, AutomaticWalkAndDeathIgnoreInput) {
  pm->AutomaticWalk(pm->glidWalkSpeedX);
  play({.frames = 5, .axis = 1});
  EXPECT_EQ(pm->currentSpeedX, 10.05f);
  EXPECT_FLOAT_EQ(vx(), -10.05f);

  pm->FreezeAndDie();
  EXPECT_TRUE(pm->isDying);
  EXPECT_EQ(rt->settings().layerName(pm->gameObject().layer()), "Falling to Kill Plane");
  EXPECT_TRUE(pm->m_Animator->triggerSet("respawn"));
  play({.frames = 120, .axis = 1});
  EXPECT_LT(pm->gameObject().position().y, 0.0f);  // fell through the ground
  EXPECT_EQ(pm->currentSpeedX, 0.0f);
}

TEST_F(PlayerMovementTest, PoleSlideMovesDownAndJumpOffWalksToTheCastle) {
  const float y0 = pm->gameObject().position().y + 5.0f;
  pm->gameObject().setPosition({3.0f, y0 - 0.25f, 0.0f});
  pm->ClimbFlagPole();
  pm->ClimbFlagPole();  // ignored while climbing
  play({.frames = 10});
  EXPECT_NEAR(pm->gameObject().position().y, y0 - 10 * 0.02f * 5.0f, 0.02f);
  pm->JumpOffPole();
  EXPECT_FALSE(pm->isClimbingFlagPole);
  EXPECT_TRUE(pm->isAutomaticWalk);
  EXPECT_NEAR(pm->gameObject().position().x, 3.8f, 1e-4f);
  play({.frames = 5});
  EXPECT_FLOAT_EQ(vx(), 5.86f);
}

/// Highest rise of the feet above the ground top during one jump with the button held.
float jumpRise(tw::Runtime& rt, PlayerMovement& pm) {
  const float start = pm.gameObject().position().y;
  float top = start;
  for (int i = 0; i < 200; ++i) {
    rt.tick(kFrame);
    top = std::max(top, pm.gameObject().position().y);
  }
  return top - start;
}

TEST_F(PlayerMovementTest, StandingJumpClearsFourTilesAndARunningJumpFive) {
  play({.frames = 1, .jump = true});
  const float standing = jumpRise(*rt, *pm);
  SetUp();
  play({.frames = 70, .axis = 1, .dash = true});
  ASSERT_EQ(pm->currentSpeedX, 9.61f);
  play({.frames = 1, .axis = 1, .jump = true, .dash = true});
  const float running = jumpRise(*rt, *pm);
  RecordProperty("standingRise", std::to_string(standing));
  RecordProperty("runningRise", std::to_string(running));
  EXPECT_GT(standing, 4.0f);
  EXPECT_LT(standing, 4.6f);
  EXPECT_GT(running, 5.0f);
  EXPECT_LT(running, 5.6f);
  std::printf("gravity scale %.2f: standing rise %.3f, running rise %.3f\n", pm->normalGravity, standing,
              running);
}

}  // namespace
}  // namespace game::test

namespace game::test {
namespace {

TEST(ShippedScenesTest, LoadAndTheLevelPlayerMatchesTheTunedFixture) {
  auto level = makeGameRuntime(TW_FIXTURES_DIR "/../../assets");
  tw::test::useTestFrontEnd(
      *level, std::make_unique<RecordingHost>());  // the bridge reports a missing host as an error
  level->loadSceneNow("WORLD 01");
  level->tick(0.02);
  PlayerMovement* shipped = level->findFirst<PlayerMovement>();
  ASSERT_NE(shipped, nullptr);
  EXPECT_TRUE(shipped->isGrounded);
  EXPECT_EQ(shipped->gameObject().tag(), "Player");
  auto fixture = makeGameRuntime();
  fixture->loadSceneNow("run");
  EXPECT_EQ(shipped->normalGravity, fixture->findFirst<PlayerMovement>()->normalGravity);
  level->loadSceneNow("Main Menu");
  level->tick(0.02);
  for (const tw::LogEntry& e : level->log().entries()) EXPECT_EQ(e.level, tw::LogLevel::Info) << e.text;
  EXPECT_EQ(level->findByPath("Canvas/hpnum")->getComponent<tw::Text>()->text, "20");
}

}  // namespace
}  // namespace game::test
