// The traps of a fixture row (tests/fixtures/game/scenes/traps.json), set off by bare bodies tagged
// "Player" (and one "Platform"), and the gliding platform by the player's own controller.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game_support/game_runtime.h"
#include "level/brick_block.h"
#include "level/traps.h"
#include "platform/physics/physics2d.h"
#include "platform/present/rendering.h"
#include "player/player_movement.h"

namespace game::test {
namespace {

constexpr double kFrame = 0.02;  // one physics step a frame

// Every test starts from a newly loaded scene, since a sprung trap does not reset itself.
class TrapsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rt = makeGameRuntime();
    rt->loadSceneNow("traps");
    run(1);
  }
  void run(int frames) {
    for (int i = 0; i < frames; ++i) rt->tick(kFrame);
  }
  /// A bare box at (x, y) with the tag; `gravity` -1 presses it upwards.
  tw::GameObject& body(float x, float y, const std::string& tag = "Player", float gravity = 3.0f) {
    tw::GameObject& o = rt->createObject("Body " + std::to_string(++made));
    o.setTag(tag);
    o.setPosition({x, y, 0.0f});
    auto* rb = o.addComponent<tw::RigidBody2D>();
    rb->setGravityScale(gravity);
    o.addComponent<tw::BoxCollider2D>()->setSize({0.8f, 0.8f});
    return o;
  }
  // Takes a path and not a bare name, so that halves and bricks are found under their own trap.
  // The object and its body must exist, as neither lookup is checked.
  tw::RigidBody2D& rigidBody(const std::string& path) const {
    return *rt->findByPath(path)->getComponent<tw::RigidBody2D>();
  }
  bool dynamic(const std::string& path) const {
    return rigidBody(path).getBodyType() == tw::BodyType::Dynamic;
  }

  std::unique_ptr<tw::Runtime> rt;
  int made = 0;
};

// A trap missing what it works with says which part, once, and stops; the rest of the level runs.
TEST(TrapsMissingParts, EachTrapNamesItsMissingPartOnceAndStops) {
  auto rt = makeGameRuntime();
  rt->loadSceneNow("traps_missing_parts");
  // Several frames, so that a trap repeating its message each frame would show up as extra errors.
  for (int i = 0; i < 3; ++i) rt->tick(kFrame);
  const std::string scene = " in scene \"traps_missing_parts\": missing ";
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"Falling Ground", "GroundFallingTrap on Falling Ground" + scene + "a RigidBody2D on Falling Ground"},
      {"Breaking Platform",
       "PlatformBreakingTrap on Breaking Platform" + scene + "child \"Right\" of Breaking Platform"},
      {"Brick Trap", "BrickFallingTrap on Brick Trap" + scene + "child \"Brick\" of Brick Trap"},
      {"Spike", "SpikeTrap on Spike" + scene + "a SpriteRenderer on Spike"}};
  std::vector<std::string> errors;
  for (const auto& e : rt->log().entries())
    if (e.level == tw::LogLevel::Error) errors.emplace_back(e.text);
  // Equal sizes rule out errors from anything else in the scene; the exact count per line below
  // rules out repeats.
  ASSERT_EQ(errors.size(), cases.size());
  for (const auto& [name, line] : cases) {
    SCOPED_TRACE(name);
    EXPECT_EQ(std::count(errors.begin(), errors.end(), line), 1);
    // The trap is off; its colliders and bodies are not.
    for (const auto& c : rt->find(name)->components())
      EXPECT_EQ(c->enabled(), c->type().name.find("Trap") == std::string::npos) << c->type().name;
  }
  // A spike that has all its parts keeps working beside the one that was switched off.
  EXPECT_TRUE(rt->find("Whole Spike")->getComponent<SpikeTrap>()->enabled());
}

TEST_F(TrapsTest, AFallingPieceDropsOnTheStepAfterALandingAndNeverWhenTouchedFromBelowOrTheSide) {
  EXPECT_FALSE(dynamic("Falling Ground"));  // made static whatever the scene said
  tw::GameObject& lander = body(0.0f, 5.0f);
  int landedAt = -1;
  for (int step = 0; step < 50 && !dynamic("Falling Ground"); ++step) {
    rt->tick(kFrame);
    // Landing is read from the vertical speed falling to almost nothing. The check comes after the
    // tick, when gravity has already set the body moving, so its start from rest is not taken for
    // a landing.
    if (landedAt < 0 && std::abs(lander.getComponent<tw::RigidBody2D>()->velocity().y) < 1e-3f) {
      landedAt = step;
      EXPECT_FALSE(dynamic("Falling Ground")) << "not on the landing step itself";
    }
    // Checked inside the loop because the loop ends as soon as the piece is dynamic.
    if (dynamic("Falling Ground")) {
      EXPECT_EQ(step, landedAt + 1);
    }
  }
  // Needed on its own: if the piece never dropped, the step comparison above would never have run.
  ASSERT_TRUE(dynamic("Falling Ground"));
  run(20);
  EXPECT_LT(rt->find("Falling Ground")->position().y, 3.5f);
  EXPECT_LT(lander.position().y, 4.5f) << "it carries the player down";

  struct Case {
    const char* what;
    tw::Vec2 at;
    float gravity;
  };
  // These use a second piece, Falling Platform, because Falling Ground has already dropped.
  for (const Case& c : {Case{"pressed up against it from below", {6.0f, 3.3f}, -3.0f},
                        Case{"pushed against its side", {4.5f, 4.0f}, 0.0f}}) {
    SCOPED_TRACE(c.what);
    tw::GameObject& toucher = body(c.at.x, c.at.y, "Player", c.gravity);
    // Only the body without gravity needs a push, to the right into the side; the other is carried
    // up against the piece by its negative gravity.
    toucher.getComponent<tw::RigidBody2D>()->setVelocity({c.gravity == 0.0f ? 2.0f : 0.0f, 0.0f});
    run(50);
    EXPECT_FALSE(dynamic("Falling Platform"));
    // Removed so that it cannot touch the piece during the next case.
    rt->destroy(toucher);
  }
}

