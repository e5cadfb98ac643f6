/*
 * Drops a bridge piece by piece after its trigger is touched. `onStart` collects the pieces, the
 * first touch by a player or enemy starts `CollapseBridgeCo`, and that sequence calls `Collapse`
 * on one piece after another.
 */
#include "level/bridges.h"

#include "common/vocabulary.h"
#include "platform/physics/physics2d.h"
#include "platform/present/rendering.h"

namespace game {
namespace {

constexpr float kFallingPieceGravity = 8.0f;

}  // namespace

void PieceBridge::describe(tw::TypeBuilder<PieceBridge>& t) {
  t.field("audioSource", &PieceBridge::audioSource);
  t.field("breakBridgeClip", &PieceBridge::breakBridgeClip);
  t.operation("Collapse", &PieceBridge::Collapse);
}

void PieceBridge::Collapse() {
  if (auto* body = getComponent<tw::RigidBody2D>()) {
    body->setBodyType(tw::BodyType::Dynamic);
    body->setGravityScale(kFallingPieceGravity);
  }
  if (audioSource) audioSource->playOneShot(breakBridgeClip);
}

void SwordBridge::describe(tw::TypeBuilder<SwordBridge>& t) {
  t.state("bridgePieces", &SwordBridge::bridgePieces);
  t.field("waitBetweenCollapse", &SwordBridge::waitBetweenCollapse);
  t.state("gotSword", &SwordBridge::gotSword);
}

void SwordBridge::onStart() {
  const tw::GameObject* holder = gameObject().parent();
  tw::GameObject& pieces = tw::required(holder ? holder->findChild(children::BridgePieces) : nullptr,
                                        "child \"Bridge Pieces\" of the sword's parent");
  // The order of the children becomes the order of the fall.
  for (tw::GameObject* piece : pieces.children()) bridgePieces.emplace_back(piece);
}

void SwordBridge::onTriggerEnter(const tw::TriggerContact& contact) {
  const tw::GameObject* other = contact.other;
  if (gotSword || !other || !(other->tagContains(tags::Player) || other->tagContains(tags::Enemy))) return;
  // Set before the sequence starts, so a second touch cannot start another one.
  gotSword = true;
  startSequence(CollapseBridgeCo());
  // Only the picture goes now. The object must stay, because the sequence still reads
  // `bridgePieces` from this component.
  if (auto* sprite = getComponent<tw::SpriteRenderer>()) sprite->setEnabled(false);
}

tw::Sequence SwordBridge::CollapseBridgeCo() {
  for (const tw::Ref<tw::GameObject>& piece : bridgePieces) {
    // A piece without its component (or gone already) is skipped; the others still fall in turn.
    if (PieceBridge* bridge = piece ? piece->getComponent<PieceBridge>() : nullptr) bridge->Collapse();
    // The wait also follows skipped pieces and the last one: five pieces at 0.2 take 1 second of
    // game time before the sword is destroyed.
    co_await tw::waitGameSeconds(waitBetweenCollapse);
  }
  runtime().destroy(gameObject());
}

}  // namespace game
