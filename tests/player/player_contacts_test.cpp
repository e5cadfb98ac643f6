// The player's contact rule on the fixture level: the stomp and hurt table bare, shielded and
// invincible; traps, falling bricks, the pole, the mushroom; and the shield and timer text visuals.

#include "enemies/enemy.h"
#include "game_support/level_fixture.h"
#include "player/player.h"

namespace game::test {
namespace {

// Normals point from the other object towards the player, so kLeft means the other object is on
// the player's right. kCorner is a unit diagonal (0.7071² + 0.7071² ≈ 1) that equals none of the
// four axis normals.
const tw::Vec2 kUp{0.0f, 1.0f};  // the other object is below: the player is on top of it
const tw::Vec2 kDown{0.0f, -1.0f};
const tw::Vec2 kLeft{-1.0f, 0.0f};
const tw::Vec2 kRight{1.0f, 0.0f};
const tw::Vec2 kCorner{0.7071f, 0.7071f};

enum class Outcome { Nothing, Stomp, Hurt };

class PlayerContactTest : public LevelTest {
 protected:
  void SetUp() override {
    LevelTest::SetUp();
    load();
  }
  // Looked up on every call, so no pointer is held across a load(). The level must contain a
  // Player, since the result is dereferenced unchecked.
  Player& state() const { return *rt->findFirst<Player>(); }
  tw::GameObject& thing(const std::string& tag) {
    tw::GameObject& o = rt->createObject("Thing " + tag);
    o.setTag(tag);
    return o;
  }
  // Calls the handler directly with no physics step, so checks right after it see the handler's
  // own effect. Passing begin = false delivers a persisting contact instead of a new one.
  void touch(tw::GameObject& other, tw::Vec2 normal, bool begin = true) {
    tw::Contact contact;
    contact.other = &other;
    contact.normal = normal;
    if (begin)
      state().onContactBegin(contact);
    else
      state().onContactPersist(contact);
  }
  /// What one contact did to a fresh level.
  Outcome outcomeOf(const std::string& tag, tw::Vec2 normal) {
    // Reloading keeps a respawn or bounce from the previous row out of this one.
    load();
    tw::GameObject& other = thing(tag);
    // Added whatever the tag, even for traps and platforms, so rows differ only in tag and normal.
    other.addComponent<Enemy>();
    touch(other, normal);
    // Hurt is tested first and wins if a contact also bounced the player.
    if (wm().respawning()) return Outcome::Hurt;
    // Exact equality works because no tick runs between the contact and this read, so gravity has
    // not yet changed the bounce velocity.
    if (player().m_Rigidbody2D->velocity().y == player().stompBounceVelocity.y) return Outcome::Stomp;
    return Outcome::Nothing;
  }
};

TEST_F(PlayerContactTest, TheEnemyTableForAnUnprotectedPlayer) {
  struct Case {
    const char* tag;
    tw::Vec2 normal;
    Outcome expected;
  };
  // The same normal can mean different things by tag: kDown hurts from a plain Enemy or a falling
  // platform, yet does nothing from a rolling one. Enemy/Immortal hurts even from above and at a
  // corner.
  const Case cases[] = {
      {"Enemy", kUp, Outcome::Stomp},
      {"Enemy", kLeft, Outcome::Hurt},
      {"Enemy", kRight, Outcome::Hurt},
      {"Enemy", kDown, Outcome::Hurt},
      {"Enemy", kCorner, Outcome::Nothing},
      {"Enemy/Rolling", kUp, Outcome::Stomp},
      {"Enemy/Rolling", kLeft, Outcome::Hurt},
      {"Enemy/Rolling", kDown, Outcome::Nothing},
      {"Enemy/Shrinking", kUp, Outcome::Stomp},
      {"Enemy/Shrinking", kRight, Outcome::Nothing},
      {"Enemy/Robot", kDown, Outcome::Nothing},
      {"Enemy/Immortal", kUp, Outcome::Hurt},
      {"Enemy/Immortal", kCorner, Outcome::Hurt},
      {"Trap", kUp, Outcome::Hurt},
      {"Platform/Falling", kDown, Outcome::Hurt},
      {"Platform/Falling", kLeft, Outcome::Nothing},
      {"Platform", kDown, Outcome::Nothing},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.tag) + " " + std::to_string(c.normal.x) + "," + std::to_string(c.normal.y));
    EXPECT_EQ(outcomeOf(c.tag, c.normal), c.expected);
  }
  // Four more rows reload the level after the last Enemy/Immortal row, so this also needs the log
  // to outlive load().
  EXPECT_TRUE(logged(*rt, "进入===========Enemy/Immortal"));
}

