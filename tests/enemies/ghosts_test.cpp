// The ghost family on a fixture ground (tests/fixtures/game/scenes/ghosts.json), met by the player's own
// controller and contact rules: stomps are landings, kicks are walks into a side, shots are bullets.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "enemies/ghosts.h"
#include "enemies/object_movement.h"
#include "enemies/parachute_ghost.h"
#include "game_support/game_runtime.h"
#include "platform/physics/physics2d.h"
#include "platform/present/animator.h"
#include "player/bullet.h"

namespace game::test {
namespace {

constexpr double kFrame = 0.02;

// Tests that loop over cases call SetUp again for each one. That replaces the runtime and
// everything in it, so references to objects or components have to be taken after the call, not
// carried from one case to the next.
class GhostsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rt = makeGameRuntime();
    rt->loadSceneNow("ghosts");
    run(10);  // everyone settles on the ground
  }
  void run(int frames) {
    for (int i = 0; i < frames; ++i) rt->tick(kFrame);
  }
  // Adding 0.5 rounds to the nearest frame. Plain truncation could lose one: a quotient of 0.3 /
  // 0.02 that comes out just below 15 would give 14.
  void runSeconds(double seconds) { run(static_cast<int>(seconds / kFrame + 0.5)); }
  tw::GameObject& neko() const { return *rt->find("Neko"); }
  tw::GameObject* object(const char* name) const { return rt->find(name); }
  template <class T>
  T& kind(const char* name) const {
    // Neither lookup is checked, so the object must still exist and carry a T.
    return *object(name)->getComponent<T>();
  }
  /// The player drops onto the object from just above; runs until the stomp (or 40 frames).
  void stompFromAbove(const char* name) {
    const tw::Vec3 at = object(name)->position();
    neko().setPosition({at.x, at.y + 2.0f, 0.0f});
    neko().getComponent<tw::RigidBody2D>()->setVelocity({0.0f, -2.0f});
    // The player starts out falling at 2, so a speed above +5 can only mean that it bounced. If no
    // stomp happens, the loop ends quietly after 40 frames and the caller's own checks have to
    // notice.
    for (int i = 0; i < 40 && neko().getComponent<tw::RigidBody2D>()->velocity().y <= 5.0f; ++i) run(1);
    neko().setPosition({-30.0f, 1.1f, 0.0f});  // out of the way: no second landing
  }
  /// A bullet fired from two units left of the object (the player faces right).
  tw::GameObject& shootAt(const char* name) {
    // The reference is good only until the bullet is destroyed. Callers that look at it after
    // ticking store it in a Ref, which then tests false.
    tw::GameObject& bullet = rt->instantiateResource("zidan");
    const tw::Vec3 at = object(name)->position();
    bullet.setPosition({at.x - 2.0f, at.y, 0.0f});
    return bullet;
  }
  bool flipped(const char* name) const {
    // Judged by layer alone, and the object must still exist: use it for enemies that fall out,
    // not for those that are removed at once.
    return object(name)->layer() == rt->settings().layer("Falling to Kill Plane");
  }

  std::unique_ptr<tw::Runtime> rt;
};

