#pragma once
// A broken-off piece of a block: sounds the break and removes itself when the sound is over.

#include "platform/core/game.h"
#include "platform/present/audio_source.h"

namespace game {

class PieceBlock : public tw::Component {
 public:
  tw::Ref<tw::AudioSource> audioSource;
  const tw::AudioClip* breakBlockClip = nullptr;

  static void describe(tw::TypeBuilder<PieceBlock>& t);
  void onStart() override;
};

}  // namespace game
