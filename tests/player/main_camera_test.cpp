// The follow camera in a small room built in code: a boundary, a plain player object moved by hand,
// and a camera with half-height 5 and the default 16:9 aspect (half-width 80/9).

#include <gtest/gtest.h>

#include <memory>

#include "game_support/game_runtime.h"
#include "platform/core/builtins.h"
#include "platform/present/rendering.h"
#include "player/doudong.h"
#include "player/main_camera.h"

namespace game::test {
namespace {

constexpr double kFrame = 0.02;
constexpr float kHalfW = 80.0f / 9.0f;
constexpr float kHalfH = 5.0f;

struct Room {
  float left = 0, right = 100, bottom = 0, top = 30;
  tw::Vec2 player{20, 4};
  float cameraY = 7;
};

class MainCameraTest : public ::testing::Test {
 protected:
  /// `shape`: the MainCameraAspectRatio the camera carries, if any.
  void build(const Room& room, tw::Vec2 shape = {}) {
    rt = makeGameRuntime();
    tw::GameObject& bounds = rt->createObject("Camera Boundary");
    rt->createObject("Left", &bounds).setPosition({room.left, 0});
    rt->createObject("Right", &bounds).setPosition({room.right, 0});
    rt->createObject("Top", &bounds).setPosition({0, room.top});
    rt->createObject("Bottom", &bounds).setPosition({0, room.bottom});
    player = &rt->createObject("Neko");
    player->setTag("Player");
    player->setPosition({room.player.x, room.player.y, 0});
    cameraObject = &rt->createObject("Main Camera");
    cameraObject->setPosition({0, room.cameraY, -10});
    cameraObject->addComponent<tw::Camera>()->orthographicSize = kHalfH;
    if (shape.x != 0) cameraObject->addComponent<MainCameraAspectRatio>()->targetAspects = shape;
    camera = cameraObject->addComponent<MainCamera>();
    rt->tick(kFrame);
  }
  /// Moves the player and lets one frame run; `facing` is the sign of its horizontal scale.
  void playerAt(float x, float y, float facing) {
    player->setPosition({x, y, 0});
    player->setLocalScale({facing, 1, 1});
    rt->tick(kFrame);
  }