TEST_F(GhostsTest, AGhostThatAteAMushroomGrowsAndIsStillStompedShotAndFlipped) {
  for (const char* death : {"stomp", "shot", "flip"}) {
    SCOPED_TRACE(death);
    // A fresh scene for each death, since the previous round has eaten the mushroom and killed or
    // flipped the ghost.
    SetUp();
    object("Mushroom")->getComponent<tw::RigidBody2D>()->setVelocity({6.0f, 0.0f});
    run(30);
    Ghost& ghost = kind<Ghost>("Ghost");
    ASSERT_TRUE(ghost.isGrowing);
    EXPECT_TRUE(ghost.getComponent<tw::Animator>()->triggerSet("growing"));
    EXPECT_FALSE(object("Mushroom")) << "eaten";

    if (std::string(death) == "stomp") {
      stompFromAbove("Ghost");
      EXPECT_TRUE(ghost.getComponent<tw::Animator>()->triggerSet("stomping"));
      EXPECT_FALSE(ghost.isBeingStomped);
      // The two waits bracket the delay: at 0.4 s the ghost is still there, at 0.6 s it is gone.
      // They can be this tight because stompFromAbove returns on the frame of the bounce.
      runSeconds(0.4);
      EXPECT_TRUE(object("Ghost"));
      runSeconds(0.2);
      EXPECT_FALSE(object("Ghost")) << "squashed 0.5 s after the stomp";
    } else if (std::string(death) == "shot") {
      tw::Ref<tw::GameObject> bullet = &shootAt("Ghost");
      // The starting height lies below any the ghost should reach, so the first reading replaces
      // it. The loop then keeps the peak and the last height seen before the ghost vanished, for
      // at most 200 frames or 4 s.
      float highest = -10.0f, last = 0.0f;
      for (int i = 0; i < 200 && object("Ghost"); ++i) {
        run(1);
        // The tick just run may have destroyed the ghost, so it is looked up again before its
        // position is read.
        if (!object("Ghost")) break;
        last = object("Ghost")->localPosition().y;
        highest = std::max(highest, last);
      }
      EXPECT_FALSE(bullet) << "the bullet is gone";
      EXPECT_TRUE(logged(*rt, "撞到子弹"));
      // Together these pin the flight: a peak from 1.9 up to but not including 2.0, then a fall to
      // -3.5 or lower before the ghost is removed.
      EXPECT_GE(highest, 1.9f);
      EXPECT_LT(highest, 2.0f);
      EXPECT_LE(last, -3.5f);
      EXPECT_FALSE(object("Ghost"));
      EXPECT_TRUE(logged(*rt, "销毁"));
    } else {
      rt->callOperation(ghost, "TouchedByRollingHelmet");
      EXPECT_TRUE(flipped("Ghost"));
    }
  }
}

TEST_F(GhostsTest, AShotGhostStopsInteractingWhileItFliesOff) {
  shootAt("Ghost");
  run(15);
  for (tw::Collider* collider : object("Ghost")->getComponents<tw::Collider>())
    EXPECT_FALSE(collider->enabled());
  EXPECT_TRUE(kind<Ghost>("Ghost").idle);
  shootAt("Ghost");  // a second bullet passes through
  run(5);
  // The one bullet left is the second. The first was used up on the hit, and this one would be
  // gone too if the ghost still stopped bullets.
  EXPECT_EQ(rt->findAll<zidan>().size(), 1u);
}

TEST_F(GhostsTest, ARocketGhostIsGoneAtOnceWhenShot) {
  tw::Ref<tw::GameObject> bullet = &shootAt("Rocket Ghost");
  for (int i = 0; i < 30 && object("Rocket Ghost"); ++i) run(1);
  EXPECT_FALSE(object("Rocket Ghost"));
  EXPECT_FALSE(bullet) << "the bullet is gone";
}

