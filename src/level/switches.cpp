/*
 * Lets the player change the level by touch: flipping an on/off block, swapping the balls of two
 * fire bars, or turning a group of objects into coins. Both blocks share one test for a strike
 * from below, while the P-switch accepts any side. The P-switch lists its group completely before
 * it creates or destroys anything, so the walk never runs over a changing hierarchy.
 */
#include "level/switches.h"

#include <vector>

#include "common/player_test.h"
#include "common/vocabulary.h"
#include "level/contact_side.h"
#include "level/firebar.h"
#include "level/items.h"
#include "platform/present/animator.h"
#include "platform/present/rendering.h"

namespace game {
namespace {

bool struckFromBelowByPlayer(const tw::Contact& contact) {
  return isPlayer(contact.other) && contactSide(contact.normal) == ContactSide::Bottom;
}

/// The object and its active objects beneath it, depth-first, the object first.
void listActive(tw::GameObject& object, std::vector<tw::GameObject*>& out) {
  // The object itself is added untested, so callers must check whether the root is active. An
  // inactive child cuts off its whole branch, including children of its own that are marked
  // active.
  out.push_back(&object);
  for (tw::GameObject* child : object.children())
    if (child->activeSelf()) listActive(*child, out);
}

}  // namespace

// ---- on/off block -------------------------------------------------------------------------------

void OnOffBlock::describe(tw::TypeBuilder<OnOffBlock>& t) {
  describeBump(t);
  t.state("isBottomHitting", &OnOffBlock::isBottomHitting);
  t.state("isOn", &OnOffBlock::isOn);
  t.field("audioSource", &OnOffBlock::audioSource);
  t.field("jumpBlockClip", &OnOffBlock::jumpBlockClip);
}

void OnOffBlock::onContactBegin(const tw::Contact& contact) {
  if (!struckFromBelowByPlayer(contact)) return;
  playOnce(audioSource, jumpBlockClip);
  isBottomHitting = true;
  isOn = !isOn;
  // The animator only mirrors `isOn`; a block without one still flips.
  if (auto* animator = getComponent<tw::Animator>()) animator->setBool(anim::on, isOn);
}

// Serves both persisting and ending contacts, from any side, so a bump request does not outlive
// the strike that raised it.
void OnOffBlock::release(const tw::Contact& contact) {
  if (isPlayer(contact.other)) isBottomHitting = false;
}

// ---- fire-bar switch ----------------------------------------------------------------------------

void FirebarOnOffBlock::describe(tw::TypeBuilder<FirebarOnOffBlock>& t) {
  t.field("firebar1", &FirebarOnOffBlock::firebar1);
  t.field("firebar2", &FirebarOnOffBlock::firebar2);
}

void FirebarOnOffBlock::onContactBegin(const tw::Contact& contact) {
  // Both bars must be set; with only one, neither is touched.
  if (!struckFromBelowByPlayer(contact) || !firebar1 || !firebar2) return;
  // Saved because the next line overwrites it: counts of 3 and 6 become 6 and 3. Each bar is
  // refreshed after its new count is in place.
  const int32_t first = firebar1->numberOfBalls;
  firebar1->numberOfBalls = firebar2->numberOfBalls;
  firebar1->RefreshFirebar();
  firebar2->numberOfBalls = first;
  firebar2->RefreshFirebar();
}

// ---- P-switch -----------------------------------------------------------------------------------

void PSwitch::describe(tw::TypeBuilder<PSwitch>& t) {
  t.field("m_PSwitch", &PSwitch::m_PSwitch);
  t.field("m_Coin", &PSwitch::m_Coin);
  t.field("audioSource", &PSwitch::audioSource);
  t.field("pSwitchClip", &PSwitch::pSwitchClip);
}

void PSwitch::onContactBegin(const tw::Contact& contact) {
  if (!isPlayer(contact.other) || !m_PSwitch || !m_Coin) return;
  // Every copy of the template is a coin the player can pick up.
  if (Coin* coin = m_Coin->getComponent<Coin>()) coin->collectible = true;
  std::vector<tw::GameObject*> group;
  listActive(*m_PSwitch, group);
  for (tw::GameObject* member : group) {
    // Parents come before their children in the list, so a member may already be gone by its turn.
    // Objects without a renderer, such as a bare group root, are left alone; whether the renderer
    // is enabled is not looked at.
    if (member->destroyed() || !member->activeSelf() || !member->getComponent<tw::SpriteRenderer>()) continue;
    tw::GameObject& coin = runtime().instantiate(*m_Coin);
    // The position is read before the member is destroyed.
    coin.setPosition(member->position());
    coin.setRotation(0.0f);
    runtime().destroy(*member);
  }
}

}  // namespace game
