#include "player/main_camera.h"

#include <algorithm>

#include "common/vocabulary.h"
#include "flow/world_manager.h"
#include "platform/core/game.h"
#include "platform/present/rendering.h"

namespace game {

void MainCameraAspectRatio::describe(tw::TypeBuilder<MainCameraAspectRatio>& t) {
  t.field("targetAspects", &MainCameraAspectRatio::targetAspects);
}

void MainCameraAspectRatio::onStart() {
  // A shape with no width or height would draw nothing: the camera keeps its own then.
  if (!(targetAspects.x > 0.0f && targetAspects.y > 0.0f)) return;
  if (auto* camera = gameObject().getComponentInChildren<tw::Camera>(true))
    camera->aspect = targetAspects.x / targetAspects.y;
}

void MainCamera::describe(tw::TypeBuilder<MainCamera>& t) {
  t.field("followAhead", &MainCamera::followAhead);
  t.field("smoothing", &MainCamera::smoothing);
  t.field("canMove", &MainCamera::canMove);
  t.field("canMoveBackward", &MainCamera::canMoveBackward);
  t.state("player", &MainCamera::player);
  t.state("leftEdge", &MainCamera::leftEdge);
  t.state("rightEdge", &MainCamera::rightEdge);
  t.state("topEdge", &MainCamera::topEdge);
  t.state("bottomEdge", &MainCamera::bottomEdge);
  t.state("cameraWidth", &MainCamera::cameraWidth);
  t.state("cameraHeight", &MainCamera::cameraHeight);
  t.state("targetPosition", &MainCamera::targetPosition);
  t.state("followsX", &MainCamera::followsX);
  t.state("followsY", &MainCamera::followsY);
}

// The start waits for the level's first frame: the orchestrator, created before the camera, has then
// pointed the run state at this scene, so the spawn position is the one the player was placed at.
void MainCamera::onStart() {
  findReferences();
  measureView();
  placeAtStart(spawnX());
  gameObject().setPosition(targetPosition);
}

void MainCamera::findReferences() {
  tw::GameRuntime& rt = runtime();
  player = &tw::required(rt.findWithTag(tags::Player), "an object tagged \"Player\"");
  tw::GameObject& bounds = tw::required(rt.find(objects::CameraBoundary), "an object \"Camera Boundary\"");
  auto edge = [&](const char* name) {
    return &tw::required(bounds.findChild(name), std::string("child \"") + name + "\" of Camera Boundary");
  };
  leftEdge = edge(children::Left);
  rightEdge = edge(children::Right);
  topEdge = edge(children::Top);
  bottomEdge = edge(children::Bottom);
}

void MainCamera::measureView() {
  const auto* camera = gameObject().getComponentInChildren<tw::Camera>(true);
  cameraHeight = camera ? camera->orthographicSize : 5.0f;
  const auto* aspect = getComponent<MainCameraAspectRatio>();
  if (!aspect) aspect = runtime().findFirst<MainCameraAspectRatio>();
  const tw::Vec2 shape = aspect ? aspect->targetAspects : tw::Vec2{16.0f, 9.0f};
  cameraWidth = shape.x / shape.y * cameraHeight;
}

float MainCamera::spawnX() const {
  // A scene without an orchestrator (a test room) starts where its player stands.
  if (auto* world = runtime().findFirst<WorldManager>()) return world->FindSpawnPosition().x;
  return player->position().x;
}

void MainCamera::placeAtStart(float startX) {
  const float L = leftEdge->position().x, R = rightEdge->position().x;
  const float T = topEdge->position().y, B = bottomEdge->position().y;
  const float W = cameraWidth, H = cameraHeight, F = followAhead;
  const tw::Vec3 own = gameObject().position();
  targetPosition = {startX, own.y, own.z};

  followsX = R - L > 2.0f * W;
  if (!followsX) {
    targetPosition.x = (L + R) * 0.5f;
  } else if (startX < L + W || startX > R - W) {
    if (startX < L + W) targetPosition.x = L + W;
    if (startX > R - W) targetPosition.x = R - W;
  } else {
    targetPosition.x = startX + F;
  }

  // Each axis decides for itself: a level no taller than the view still scrolls sideways, and one no
  // wider than the view still scrolls up and down.
  const float cy = own.y;
  followsY = T - B > 2.0f * H;
  if (!followsY) {
    targetPosition.y = (B + T) * 0.5f;
  } else if (cy < B + H || cy > T - H) {
    if (cy < B + H) targetPosition.y = B + H;
    if (cy > T - H) targetPosition.y = T - H;
  } else {
    targetPosition.y = cy + F;
  }
  canMove = followsX || followsY;
}

void MainCamera::onFrame() {
  if (!canMove || !player) return;
  const tw::Vec2 p = player->position().xy();
  if (followsX) followHorizontally(p);
  if (followsY) followVertically(p);
  const float t = std::clamp(smoothing * runtime().time().deltaTime(), 0.0f, 1.0f);
  const tw::Vec3 from = gameObject().position();
  gameObject().setPosition(from + (targetPosition - from) * t);
}

void MainCamera::followHorizontally(tw::Vec2 p) {
  const float L = leftEdge->position().x, R = rightEdge->position().x;
  const float W = cameraWidth, F = followAhead;
  const float facing = player->localScale().x;
  if (p.x <= R - W && p.x - L >= W - F && facing > 0.0f) {
    // Without canMoveBackward the target only ever moves on to the right.
    if (canMoveBackward || p.x + F >= targetPosition.x) targetPosition.x = p.x + F;
  } else if (p.x >= L + W && R - p.x >= W - F && facing < 0.0f && canMoveBackward) {
    targetPosition.x = p.x - F;
  }
}

void MainCamera::followVertically(tw::Vec2 p) {
  const float T = topEdge->position().y, B = bottomEdge->position().y;
  const float H = cameraHeight, F = followAhead;
  if (p.y <= T - H && p.y - B >= H - F)
    targetPosition.y = p.y + F;
  else if (p.y >= B + H && T - p.y >= H - F)
    targetPosition.y = p.y - F;
}

}  // namespace game