TEST_F(GhostsTest, ASpikedGhostCopiesTheJumpOnlyWhenNearAndArmed) {
  struct Case {
    float distance;
    bool automatic;
    bool armedByScene;
    bool jumps;
  };
  // The first two cases are automatic but too far away, at 5 and 3.5. The other three stand at 2,
  // where the jump also needs arming, either by the scene or by the automatic mode.
  for (const Case& c :
       {Case{5.0f, true, false, false}, Case{3.5f, true, false, false}, Case{2.0f, false, false, false},
        Case{2.0f, false, true, true}, Case{2.0f, true, false, true}}) {
    SCOPED_TRACE(std::to_string(c.distance) + (c.automatic ? " automatic" : "") +
                 (c.armedByScene ? " armed" : ""));
    SetUp();
    SpikedGhost& ghost = kind<SpikedGhost>("Spiked Ghost");
    ghost.canJumpAutomatic = c.automatic;
    ghost.canJump = c.armedByScene;
    // Distances count back from x 20, so 3.5 puts the player at 16.5 and 2 puts it at 18.
    neko().setPosition({20.0f - c.distance, 1.1f, 0.0f});
    run(5);
    // Read after the settling frames, so the rise measured further down starts from where the
    // ghost really stands.
    const float ground = object("Spiked Ghost")->position().y;
    rt->input().engine.press("Jump");
    run(2);
    // Compares two truth values, so the same line demands a jump in the cases that expect one and
    // forbids it in the others.
    EXPECT_EQ(ghost.getComponent<tw::RigidBody2D>()->velocity().y > 9.0f, c.jumps);
    run(15);
    EXPECT_EQ(object("Spiked Ghost")->position().y > ground + 1.0f, c.jumps);
    rt->input().engine.release("Jump");
    // Leaves 0.8 s with the button up, for the ghost to land and arm again before the next press.
    run(40);
    if (c.automatic && c.jumps) {
      // Back on the ground near the player it arms again, and a held Jump sends it up again.
      rt->input().engine.press("Jump");
      run(2);
      EXPECT_GT(ghost.getComponent<tw::RigidBody2D>()->velocity().y, 9.0f);
      rt->input().engine.release("Jump");
    }
  }
}

TEST_F(GhostsTest, AStompedParachuteGhostStandsTwoSecondsThenWalksOn) {
  ParachuteGhost& ghost = kind<ParachuteGhost>("Parachute Ghost");
  stompFromAbove("Parachute Ghost");
  EXPECT_TRUE(ghost.isShrinking);
  EXPECT_FALSE(ghost.isRolling);
  EXPECT_EQ(object("Parachute Ghost")->tag(), "Enemy/Shrinking");
  EXPECT_TRUE(ghost.getComponent<tw::Animator>()->getBool("isShrinking"));
  const float stoodAt = object("Parachute Ghost")->position().x;
  // Just short of the two seconds; the 0.3 s that follow carry the total to 2.1 s, past the
  // recovery.
  runSeconds(1.8);
  EXPECT_NEAR(object("Parachute Ghost")->position().x, stoodAt, 0.05f);
  runSeconds(0.3);
  EXPECT_FALSE(ghost.isShrinking);
  EXPECT_EQ(object("Parachute Ghost")->tag(), "Enemy");
  runSeconds(1.0);
  EXPECT_GT(object("Parachute Ghost")->position().x, stoodAt + 0.5f) << "walks on in rollDirectionX, +1";
}

TEST_F(GhostsTest, AKickedHelmetRollsAwayFromTheKickerAndFlipsTheGhostItMeets) {
  struct Case {
    float side;  // where the player comes from: -1 its left, +1 its right
    float rollsTo;
  };
  for (const Case& c : {Case{-1.0f, 1.0f}, Case{1.0f, -1.0f}}) {
    SCOPED_TRACE(c.side);
    SetUp();
    ParachuteGhost& ghost = kind<ParachuteGhost>("Parachute Ghost");
    // Called directly, which shrinks the ghost without the player landing on it, so the player is
    // free to be placed for the kick.
    ghost.StompedByPlayer();
    run(2);
    const float at = object("Parachute Ghost")->position().x;
    // The player starts 1.5 units to the given side and walks towards the ghost: with side -1 it
    // stands on the left, the axis is +1, and the helmet must roll right.
    neko().setPosition({at + c.side * 1.5f, 1.1f, 0.0f});
    rt->input().engine.setAxis("Horizontal", -c.side);
    for (int i = 0; i < 60 && !ghost.isRolling; ++i) run(1);
    rt->input().engine.setAxis("Horizontal", 0.0f);
    ASSERT_TRUE(ghost.isRolling);
    EXPECT_EQ(ghost.rollDirectionX, c.rollsTo);
    runSeconds(0.2);
    EXPECT_EQ(object("Parachute Ghost")->tag(), "Enemy/Rolling");
    EXPECT_EQ(object("Parachute Ghost")->layer(), rt->settings().layer("3rd Part Enemy"));
    // For the leftward roll the comparison must be false, so it only shows that the helmet did not
    // go right; the direction check above covers the rest.
    EXPECT_EQ(object("Parachute Ghost")->position().x > at + 1.0f, c.rollsTo > 0.0f);
    if (c.rollsTo > 0.0f) {
      // Only the rightward roll is followed on to the second ghost, which must be flipped while
      // the helmet itself is not.
      runSeconds(1.0);
      EXPECT_TRUE(flipped("Second Ghost"));
      EXPECT_FALSE(flipped("Parachute Ghost"));
    }
  }
}

