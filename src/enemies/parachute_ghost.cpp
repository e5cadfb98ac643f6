/*
 * Runs a three-state enemy on two flags, isShrinking and isRolling. Stomps and side contacts move
 * it between the states, and onFrame brings a shrunk one back when its countdown ends. Movement
 * itself is left to the ObjectMovement on the same object: each change of state writes a direction
 * and a speed into it, and recovery asks it for its normal speed. Tag and layer follow in separate
 * sequences, so they can lag behind the flags. A bullet hit leaves this cycle and hands the object
 * to the fly-off step.
 */
#include "enemies/parachute_ghost.h"

#include "common/vocabulary.h"
#include "enemies/ghosts.h"
#include "enemies/object_movement.h"
#include "platform/core/game.h"
#include "platform/present/animator.h"

namespace game {
namespace {

// Refills the countdown on recovery and when a roll is stopped. The first shrink runs on the
// initial value of waitTillShrink in the header, so the two must be changed together.
constexpr float kShrunkSeconds = 2.0f;
constexpr double kRollingTagDelay = 0.15;

}  // namespace

void ParachuteGhost::describe(tw::TypeBuilder<ParachuteGhost>& t) {
  describeEnemy(t);
  t.state("player", &ParachuteGhost::player);
  t.field("rollSpeedX", &ParachuteGhost::rollSpeedX);
  t.state("rollDirectionX", &ParachuteGhost::rollDirectionX);
  t.state("waitTillShrink", &ParachuteGhost::waitTillShrink);
  t.state("isShrinking", &ParachuteGhost::isShrinking);
  t.state("isRolling", &ParachuteGhost::isRolling);
  t.field("audioSource", &ParachuteGhost::audioSource);
  t.field("kickClip", &ParachuteGhost::kickClip);
  t.state("idle", &ParachuteGhost::idle);
  t.state("up", &ParachuteGhost::up);
  t.field("die", &ParachuteGhost::die);
}

void ParachuteGhost::onCreate() {
  // Without a player in the scene a stomp while shrunk leaves it where it is.
  player = tw::optional(runtime().findWithTag(tags::Player));
  m_ObjectMovement = &tw::required(getComponent<ObjectMovement>(), "an ObjectMovement");
}

// ---- each frame ---------------------------------------------------------------------------------

void ParachuteGhost::onFrame() {
  // Only a shrunk, standing ghost counts down. A ghost kicked with 0.5 s left keeps that 0.5 while
  // it rolls, until a stomp sets the full 2 s again.
  if (isShrinking && !isRolling) {
    waitTillShrink -= runtime().time().deltaTime();
    if (waitTillShrink <= 0.0f) recover();
  }
  if (idle) flyOffStep(*this, up);
}

// Reached only while isRolling is false, so just isShrinking needs clearing. The walker's
// directionX is not touched: it walks on the way the last shrink, roll or stop set it.
void ParachuteGhost::recover() {
  gameObject().setTag(tags::Enemy);
  gameObject().setLayer(runtime().settings().layer(layers::Enemy));
  waitTillShrink = kShrunkSeconds;
  isShrinking = false;
  setShrinkingLook(false);
  if (m_ObjectMovement) m_ObjectMovement->ResetSpeed();
}

// ---- the reactions ------------------------------------------------------------------------------

void ParachuteGhost::StompedByPlayer() {
  isBeingStomped = true;
  if (!isShrinking) {
    shrink();
  } else if (!isRolling) {
    // Stomped while shrunk: it rolls the way the player faces.
    const float facing = player ? player->localScale().x : 0.0f;
    // The scale is compared exactly, so only 1 and -1 choose a direction. Any other scale, or the
    // 0 used without a player, keeps the last rollDirectionX.
    if (facing == 1.0f)
      rollDirectionX = 1.0f;
    else if (facing == -1.0f)
      rollDirectionX = -1.0f;
    setShrinkingLook(true);
    roll(rollSpeedX);
  } else {
    // A stomp stops a rolling helmet where it is, and the wait starts again.
    waitTillShrink = kShrunkSeconds;
    setShrinkingLook(true);
    if (m_ObjectMovement) {
      m_ObjectMovement->directionX = rollDirectionX;
      m_ObjectMovement->SetCurrentSpeed(0.0f, 0.0f);
    }
    // isShrinking stays true, so clearing this flag alone puts the helmet back in the shrunk
    // state: onFrame counts down again and a side touch can kick it.
    isRolling = false;
    startSequence(ShrinkingCo());
  }
  isBeingStomped = false;
}

void ParachuteGhost::shrink() {
  setShrinkingLook(true);
  if (m_ObjectMovement) {
    m_ObjectMovement->directionX = rollDirectionX;
    m_ObjectMovement->SetCurrentSpeed(0.0f, 0.0f);
  }
  isShrinking = true;
  startSequence(ShrinkingCo());
}

void ParachuteGhost::roll(float speedX) {
  if (m_ObjectMovement) {
    m_ObjectMovement->directionX = rollDirectionX;
    m_ObjectMovement->SetCurrentSpeed(speedX, 0.0f);
  }
  isRolling = true;
  startSequence(RollingCo());
}

// Called from the touchSide of another helmet that is rolling. A walking or shrunk ghost dies from
// it; a rolling one survives with its stored direction negated.
void ParachuteGhost::TouchedByRollingHelmet() {
  if (isRolling)
    rollDirectionX = -rollDirectionX;
  else
    FlipAndDie();
}

// ---- contacts -----------------------------------------------------------------------------------

void ParachuteGhost::touch(const tw::Contact& contact) {
  if (!contact.other || contact.other->destroyed()) return;
  tw::GameObject& other = *contact.other;
  const tw::Vec2 normal = contact.normal;
  // Only exact horizontal normals count as a side; a contact from above, below or at a slant skips
  // the kick and roll rules.
  if (normal == tw::Vec2(1.0f, 0.0f) || normal == tw::Vec2(-1.0f, 0.0f)) touchSide(other, normal.x);
  // Checked again because the side rules may have destroyed the other object in the meantime.
  if (other.destroyed() || !other.tagIs(tags::Bullet)) return;
  runtime().log().info("撞到子弹");
  if (auto* source = tw::optional(getComponent<tw::AudioSource>())) source->playOneShot(die);
  runtime().destroy(other);
  StopInteraction();
  // From the next onFrame on, this flag runs the fly-off step.
  idle = true;
}

void ParachuteGhost::touchSide(tw::GameObject& other, float normalX) {
  if (isShrinking && !isRolling) {
    // Kicked: it rolls away from the side it was touched on (a normal of -1: the kicker is on its right).
    if (!other.tagContains(tags::Player) && !other.tagIs(tags::EnemyRobot)) return;
    rollDirectionX = normalX < 0.0f ? -1.0f : 1.0f;
    isRolling = true;
    if (auto* animator = tw::optional(getComponent<tw::Animator>()))
      animator->setTrigger(anim::isShrinkingTrigger);
    roll(rollSpeedX);
  } else if (isRolling) {
    // Matches the sub-tags too, such as "Enemy/Rolling", so other helmets are hit as well as
    // walkers. Touching the player changes nothing about the roll here.
    if (other.tagContains(tags::Enemy)) {
      if (auto* enemy = other.getComponent<Enemy>()) enemy->TouchedByRollingHelmet();
      if (audioSource) audioSource->playOneShot(kickClip);
    } else if (!other.tagContains(tags::Player)) {
      rollDirectionX = -rollDirectionX;
    }
  }
}

void ParachuteGhost::setShrinkingLook(bool shrunk) {
  if (auto* animator = tw::optional(getComponent<tw::Animator>()))
    animator->setBool(anim::isShrinking, shrunk);
}

// ---- the tag changes ----------------------------------------------------------------------------

tw::Sequence ParachuteGhost::ShrinkingCo() {
  co_await tw::waitRealSeconds(0.0);
  gameObject().setTag(tags::EnemyShrinking);
  // Needed after a stopped roll, because RollingCo had moved the object to another layer.
  gameObject().setLayer(runtime().settings().layer(layers::Enemy));
}

tw::Sequence ParachuteGhost::RollingCo() {
  co_await tw::waitRealSeconds(kRollingTagDelay);
  gameObject().setTag(tags::EnemyRolling);
  gameObject().setLayer(runtime().settings().layer(layers::ThirdPartEnemy));
}

}  // namespace game
