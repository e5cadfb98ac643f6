/*
 * Plays the closing scene of a castle level as a chain: zone entry starts the player's walk, the
 * contact freezes input and starts a timed message, and the end of the message hands the level
 * over. The contact part runs once.
 */
#include "flow/saybon.h"

#include "platform/core/game.h"
#include "player/player_movement.h"

namespace game {
namespace {

constexpr double kSecondLineAfter = 0.75;
constexpr double kThirdLineAfter = 0.45;

// An unassigned line is skipped, but its waiting time still passes.
void show(const tw::Ref<tw::GameObject>& line) {
  if (line) line->setActive(true);
}

}  // namespace

void Saybon::describe(tw::TypeBuilder<Saybon>& t) {
  t.field("nextScene", &Saybon::nextScene);
  t.field("completedWorld", &Saybon::completedWorld);
  t.state("t_WorldManager", &Saybon::t_WorldManager);
  t.field("line1Message", &Saybon::line1Message);
  t.field("line2Message", &Saybon::line2Message);
  t.field("line3Message", &Saybon::line3Message);
}

void Saybon::onCreate() {
  t_WorldManager = &sceneWorldManager(*this);
}

void Saybon::onTriggerEnter(const tw::TriggerContact& contact) {
  if (!isPlayer(contact.other)) return;
  if (auto* walker = contact.other->getComponent<PlayerMovement>())
    walker->AutomaticWalk(walker->saybonWalkSpeedX);
}

void Saybon::onContactBegin(const tw::Contact& contact) {
  if (!isPlayer(contact.other) || messageStarted) return;
  auto* walker = contact.other->getComponent<PlayerMovement>();
  if (!walker) return;
  // Set only once a PlayerMovement is found, so a contact without one does not use up the message.
  messageStarted = true;
  walker->FreezeInput();
  t_WorldManager->PlayerCompleteCastle();
  startSequence(ShowMessageCo());
}

tw::Sequence Saybon::ShowMessageCo() {
  show(line1Message);
  // Real time keeps the message running whatever the game's time scale. The third line appears
  // 0.75 + 0.45 = 1.2 seconds after the first, and the clip-length delay of the hand-over starts
  // only then.
  co_await tw::waitRealSeconds(kSecondLineAfter);
  show(line2Message);
  co_await tw::waitRealSeconds(kThirdLineAfter);
  show(line3Message);
  handOver.run(*t_WorldManager, nextScene, completedWorld, clipLength(t_WorldManager->castleCompleteClip));
}

}  // namespace game
