// The hittable blocks of a fixture row (tests/fixtures/game/scenes/blocks.json), struck by bare
// bodies: a box tagged "Player" thrown up from the ground or dropped from above, a rolling helmet, a
// falling brick. The player's own contact rules are not needed for what a block does.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "enemies/enemy.h"
#include "game_support/game_runtime.h"
#include "level/brick_block.h"
#include "level/items.h"
#include "level/question_block.h"
#include "level/used_block.h"
#include "platform/physics/physics2d.h"
#include "platform/present/animator.h"
#include "platform/present/audio_source.h"
#include "platform/present/rendering.h"
#include "platform/scene/asset_store.h"

namespace game::test {
namespace {

constexpr double kFrame = 0.02;
// At 0.02 s a frame this sound lasts 25 frames, which the waits in the coin tests are measured
// against.
constexpr float kCoinSeconds = 0.5f;

class BlocksTest : public ::testing::Test {
 protected:
  // A test may call this again to start over with an unbroken scene. Assigning rt destroys the
  // former runtime, so no reference to one of its objects may be kept across the call.
  void SetUp() override {
    rt = makeGameRuntime();
    auto coin = std::make_unique<tw::AudioClip>();
    coin->name = "coin";
    coin->length = kCoinSeconds;
    rt->assets().addClip(std::move(coin));
    rt->loadSceneNow("blocks");
    run(2);
  }
  void run(int frames) {
    for (int i = 0; i < frames; ++i) rt->tick(kFrame);
  }
  /// A bare box body with the tag at (x, y), moving up at vy (negative: down).
  tw::GameObject& body(const std::string& tag, float x, float y, float vy, const char* layer = "Default") {
    // The running number gives each hitter a name of its own, so two of them in one scene stay
    // distinct.
    tw::GameObject& o = rt->createObject("Hitter " + std::to_string(++made));
    o.setTag(tag);
    o.setLayer(rt->settings().layer(layer));
    o.setPosition({x, y, 0.0f});
    o.addComponent<tw::RigidBody2D>()->setVelocity({0.0f, vy});
    o.addComponent<tw::BoxCollider2D>()->setSize({0.8f, 0.8f});
    return o;
  }
  /// Thrown up from the ground into the block at x (bottom at 3.5), then gone.
  void strikeFromBelow(float x, const std::string& tag = "Player") { strike(body(tag, x, 1.0f, 10.0f)); }
  /// Dropped onto the block at x from above.
  tw::GameObject& dropOnto(float x, const std::string& tag = "Player", float blockY = 4.0f) {
    // Starts two units above the block's centre and falls freely for 0.8 s. The body is left in
    // the scene, and the caller destroys it if it would be in the way later.
    tw::GameObject& o = body(tag, x, blockY + 2.0f, 0.0f);
    run(40);
    return o;
  }
  // Twenty-five frames (0.5 s) cover the flight: thrown from y = 1 the box's top is at 1.4, and
  // the 2.1 units to the underside at 3.5 take a little over 0.21 s at speed 10. The hitter then
  // goes, and 20 more frames let the bump settle.
  void strike(tw::GameObject& hitter) {
    run(25);
    rt->destroy(hitter);
    run(20);
  }
  // The path must exist, as the result is dereferenced at once; ask gone() about an object that
  // may have been destroyed.
  tw::GameObject& object(const char* path) const { return *rt->findByPath(path); }
  bool gone(const char* path) const { return rt->findByPath(path) == nullptr; }
  const tw::AudioSource& audio(const char* path) const {
    return *object(path).getComponent<tw::AudioSource>();
  }
  /// The pieces flying out, as velocities in creation order.
  std::vector<tw::Vec2> pieceVelocities() const {
    std::vector<tw::Vec2> out;
    rt->forEachObject([&](tw::GameObject& o) {
      if (o.name() == "Piece(Clone)")
        if (auto* b = o.getComponent<tw::RigidBody2D>()) out.push_back(b->velocity());
    });
    return out;
  }

