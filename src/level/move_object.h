#pragma once
// A straight-line mover: one leg from a start to an end position, in a fixed time or at a fixed speed.
// Its owner asks for the next position once per physics step, writes it into its own position, and
// stops stepping once the end is reached. A new mover is made for every leg; there is no easing.
//
// @warning A leg with neither a time nor a speed cannot advance: NextPosition throws MoveObjectError
// and leaves the position where it was.

#include <stdexcept>

#include "platform/core/math.h"

namespace game {

/// A leg that has neither a time nor a speed.
class MoveObjectError : public std::logic_error {
 public:
  MoveObjectError() : std::logic_error("moveTime i moveSpeed są równe 0.") {}
};

class MoveObject {
 public:
  tw::Vec2 startPos;
  tw::Vec2 endPos;
  /// The position computed by the last step.
  tw::Vec2 curPos;
  /// Progress along the leg, 0 at the start, exactly 1 at the end.
  float curLerpTime = 0.0f;
  static constexpr float MAX_LERP_TIME = 1.0f;
  /// Duration of the leg, seconds; 0 lets moveSpeed drive it. Wins when both are set.
  float moveTimeInSeconds = 0.0f;
  /// Units per second, used only when moveTimeInSeconds is 0.
  float moveSpeed = 0.0f;
  /// Length of the leg, units.
  float distance = 0.0f;

  MoveObject() = default;
  MoveObject(tw::Vec2 start, tw::Vec2 current, tw::Vec2 end, float timeInSeconds, float speed);

  static MoveObject CreateMoveObject1(tw::Vec2 start, tw::Vec2 moveDistance, float timeInSeconds);
  static MoveObject CreateMoveObject2(tw::Vec2 start, tw::Vec2 end, float timeInSeconds);
  static MoveObject CreateMoveObject3(tw::Vec2 start, tw::Vec2 moveDistance, float speed);
  static MoveObject CreateMoveObject4(tw::Vec2 start, tw::Vec2 end, float speed);

  /// Advances by one step of `deltaTime` game seconds and returns the new position.
  tw::Vec2 NextPosition(float deltaTime);
  bool ReachedEnd() const { return curPos == endPos; }

 private:
  void CalcNextPosition(float deltaTime);
  void IncLerp(float deltaTime);
};

/// The out-and-back bump of a block: an outward leg of `moveDistance`, then the way back, both at
/// MOVE_SPEED. A request while a leg runs is not queued.
struct BlockBump {
  bool moveStart = false;
  bool moveEnd = false;
  MoveObject moveObject;
  tw::Vec2 moveDistance;
  float MOVE_SPEED = 0.0f;

  bool running() const { return moveStart || moveEnd; }
  /// Starts the outward leg from `position`; does nothing while a leg runs.
  void start(tw::Vec2 position, tw::Vec2 offset, float speed);
  /// Advances the running leg by one physics step; returns the position to write, if any leg ran.
  bool step(float deltaTime, tw::Vec2& position);
};

}  // namespace game
