#pragma once
// What the question, brick and used blocks share: hit requests raised by their contact rules, a bump
// started each frame from the first request (bottom pushes up, a side pushes away from the hitter) and
// stepped out and back each physics step.

#include "level/move_object.h"
#include "platform/core/game.h"
#include "platform/present/audio_source.h"

namespace game {

class BumpingBlock : public tw::Component {
 public:
  BlockBump bump;
  bool isTopHitting = false;
  bool isBottomHitting = false;
  bool isLeftHitting = false;
  bool isRightHitting = false;

  void onFrame() override;
  void onStep() override;

 protected:
  template <class T>
  static void describeBump(tw::TypeBuilder<T>& t) {
    t.state("moveStart", &BumpingBlock::bumpMoveStart);
    t.state("moveEnd", &BumpingBlock::bumpMoveEnd);
    t.state("moveDistance", &BumpingBlock::bumpMoveDistance);
    t.state("MOVE_SPEED", &BumpingBlock::bumpSpeed);
  }
  /// The four hit requests, as named state.
  template <class T>
  static void describeHitRequests(tw::TypeBuilder<T>& t) {
    t.state("isTopHitting", &BumpingBlock::isTopHitting);
    t.state("isBottomHitting", &BumpingBlock::isBottomHitting);
    t.state("isLeftHitting", &BumpingBlock::isLeftHitting);
    t.state("isRightHitting", &BumpingBlock::isRightHitting);
  }
  void clearHitRequests();
  /// Plays a clip once through a source, when the scene gave both.
  static void playOnce(const tw::Ref<tw::AudioSource>& source, const tw::AudioClip* clip);

 private:
  bool bumpMoveStart() const { return bump.moveStart; }
  bool bumpMoveEnd() const { return bump.moveEnd; }
  tw::Vec2 bumpMoveDistance() const { return bump.moveDistance; }
  float bumpSpeed() const { return bump.MOVE_SPEED; }
};

}  // namespace game