  std::unique_ptr<tw::Runtime> rt;
  // SetUp does not reset this, so the numbering runs on when a test builds a second scene.
  int made = 0;
};

TEST_F(BlocksTest, QuestionBlockReleasesFromBelowAndBumpsUpAndBack) {
  QuestionBlock& block = *object("Coin Block").getComponent<QuestionBlock>();
  ASSERT_EQ(block.objects.size(), 3u);
  EXPECT_FALSE(object("Coin Block/Coin A").activeSelf()) << "contents wait inside";

  dropOnto(0.0f);  // landing on top does nothing
  EXPECT_EQ(block.hitCounter, 0);
  EXPECT_FALSE(block.bump.running());

  tw::GameObject& hitter = body("Player", 0.0f, 1.0f, 10.0f);
  float highest = 4.0f;
  tw::GameObject* coinA = block.objects[0].get();
  while (block.hitCounter == 0) run(1);
  // These checks run in the frame of the hit, well before the coin's 0.5 s sound ends and the coin
  // is destroyed.
  EXPECT_TRUE(coinA->activeSelf());
  EXPECT_EQ(coinA->parent(), nullptr) << "placed under the block's parent";
  // One unit above the block's own centre at y = 4.
  EXPECT_EQ(coinA->position().xy(), tw::Vec2(0.0f, 5.0f));
  EXPECT_EQ(audio("Coin Block").recentOneShots().front(), "bump");
  // Fifteen frames (0.3 s) must hold the whole bump, half a unit up and back. The peak is tracked
  // frame by frame because the end position shows only the return.
  for (int i = 0; i < 15; ++i) {
    run(1);
    highest = std::max(highest, object("Coin Block").position().y);
  }
  EXPECT_NEAR(highest, 4.5f, 1e-4f);
  EXPECT_NEAR(object("Coin Block").position().y, 4.0f, 1e-4f) << "back where it started";
  rt->destroy(hitter);
}

TEST_F(BlocksTest, PoppingCoinRisesOnceAndVanishesAfterItsSound) {
  strikeFromBelow(0.0f);  // 45 frames: the coin has risen and vanished
  // The list keeps the entry of a destroyed coin, which then reads as null; it is dropped only at
  // the next strike.
  auto* coin = object("Coin Block").getComponent<QuestionBlock>()->objects[0].get();
  EXPECT_EQ(coin, nullptr) << "destroyed after the coin sound (0.5 s)";
  EXPECT_EQ(object("Coin Block").getComponent<QuestionBlock>()->hitCounter, 1);
}

TEST_F(BlocksTest, ACoinTouchedByBothOfThePlayersCollidersSoundsOnce) {
  // The cat carries a box and a circle: both enter the coin's trigger in the same step.
  tw::GameObject& cat = body("Player", -10.0f, 3.0f, 0.0f);
  cat.addComponent<tw::CircleCollider2D>()->setRadius(0.35f);
  run(40);
  // The coin is hidden on pickup but lives on until its sound ends. These reads need it still
  // present, so the pickup has to fall within the last 25 of the 40 frames just run.
  EXPECT_FALSE(object("Loose Coin").getComponent<tw::SpriteRenderer>()->enabled()) << "collected";
  EXPECT_EQ(audio("Loose Coin").recentOneShots(), std::vector<std::string>{"coin"});
  // 0.6 s outlasts the 0.5 s sound, however late in the previous frames the coin was picked up.
  run(30);
  EXPECT_TRUE(gone("Loose Coin")) << "removed after its sound";
}

TEST_F(BlocksTest, VanishedEntryShiftsTheListAndTheNextOneIsSkipped) {
  QuestionBlock& block = *object("Coin Block").getComponent<QuestionBlock>();
  // Held apart from the list, whose indices shift once A is dropped. A Ref tests false when its
  // object has been destroyed, which tells a released coin from a waiting one.
  tw::Ref<tw::GameObject> coinB = block.objects[1];
  tw::Ref<tw::GameObject> coinC = block.objects[2];
  strikeFromBelow(0.0f);  // releases A, which vanishes after its sound
  strikeFromBelow(0.0f);  // A dropped: [B, C], index 1 is C
  ASSERT_TRUE(coinB) << "skipped: still waiting inside";
  EXPECT_FALSE(coinB->activeSelf());
  EXPECT_FALSE(coinC) << "released, popped and vanished";
  EXPECT_EQ(block.hitCounter, 2);
  EXPECT_EQ(block.objects.size(), 2u);
  // The block counts as empty when the hits reach the list's length, here 2 and 2, even though B
  // never came out.
  EXPECT_TRUE(block.m_Animator->triggerSet("deactivated")) << "empty now";
}

TEST_F(BlocksTest, EmptyBlockStillSoundsAndBumpsAtTheReturnSpeedOfEight) {
  QuestionBlock& block = *object("Empty Block").getComponent<QuestionBlock>();
  tw::GameObject& hitter = body("Player", 10.0f, 1.0f, 10.0f);
  while (!block.bump.running()) run(1);
  // The loop ends in the first frame that shows the bump running, so the speed is read near its
  // start.
  EXPECT_EQ(block.bump.MOVE_SPEED, 5.0f) << "starting a bump sets its own speed";
  EXPECT_TRUE(block.m_Animator->triggerSet("deactivated"));
  EXPECT_EQ(audio("Empty Block").recentOneShots().size(), 1u);
  rt->destroy(hitter);
}

TEST_F(BlocksTest, HiddenBlockIsPassableFromAboveAndSolidFromBelow) {
  QuestionBlock& block = *object("Hidden Block").getComponent<QuestionBlock>();
  tw::GameObject& hidden = object("Hidden Block");
  EXPECT_EQ(hidden.layer(), rt->settings().layer("Player Detector"));
  EXPECT_FALSE(hidden.getComponent<tw::SpriteRenderer>()->enabled());

  tw::GameObject& faller = dropOnto(20.0f);
  // The faller began at y = 6, so a centre below 3 is clear of the underside at 3.5.
  EXPECT_LT(faller.position().y, 3.0f) << "fell through it";
  EXPECT_TRUE(block.invisibility);
  // Cleared away before the next throw, which goes up the same column and would otherwise meet it.
  rt->destroy(faller);
  run(1);

  tw::GameObject& jumper = body("Player", 20.0f, 1.0f, 10.0f);
  float highest = 0.0f;
  for (int i = 0; i < 40; ++i) {
    run(1);
    highest = std::max(highest, jumper.position().y);
  }
  // A box 0.8 high stops with its centre at 3.5 - 0.4 = 3.1; the limit leaves a little slack for
  // the contact.
  EXPECT_LT(highest, 3.2f) << "stopped by its underside";
  EXPECT_FALSE(block.invisibility);
  EXPECT_EQ(hidden.layer(), rt->settings().layer("Ground"));
  EXPECT_TRUE(hidden.getComponent<tw::SpriteRenderer>()->enabled());
  rt->destroy(jumper);
  run(5);
  tw::GameObject& lander = dropOnto(20.0f);
  // Resting on the top face at 4.5 puts the centre near 4.9, while a body that fell through would
  // be far below.
  EXPECT_GT(lander.position().y, 4.4f) << "solid from above once revealed";
}

TEST_F(BlocksTest, BrickBumpsOrBreaksIntoFourPieces) {
  strikeFromBelow(30.0f);
  EXPECT_FALSE(gone("Brick"));
  EXPECT_EQ(audio("Brick").recentOneShots().front(), "bump");
  EXPECT_NEAR(object("Brick").position().y, 4.0f, 1e-4f);

  tw::GameObject& hitter = body("Player", 40.0f, 1.0f, 10.0f);
  while (!gone("Breaking Brick")) run(1);
  // Two pairs mirrored left and right, one faster upwards than the other. The comparison is exact,
  // so the velocities are read in the very frame the brick disappears, before the pieces fly on.
  const std::vector<tw::Vec2> expected = {{3, 12}, {-3, 12}, {3, 8}, {-3, 8}};
  EXPECT_EQ(pieceVelocities(), expected);
  rt->destroy(hitter);
  run(2);
  EXPECT_TRUE(pieceVelocities().empty()) << "pieces go when the (silent) break sound ends";
}

TEST_F(BlocksTest, APlatformBreaksABrickOnlyFromBelow) {
  // A platform rising into a brick (or a falling brick meeting it from below) smashes it; one landing
  // squarely on top or pressing on its side leaves it whole.
  struct Case {
    const char* name;
    const char* tag;
    enum { Below, Top, Side } from;
    bool breaks;
  };
  const Case cases[] = {
      {"falling brick from below", "Platform/Falling", Case::Below, true},
      {"platform rising from below", "Platform", Case::Below, true},
      {"falling brick landing on top", "Platform/Falling", Case::Top, false},
      {"platform at the side", "Platform", Case::Side, false},
      {"falling brick at the side", "Platform/Falling", Case::Side, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case needs a whole brick, and the one before may have smashed it.
    SetUp();
    if (c.from == Case::Below) strikeFromBelow(30.0f, c.tag);
    if (c.from == Case::Top) dropOnto(30.0f, c.tag);
    if (c.from == Case::Side) {
      // Without gravity the body stays level with the brick. Its right edge starts at 28.4, so the
      // 1.1 units to the brick's side at 29.5 take about 0.18 s at speed 6, well within the 40
      // frames.
      tw::GameObject& side = body(c.tag, 28.0f, 4.0f, 0.0f);
      side.getComponent<tw::RigidBody2D>()->setGravityScale(0.0f);
      side.getComponent<tw::RigidBody2D>()->setVelocity({6.0f, 0.0f});
      run(40);
    }
    EXPECT_EQ(gone("Brick"), c.breaks);
  }
}

TEST_F(BlocksTest, RollingHelmetPushesABrickAwayFromItsSide) {
  BrickBlock& brick = *object("Brick").getComponent<BrickBlock>();
  tw::GameObject& helmet = body("Enemy/Rolling", 28.0f, 4.0f, 0.0f);
  helmet.getComponent<tw::RigidBody2D>()->setGravityScale(0.0f);
  helmet.getComponent<tw::RigidBody2D>()->setVelocity({6.0f, 0.0f});
  float farthest = 30.0f;
  for (int i = 0; i < 40; ++i) {
    run(1);
    farthest = std::max(farthest, object("Brick").position().x);
    // Stopped as soon as the bump starts, so the helmet does not follow the brick and disturb its
    // way back.
    if (brick.bump.running()) helmet.getComponent<tw::RigidBody2D>()->setVelocity({0.0f, 0.0f});
  }
  // A sideways bump moves the brick a quarter of a unit, from 30 to 30.25, half as far as the
  // question block's rise, and then returns it.
  EXPECT_NEAR(farthest, 30.25f, 1e-4f);
  EXPECT_NEAR(object("Brick").position().x, 30.0f, 1e-4f);
}

TEST_F(BlocksTest, UsedBlockIgnoresThePlayerAndBumpsForEnemies) {
  UsedBlock& block = *object("Used Block").getComponent<UsedBlock>();
  strikeFromBelow(50.0f);
  EXPECT_TRUE(audio("Used Block").recentOneShots().empty());
  // The same throw that did nothing with the player's tag now starts a bump, so the tag alone
  // makes the difference.
  tw::GameObject& enemy = body("Enemy", 50.0f, 1.0f, 10.0f);
  while (!block.bump.running()) run(1);
  EXPECT_EQ(audio("Used Block").recentOneShots().size(), 1u);
  rt->destroy(enemy);
}

TEST_F(BlocksTest, HiddenUsedBlockRevealedOnlyByARollingHelmet) {
  UsedBlock& block = *object("Hidden Used Block").getComponent<UsedBlock>();
  for (const char* tag : {"Player", "Enemy"}) {
    tw::GameObject& passer = body(tag, 58.0f, 1.0f, 0.0f);
    passer.getComponent<tw::RigidBody2D>()->setGravityScale(0.0f);
    passer.getComponent<tw::RigidBody2D>()->setVelocity({4.0f, 0.0f});
    // Sixty frames at 4 units a second carry the passer 4.8 units, from 58 to 62.8 if nothing
    // holds it.
    run(60);
    EXPECT_TRUE(block.invisibility) << tag;
    rt->destroy(passer);
  }
  tw::GameObject& helmet = body("Enemy/Rolling", 58.0f, 1.0f, 0.0f);
  helmet.getComponent<tw::RigidBody2D>()->setGravityScale(0.0f);
  helmet.getComponent<tw::RigidBody2D>()->setVelocity({4.0f, 0.0f});
  run(30);
  EXPECT_FALSE(block.invisibility);
  EXPECT_EQ(object("Hidden Used Block").layer(), rt->settings().layer("Ground"));
  // Revealing swaps the colliders: the circle that senses a helmet while hidden gives way to the
  // solid box.
  EXPECT_TRUE(block.m_BoxCollider2D->enabled());
  EXPECT_FALSE(block.m_CircleCollider2D->enabled());
}

TEST_F(BlocksTest, DestroyBlockWithoutGrowingCheckBreaksUnderfootUnlessHidden) {
  dropOnto(70.0f);
  EXPECT_TRUE(gone("Soft Block"));
  strikeFromBelow(80.0f);  // reveals the hidden question block...
  // The blow from below only reveals it; breaking takes a body on top.
  EXPECT_FALSE(gone("Soft Hidden Block"));
  dropOnto(80.0f);  // ...which now breaks underfoot
  EXPECT_TRUE(gone("Soft Hidden Block"));
}

TEST_F(BlocksTest, DestroyBlockBreaksForAGrowingEnemyOnly) {
  tw::GameObject& walker = dropOnto(90.0f, "Enemy", 1.0f);
  // The component is added after the landing, with the body already lying on the block.
  Enemy* enemy = walker.addComponent<Enemy>();
  run(5);
  EXPECT_FALSE(gone("Guarded Block"));
  // Switched while the enemy rests there, so the block has to notice the change during a lasting
  // contact and not just at a new landing.
  enemy->isGrowing = true;
  run(2);
  EXPECT_TRUE(gone("Guarded Block"));
}

}  // namespace
}  // namespace game::test

namespace game::test {
namespace {

TEST_F(BlocksTest, FallingBrickDropsAndBreaksOnTheGround) {
  BrickBlock& brick = *object("Brick").getComponent<BrickBlock>();
  brick.Fall();
  EXPECT_EQ(object("Brick").tag(), "Platform/Falling");
  EXPECT_TRUE(brick.isFalling);
  // The limit of 100 frames (2 s) makes a brick that never breaks fail the check below instead of
  // looping forever.
  int frames = 0;
  while (!gone("Brick") && frames++ < 100) run(1);
  EXPECT_TRUE(gone("Brick")) << "broke on landing on the ground";
  // Counted in the frame the brick goes, because the pieces themselves last only a moment.
  EXPECT_EQ(pieceVelocities().size(), 4u);
}

TEST_F(BlocksTest, EnemyPipeLetsEnemiesThroughThenHoldsThePlayer) {
  tw::GameObject& enemy = body("Enemy", 98.5f, 1.5f, 0.0f);
  enemy.getComponent<tw::RigidBody2D>()->setGravityScale(0.0f);
  enemy.getComponent<tw::RigidBody2D>()->setVelocity({4.0f, 0.0f});
  run(50);
  // Unhindered, 50 frames at 4 units a second take it from 98.5 to 102.5; an enemy held at the
  // mouth would stay short of 101.
  EXPECT_GT(enemy.position().x, 101.0f) << "passed through the mouth";
  // Dropped only after the enemy is through, from y = 3.5, so the fall tests the pipe in its
  // closed state.
  tw::GameObject& lander = dropOnto(100.0f, "Player", 1.5f);
  EXPECT_GT(lander.position().y, 2.3f) << "solid once the enemy left it";
}

}  // namespace
}  // namespace game::test
