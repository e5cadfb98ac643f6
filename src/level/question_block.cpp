/*
 * Turns qualifying player contacts into released contents, bump requests and the used look.
 * Creation gathers the active children into the release list and, for a block that starts hidden,
 * sets up the one-way surface. Each new contact then runs in a fixed order: the side is judged,
 * vanished entries are dropped, the entry at `hitCounter` is released, and a hidden block is
 * revealed last. Requests raised by a hit last only until the next persisting or ending contact
 * with the player.
 */
#include "level/question_block.h"

#include <algorithm>

#include "common/vocabulary.h"
#include "level/contact_side.h"
#include "platform/core/game.h"

namespace game {
namespace {

/// Return speed after a hit that leaves contents behind, and after the last one.
constexpr float kMoreLeftSpeed = 5.0f;
constexpr float kEmptySpeed = 8.0f;

}  // namespace

void QuestionBlock::describe(tw::TypeBuilder<QuestionBlock>& t) {
  describeBump(t);
  t.state("m_Animator", &QuestionBlock::m_Animator);
  describeHitRequests(t);
  t.field("objects", &QuestionBlock::objects);
  t.field("spawnPositionOffset", &QuestionBlock::spawnPositionOffset);
  t.state("hitCounter", &QuestionBlock::hitCounter);
  t.field("canHitTop", &QuestionBlock::canHitTop);
  t.field("canHitBottom", &QuestionBlock::canHitBottom);
  t.field("canHitLeft", &QuestionBlock::canHitLeft);
  t.field("canHitRight", &QuestionBlock::canHitRight);
  t.field("rotationalOffset", &QuestionBlock::rotationalOffset);
  t.field("surfaceArc", &QuestionBlock::surfaceArc);
  t.field("invisibility", &QuestionBlock::invisibility);
  t.field("audioSource", &QuestionBlock::audioSource);
  t.field("jumpBlockClip", &QuestionBlock::jumpBlockClip);
}

// ---- creation ---------------------------------------------------------------------------------

void QuestionBlock::onCreate() {
  m_Animator = tw::optional(getComponent<tw::Animator>());
  gatherContents();
  if (invisibility) hide();
}

// Appends to whatever `objects` already lists, so listed entries come out before the children.
// With one listed object and two active children the block holds three releases. Children that are
// already inactive are left out.
void QuestionBlock::gatherContents() {
  // Copy first: deactivating does not reorder, but the walk must not see its own changes.
  const std::vector<tw::GameObject*> children = gameObject().children();
  for (tw::GameObject* child : children) {
    if (!child->activeInHierarchy()) continue;
    child->setActive(false);
    objects.emplace_back(child);
  }
}

// Only the look goes away; the collider stays, and the effector decides which side is solid. With
// the defaults (-180, 88) the solid arc faces down and reaches 44 degrees to either side of
// straight down.
void QuestionBlock::hide() {
  gameObject().setLayer(runtime().settings().layer(layers::PlayerDetector));
  m_SpriteRenderer = tw::optional(getComponent<tw::SpriteRenderer>());
  if (m_SpriteRenderer) m_SpriteRenderer->setEnabled(false);
  m_BoxCollider2D = getComponent<tw::BoxCollider2D>();
  m_PlatformEffector2D = gameObject().addComponent<tw::PlatformEffector2D>();
  m_PlatformEffector2D->rotationalOffset = rotationalOffset;
  m_PlatformEffector2D->surfaceArc = surfaceArc;
  m_PlatformEffector2D->apply();
}

void QuestionBlock::reveal() {
  gameObject().setLayer(runtime().settings().layer(layers::Ground));
  invisibility = false;
  if (m_SpriteRenderer) m_SpriteRenderer->setEnabled(true);
  if (m_PlatformEffector2D) m_PlatformEffector2D->setEnabled(false);
}

// ---- contacts ---------------------------------------------------------------------------------

void QuestionBlock::onContactBegin(const tw::Contact& contact) {
  if (!contact.other->tagContains(tags::Player)) return;
  if (!takeHit(contact)) return;
  // Must precede releaseNext(), which dereferences the entry at `hitCounter` without a null test.
  dropVanished();
  releaseNext();
  // Comes after the release, so the hit that uncovers a hidden block also pays out its first
  // object.
  if (invisibility) reveal();
}

// Each side has one row, so at most one request is raised and the sound is asked for once;
// ContactSide::None matches no row. With the default flags a Bottom contact sets
// `isBottomHitting`, while a Top contact returns false silently.
bool QuestionBlock::takeHit(const tw::Contact& contact) {
  const ContactSide side = contactSide(contact.normal);
  const struct {
    ContactSide side;
    bool allowed;
    bool* request;
  } rules[] = {{ContactSide::Top, canHitTop, &isTopHitting},
               {ContactSide::Bottom, canHitBottom, &isBottomHitting},
               {ContactSide::Left, canHitLeft, &isLeftHitting},
               {ContactSide::Right, canHitRight, &isRightHitting}};
  bool hit = false;
  for (const auto& rule : rules) {
    if (side != rule.side || !rule.allowed) continue;
    playOnce(audioSource, jumpBlockClip);
    *rule.request = true;
    hit = true;
  }
  return hit;
}

void QuestionBlock::dropVanished() {
  // Compacted before indexing: an entry that slides into a vanished one's place is skipped for good.
  std::erase_if(objects, [](const tw::Ref<tw::GameObject>& entry) { return !entry; });
}

// With two objects, the first hit moves `hitCounter` from 0 to 1 and sets speed 5, the second
// moves it to 2, sets speed 8 and fires the trigger. Later hits, and hits on a block that never
// held anything, take the early return.
void QuestionBlock::releaseNext() {
  const auto count = static_cast<int32_t>(objects.size());
  if (hitCounter >= count) {
    bump.MOVE_SPEED = kEmptySpeed;
    if (m_Animator) m_Animator->setTrigger(anim::deactivated);
    return;
  }
  tw::GameObject& released = *objects[static_cast<size_t>(hitCounter)];
  released.setPosition(gameObject().position() + spawnPositionOffset);
  // Leaves the block's hierarchy before activation, so the object starts acting at its final place
  // and no longer as a child of the block.
  released.setParent(gameObject().parent(), true);
  released.setActive(true);
  ++hitCounter;
  if (hitCounter < count) {
    bump.MOVE_SPEED = kMoreLeftSpeed;
  } else {
    bump.MOVE_SPEED = kEmptySpeed;
    if (m_Animator) m_Animator->setTrigger(anim::deactivated);
  }
}

// A player who stays in contact does not keep asking for bumps: the request from the first contact
// is withdrawn here.
void QuestionBlock::onContactPersist(const tw::Contact& contact) {
  if (contact.other->tagContains(tags::Player)) clearHitRequests();
}

void QuestionBlock::onContactEnd(const tw::Contact& contact) {
  if (contact.other->tagContains(tags::Player)) clearHitRequests();
}

}  // namespace game