  std::unique_ptr<tw::Runtime> rt;
  tw::GameObject* player = nullptr;
  tw::GameObject* cameraObject = nullptr;
  MainCamera* camera = nullptr;
};

// The player stands low (y 1), where the first frame's vertical follow leaves the start target alone.
struct StartCase {
  const char* name;
  Room room;
  bool canMove;
  tw::Vec2 target;
};

TEST_F(MainCameraTest, StartDecidesFollowingAndTarget) {
  const StartCase cases[] = {
      // Exactly twice the visible width: fixed in the middle across; the tall level still scrolls.
      {"twice the width", {0, 2 * kHalfW, 0, 30, {3, 1}, 7}, true, {kHalfW, 7 + 2.6f}},
      // At most twice the visible height: fixed in the middle up and down; the wide level still scrolls.
      {"twice the height", {0, 200, 0, 2 * kHalfH, {20, 1}, 7}, true, {20 + 2.6f, kHalfH}},
      {"twice both", {0, 2 * kHalfW, 0, 2 * kHalfH, {3, 1}, 7}, false, {kHalfW, kHalfH}},
      {"spawn near the left edge", {0, 100, 0, 30, {3, 1}, 7}, true, {kHalfW, 7 + 2.6f}},
      {"spawn near the right edge", {0, 100, 0, 30, {98, 1}, 7}, true, {100 - kHalfW, 7 + 2.6f}},
      {"camera low in a tall level", {0, 100, 0, 30, {20, 1}, 2}, true, {22.6f, kHalfH}},
  };
  for (const StartCase& c : cases) {
    SCOPED_TRACE(c.name);
    build(c.room);
    EXPECT_EQ(camera->canMove, c.canMove);
    EXPECT_NEAR(camera->targetPosition.x, c.target.x, 1e-4f);
    EXPECT_NEAR(camera->targetPosition.y, c.target.y, 1e-4f);
    // Placed at the target at once; the depth is the camera's own.
    EXPECT_NEAR(cameraObject->position().x, c.target.x, 0.2f);
    EXPECT_FLOAT_EQ(cameraObject->position().z, -10.0f);
  }
}

// What the camera's rules reckon with is what the player sees: the world is drawn at the assumed
// shape whatever the display's (the front-end frames it with bars).
TEST_F(MainCameraTest, TheCameraShowsTheShapeItsRulesAssume) {
  for (tw::Vec2 shape : {tw::Vec2{4, 3}, tw::Vec2{21, 9}}) {
    build({}, shape);
    EXPECT_FLOAT_EQ(camera->cameraWidth, shape.x / shape.y * kHalfH);
    tw::DrawList list;
    tw::collectFrame(*rt, list, false);
    EXPECT_FLOAT_EQ(list.worldAspect * list.cameraHalfHeight, camera->cameraWidth);
  }
}

TEST_F(MainCameraTest, LeadsAndNeverScrollsBackWithoutPermission) {
  build({});
  playerAt(40, 4, 1);
  EXPECT_FLOAT_EQ(camera->targetPosition.x, 42.6f);
  // Walking left (facing left) without canMoveBackward leaves the target alone.
  playerAt(35, 4, -1);
  EXPECT_FLOAT_EQ(camera->targetPosition.x, 42.6f);
  // Sliding right while still facing left after a turn does not move it either.
  playerAt(45, 4, -1);
  EXPECT_FLOAT_EQ(camera->targetPosition.x, 42.6f);
  // Facing right again behind the target: px + F would be behind, so it stays.
  playerAt(38, 4, 1);
  EXPECT_FLOAT_EQ(camera->targetPosition.x, 42.6f);
}

TEST_F(MainCameraTest, ScrollsBackWhenAllowed) {
  build({});
  camera->canMoveBackward = true;
  playerAt(40, 4, 1);
  playerAt(35, 4, -1);
  EXPECT_FLOAT_EQ(camera->targetPosition.x, 35 - 2.6f);
  playerAt(30, 4, 1);
  EXPECT_FLOAT_EQ(camera->targetPosition.x, 32.6f);
}

TEST_F(MainCameraTest, EasesBySmoothingTimesFrameDuration) {
  build({});
  const tw::Vec3 before = cameraObject->position();
  playerAt(60, 4, 1);
  const float fraction = camera->smoothing * static_cast<float>(kFrame);  // 0.1 of the way per frame
  const float expected = before.x + (camera->targetPosition.x - before.x) * fraction;
  EXPECT_NEAR(cameraObject->position().x, expected, 1e-4f);
  for (int i = 0; i < 300; ++i) rt->tick(kFrame);
  EXPECT_NEAR(cameraObject->position().x, 62.6f, 1e-3f);
}

TEST_F(MainCameraTest, FixedCameraIgnoresThePlayer) {
  build({0, 2 * kHalfW, 0, 2 * kHalfH, {3, 4}, 7});
  const tw::Vec3 start = cameraObject->position();
  playerAt(12, 9, 1);
  EXPECT_EQ(cameraObject->position(), start);
}

// Up and down in a tall room (bottom 0, top 30; half-height 5, lead 2.6; start target y 9.6): the
// camera leads up from a low player, down towards a player near the top, and leaves the target alone
// below the lower band and above the upper one.
TEST_F(MainCameraTest, FollowsUpAndDownByBands) {
  struct Case {
    const char* name;
    float playerY;
    float targetY;
  };
  const Case cases[] = {
      {"below the lower band", 2.0f, 9.6f},
      {"lower band leads up", 10.0f, 12.6f},
      {"near the top leads down", 27.0f, 27.0f - 2.6f},
      {"above the upper band", 29.0f, 9.6f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    build({0, 100, 0, 30, {20, 1}, 7});
    playerAt(20, c.playerY, 1);
    EXPECT_NEAR(camera->targetPosition.y, c.targetY, 1e-4f);
  }
}

TEST_F(MainCameraTest, ALevelAsTallAsTheViewScrollsSidewaysAndNeverUp) {
  build({0, 200, 0, 2 * kHalfH, {20, 1}, 7});
  for (float y : {3.0f, 6.0f, 9.0f}) {
    playerAt(40, y, 1);
    EXPECT_FLOAT_EQ(camera->targetPosition.x, 42.6f);
    EXPECT_FLOAT_EQ(camera->targetPosition.y, kHalfH);
  }
  for (int i = 0; i < 300; ++i) rt->tick(kFrame);
  EXPECT_NEAR(cameraObject->position().x, 42.6f, 1e-3f);
  EXPECT_NEAR(cameraObject->position().y, kHalfH, 1e-4f);
}

TEST_F(MainCameraTest, MissingBoundaryIsNamedInTheLog) {
  rt = makeGameRuntime();
  rt->createObject("Neko").setTag("Player");
  rt->createObject("Main Camera").addComponent<MainCamera>();
  rt->tick(kFrame);
  bool named = false;
  for (const auto& e : rt->log().entries())
    named = named || e.text.find("\"Camera Boundary\"") != std::string::npos;
  EXPECT_TRUE(named);
}

// ---- shake ------------------------------------------------------------------------------------

class ShakeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    doudong::startShake = false;
    doudong::started = false;
    rt = makeGameRuntime();
    quake = &rt->createObject("Quake");
    quake->setLocalPosition({1, 2, 0});
    shaker = quake->addComponent<doudong>();
  }
  std::unique_ptr<tw::Runtime> rt;
  tw::GameObject* quake = nullptr;
  doudong* shaker = nullptr;
};

TEST_F(ShakeTest, ShakesWhileActiveAndSettlesAfter) {
  bool moved = false;
  for (int i = 0; i < 10; ++i) {
    rt->tick(kFrame);
    const tw::Vec3 off = quake->localPosition() - tw::Vec3{1, 2, 0};
    moved = moved || !(off == tw::Vec3{});
    EXPECT_LE(off.x * off.x + off.y * off.y + off.z * off.z, 2.0f * 2.0f + 1e-4f);  // quake 2
  }
  EXPECT_TRUE(moved);
  // Still shaking a few seconds on: every frame's request outlives the ones before.
  for (int i = 0; i < 200; ++i) rt->tick(kFrame);
  EXPECT_TRUE(doudong::startShake);
  EXPECT_FALSE(quake->localPosition() == (tw::Vec3{1, 2, 0}));
  // Switched off mid-shake, it comes to rest at once.
  quake->setActive(false);
  rt->tick(kFrame);
  EXPECT_FALSE(doudong::startShake);
  EXPECT_EQ(quake->localPosition(), (tw::Vec3{1, 2, 0}));
}

TEST_F(ShakeTest, TheShakeOffSettingKeepsTheObjectStill) {
  rt->preferences().setInt("CameraShake", 0);
  for (int i = 0; i < 10; ++i) rt->tick(kFrame);
  EXPECT_TRUE(doudong::startShake);  // the timing runs as usual
  EXPECT_EQ(quake->localPosition(), (tw::Vec3{1, 2, 0}));
}

}  // namespace
}  // namespace game::test