TEST_F(PlayerContactTest, AShieldTakesTheFirstHurtAndTheSecondKills) {
  for (const char* tag : {"Enemy", "Trap", "Enemy/Immortal", "Platform/Falling"}) {
    SCOPED_TRACE(tag);
    load();
    inv().dunstate = true;
    // The shield visual is checked only after a frame has run with the flag set.
    rt->tick(kFrame);
    EXPECT_TRUE(shown("Neko/Shield"));
    tw::GameObject& first = thing(tag);
    touch(first, kDown);
    EXPECT_TRUE(first.destroyed());
    EXPECT_FALSE(inv().dunstate);
    // No tick since the contact: the shield must be hidden by the handling of the hit itself.
    EXPECT_FALSE(shown("Neko/Shield"));
    EXPECT_FALSE(wm().respawning());
    // A new object is needed because the first hit destroyed the other one.
    touch(thing(tag), kDown);
    EXPECT_TRUE(wm().respawning());
  }
  EXPECT_TRUE(logged(*rt, "抵挡"));
  EXPECT_TRUE(logged(*rt, "死亡"));
}

TEST_F(PlayerContactTest, InvincibilityAbsorbsEveryHurtAndStillStomps) {
  inv().jinshenstate = true;
  for (const char* tag : {"Enemy", "Trap", "Enemy/Immortal", "Platform/Falling"}) {
    tw::GameObject& other = thing(tag);
    touch(other, kDown);
    touch(other, kLeft, false);
    EXPECT_FALSE(other.destroyed()) << tag;
  }
  // One check covers all eight contacts, as the loop never reloads the level.
  EXPECT_FALSE(wm().respawning());
  EXPECT_TRUE(logged(*rt, "金身================="));
  touch(thing("Enemy"), kUp);
  EXPECT_EQ(player().m_Rigidbody2D->velocity().y, player().stompBounceVelocity.y);
}

TEST_F(PlayerContactTest, ThePoleIsTakenFromTheSideAndLeftAtItsFoot) {
  tw::GameObject& pole = thing("Goal/Pole");
  touch(pole, kUp);
  touch(pole, kCorner);
  EXPECT_FALSE(player().isClimbingFlagPole);
  // A persisting side contact is enough, so a player who first met the pole from above or at a
  // corner can still take it.
  touch(pole, kLeft, false);
  EXPECT_TRUE(player().isClimbingFlagPole);
  touch(thing("Goal/Bottom"), kUp);
  EXPECT_FALSE(player().isClimbingFlagPole);
  EXPECT_TRUE(player().isAutomaticWalk);
}

TEST_F(PlayerContactTest, AMushroomGrowsThePlayerAndIsEaten) {
  tw::GameObject& mushroom = thing("Super Mushroom");
  // A corner normal, which does nothing against a plain Enemy, still collects the mushroom.
  touch(mushroom, kCorner);
  EXPECT_TRUE(state().isGrowing);
  EXPECT_TRUE(mushroom.destroyed());
  EXPECT_TRUE(player().m_Animator->triggerSet("growing"));
}

TEST_F(PlayerContactTest, TheTimerTextIsNeverMirrored) {
  player().gameObject().setLocalScale({-1.0f, 1.0f, 1.0f});
  rt->tick(kFrame);
  // The child's -1 times the parent's -1 gives +1 on screen, so the text stays readable.
  EXPECT_EQ(rt->findByPath("Neko/Time Text")->localScale().x, -1.0f);
  player().gameObject().setLocalScale({1.0f, 1.0f, 1.0f});
  rt->tick(kFrame);
  EXPECT_EQ(rt->findByPath("Neko/Time Text")->localScale().x, 1.0f);
}

}  // namespace
}  // namespace game::test