TEST_F(GhostsTest, StompsMoveAHelmetBetweenStandingAndRollingAndAnotherHelmetOnlyTurnsIt) {
  ParachuteGhost& ghost = kind<ParachuteGhost>("Parachute Ghost");
  ObjectMovement& walker = kind<ObjectMovement>("Parachute Ghost");
  ghost.StompedByPlayer();  // shrunk
  // Facing is carried by the sign of the x scale. Set to -1 before the second stomp, it is what
  // makes the helmet roll left.
  neko().setLocalScale({-1.0f, 1.0f, 1.0f});
  ghost.StompedByPlayer();  // rolls the way the player faces
  EXPECT_TRUE(ghost.isRolling);
  EXPECT_EQ(ghost.rollDirectionX, -1.0f);
  EXPECT_EQ(walker.currentSpeedX, 10.0f);
  // The direction goes from -1 to +1 here. The same call at the end of the test, on a walking
  // ghost, flips it out instead, so the outcome depends on the state it is in.
  ghost.TouchedByRollingHelmet();  // another helmet: turned, not flipped
  EXPECT_EQ(ghost.rollDirectionX, 1.0f);
  EXPECT_FALSE(flipped("Parachute Ghost"));
  runSeconds(0.3);
  ghost.StompedByPlayer();  // stopped where it is
  EXPECT_FALSE(ghost.isRolling);
  EXPECT_EQ(walker.currentSpeedX, 0.0f);
  EXPECT_EQ(ghost.waitTillShrink, 2.0f);
  // A little over the two seconds that the stop put back into waitTillShrink.
  runSeconds(2.1);
  EXPECT_FALSE(ghost.isShrinking) << "recovered 2 s after the stop";
  EXPECT_EQ(walker.currentSpeedX, 1.0f);
  ghost.TouchedByRollingHelmet();  // walking: flipped out
  EXPECT_TRUE(flipped("Parachute Ghost"));
}

TEST_F(GhostsTest, TheSealFliesOnceThePlayerComesAndTheFlyingOneFallsWhenStompedOrGoesWhenShot) {
  const float sealAt = object("Seal Ghost")->position().y;
  neko().setPosition({77.5f, 1.1f, 0.0f});
  run(5);
  // The player is near for five frames only, so the climb checked after another second shows that
  // the flight goes on without it.
  neko().setPosition({-30.0f, 1.1f, 0.0f});
  runSeconds(1.0);
  EXPECT_TRUE(kind<SealGhost>("Seal Ghost").isFlying);
  EXPECT_GT(object("Seal Ghost")->position().y, sealAt + 2.0f);

  stompFromAbove("Flying Boone");
  EXPECT_TRUE(flipped("Flying Boone"));
  EXPECT_EQ(object("Flying Boone")->getComponent<tw::RigidBody2D>()->getGravityScale(), 2.0f);
  const float fellFrom = object("Flying Boone")->position().y;
  runSeconds(1.0);
  EXPECT_LT(object("Flying Boone")->position().y, fellFrom - 3.0f) << "through the ground";

  // The flying one has just been knocked out of the level, so the shot needs a new scene.
  SetUp();
  tw::Ref<tw::GameObject> bullet = &shootAt("Flying Boone");
  for (int i = 0; i < 30 && object("Flying Boone"); ++i) run(1);
  EXPECT_FALSE(object("Flying Boone"));
  EXPECT_FALSE(bullet) << "the bullet is gone";
}

}  // namespace
}  // namespace game::test
