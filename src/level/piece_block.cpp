/*
 * Plays the break sound when the piece starts and schedules its removal after the clip's length;
 * without a clip the delay is zero, and without an audio source the piece lasts just as long in
 * silence.
 */
#include "level/piece_block.h"

#include "platform/core/game.h"

namespace game {

void PieceBlock::describe(tw::TypeBuilder<PieceBlock>& t) {
  t.field("audioSource", &PieceBlock::audioSource);
  t.field("breakBlockClip", &PieceBlock::breakBlockClip);
}

void PieceBlock::onStart() {
  if (tw::AudioSource* source = audioSource.get(); source && breakBlockClip)
    source->playOneShot(breakBlockClip);
  const double length = breakBlockClip ? breakBlockClip->length : 0.0;
  runtime().destroy(gameObject(), static_cast<float>(length));
}

}  // namespace game
