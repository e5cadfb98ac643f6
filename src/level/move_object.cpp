/*
 * Moves a position along a straight line by raising a progress value from 0 to 1 and interpolating
 * between the two ends. The four factories reduce to two forms, timed and speed-driven, and the
 * value they leave at 0 tells IncLerp which one applies. BlockBump chains two speed-driven legs,
 * out and back, and its owner calls step for as long as running() holds.
 */
#include "level/move_object.h"

#include <algorithm>

namespace game {

MoveObject::MoveObject(tw::Vec2 start, tw::Vec2 current, tw::Vec2 end, float timeInSeconds, float speed)
    : startPos(start),
      endPos(end),
      curPos(current),
      moveTimeInSeconds(timeInSeconds),
      moveSpeed(speed),
      distance((end - start).length()) {}

MoveObject MoveObject::CreateMoveObject1(tw::Vec2 start, tw::Vec2 moveDistance, float timeInSeconds) {
  return CreateMoveObject2(start, start + moveDistance, timeInSeconds);
}

MoveObject MoveObject::CreateMoveObject2(tw::Vec2 start, tw::Vec2 end, float timeInSeconds) {
  return MoveObject(start, start, end, timeInSeconds, 0.0f);
}

MoveObject MoveObject::CreateMoveObject3(tw::Vec2 start, tw::Vec2 moveDistance, float speed) {
  return CreateMoveObject4(start, start + moveDistance, speed);
}

MoveObject MoveObject::CreateMoveObject4(tw::Vec2 start, tw::Vec2 end, float speed) {
  return MoveObject(start, start, end, 0.0f, speed);
}

tw::Vec2 MoveObject::NextPosition(float deltaTime) {
  CalcNextPosition(deltaTime);
  return curPos;
}

void MoveObject::CalcNextPosition(float deltaTime) {
  IncLerp(deltaTime);
  const float t = std::clamp(curLerpTime, 0.0f, 1.0f);
  curPos = startPos + (endPos - startPos) * t;
}

// A leg of 0.5 units at 2 units/s lasts 0.25 s, so a step of 0.02 s adds 0.08. The throw comes
// before curLerpTime is touched, so a failed call leaves the progress as it was.
void MoveObject::IncLerp(float deltaTime) {
  float increment = 0.0f;
  if (moveTimeInSeconds != 0.0f)
    increment = deltaTime / moveTimeInSeconds;
  else if (moveSpeed == 0.0f)
    throw MoveObjectError();
  else
    increment = deltaTime / (distance / moveSpeed);  // a zero-length leg ends on its first step
  curLerpTime += increment;
  if (curLerpTime > MAX_LERP_TIME) curLerpTime = MAX_LERP_TIME;
}

void BlockBump::start(tw::Vec2 position, tw::Vec2 offset, float speed) {
  // Restarting halfway would take the displaced position as the new origin, and the block would
  // come to rest away from its place.
  if (running()) return;
  moveDistance = offset;
  MOVE_SPEED = speed;
  moveObject = MoveObject::CreateMoveObject3(position, moveDistance, MOVE_SPEED);
  moveStart = true;
}

bool BlockBump::step(float deltaTime, tw::Vec2& position) {
  if (!running()) return false;
  position = moveObject.NextPosition(deltaTime);
  if (!moveObject.ReachedEnd()) return true;
  // The step that ends the outward leg still returns the far position; the way back begins with
  // the next call. From y 3 with an offset of 0.5, the block goes to 3.5 and back to 3.
  if (moveStart) {
    moveStart = false;
    moveEnd = true;
    // The speed is read now: a hit during the outward leg may have changed it for the way back.
    moveObject = MoveObject::CreateMoveObject3(position, -moveDistance, MOVE_SPEED);
  } else {
    moveEnd = false;
  }
  return true;
}

}  // namespace game