TEST_F(TrapsTest, ABreakingPlatformDropsBothHalvesOnceThePlayerIsInIt) {
  EXPECT_FALSE(dynamic("Breaking Platform/Left"));
  body(12.0f, 5.0f);
  run(10);
  EXPECT_TRUE(dynamic("Breaking Platform/Left"));
  EXPECT_TRUE(dynamic("Breaking Platform/Right"));
  // The trap's own collider goes off with the break, so nothing can stand on it or set it off
  // again.
  EXPECT_FALSE(rt->find("Breaking Platform")->getComponent<tw::BoxCollider2D>()->enabled());
  run(30);
  EXPECT_LT(rt->findByPath("Breaking Platform/Left")->position().y, 3.0f);
}

TEST_F(TrapsTest, SplittingGroundOpensOnceOneUnitEachWay) {
  // Without gravity the body hangs inside the trap's area instead of falling through the gap that
  // opens.
  tw::GameObject& first = body(20.0f, 6.5f, "Player", 0.0f);
  run(10);
  EXPECT_FLOAT_EQ(rt->find("Split Left")->position().x, 18.5f);
  EXPECT_FLOAT_EQ(rt->find("Split Right")->position().x, 21.5f);
  EXPECT_FALSE(rt->find("Splitting Ground")->getComponent<GroundSplittingTrap>()->leftMove);
  rt->destroy(first);
  // Gives the trap time to see the first body leave, so that the next one counts as a new entry.
  run(2);
  body(20.0f, 6.5f, "Player", 0.0f);  // a second entry
  run(10);
  // A second opening would have moved the halves another unit, to 17.5 and 22.5.
  EXPECT_FLOAT_EQ(rt->find("Split Left")->position().x, 18.5f);
  EXPECT_FLOAT_EQ(rt->find("Split Right")->position().x, 21.5f);
}

TEST_F(TrapsTest, ABrickTrapWaitingForAPlatformIgnoresThePlayerUntilOneCame) {
  body(30.5f, 2.0f, "Player", 0.0f);
  run(10);
  EXPECT_FALSE(rt->findByPath("Brick Trap/Brick/Brick A")->getComponent<BrickBlock>()->isFalling);
  // The player's touch must not use up the detector, which still has to notice the platform.
  EXPECT_TRUE(rt->findByPath("Brick Trap/Detector")->activeSelf());
  // The boxes are 0.8 wide with centres 1 apart, so a gap of 0.2 keeps them from pushing each
  // other. The player's body is still in place, and no second entry by it is needed.
  body(29.5f, 2.0f, "Platform", 0.0f);  // a platform comes in beside the player
  run(5);
  EXPECT_FALSE(rt->findByPath("Brick Trap/Detector")->activeSelf());
  for (const char* brick : {"Brick Trap/Brick/Brick A", "Brick Trap/Brick/Brick B"}) {
    EXPECT_TRUE(rt->findByPath(brick)->tagIs("Platform/Falling")) << brick;
    EXPECT_TRUE(dynamic(brick)) << brick;
  }
}

TEST_F(TrapsTest, AGlidingPlatformSendsThePlayerWalkingLeftOnLanding) {
  tw::GameObject& neko = *rt->find("Neko");
  neko.setPosition({40.0f, 4.5f, 0.0f});
  auto& movement = *neko.getComponent<PlayerMovement>();
  // 0.6 s to fall and land. No key is pressed, so any walking afterwards comes from the platform.
  run(30);
  EXPECT_TRUE(movement.isAutomaticWalk);
  EXPECT_TRUE(movement.inputFreezed);
  // Negative is to the left. The narrow tolerance means that friction must not slow the walk.
  EXPECT_NEAR(neko.getComponent<tw::RigidBody2D>()->velocity().x, -10.05f, 1e-4);
}

TEST_F(TrapsTest, HiddenSpikesShowWhenTouchedAndStayShown) {
  auto& sprite = *rt->find("Spike")->getComponent<tw::SpriteRenderer>();
  EXPECT_FALSE(sprite.enabled());
  tw::GameObject& toucher = body(50.0f, 3.0f);
  run(30);
  EXPECT_TRUE(sprite.enabled());
  rt->destroy(toucher);
  // Time for the trap to notice that the body is gone, which must not hide the spike again.
  run(5);
  EXPECT_TRUE(sprite.enabled());
}

}  // namespace
}  // namespace game::test
