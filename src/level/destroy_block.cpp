/*
 * Breaks the block it sits on, depending on who touches it. Both contact callbacks run the same
 * `check`, so a player who starts growing while already touching the block breaks it at a
 * following step.
 */
#include "level/destroy_block.h"

#include "common/vocabulary.h"
#include "enemies/enemy.h"
#include "level/brick_pieces.h"
#include "level/contact_side.h"
#include "level/question_block.h"
#include "player/player.h"

namespace game {

void DestroyBlock::describe(tw::TypeBuilder<DestroyBlock>& t) {
  t.field("brickPiece", &DestroyBlock::brickPiece);
  t.field("growingCheck", &DestroyBlock::growingCheck);
}

void DestroyBlock::check(const tw::Contact& contact) {
  tw::GameObject& other = *contact.other;
  if (other.tagContains(tags::Player)) {
    const Player* player = other.getComponent<Player>();
    // A growing player breaks the block from any side, even a hidden question block.
    if (player && player->isGrowing) {
      BreakIntoPieces(gameObject(), brickPiece);
    } else if (!growingCheck && contactSide(contact.normal) == ContactSide::Top && !hiddenQuestionBlock()) {
      BreakIntoPieces(gameObject(), brickPiece);
    }
  }
  // Not an `else`: if both tests match one object, `BreakIntoPieces` ignores the second call.
  if (other.tagContains(tags::Enemy)) {
    const Enemy* enemy = other.getComponent<Enemy>();
    if (enemy && enemy->isGrowing) BreakIntoPieces(gameObject(), brickPiece);
  }
}

bool DestroyBlock::hiddenQuestionBlock() const {
  const QuestionBlock* block = getComponent<QuestionBlock>();
  return block && block->invisibility;
}

}  // namespace game
