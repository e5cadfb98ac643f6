/*
 * Offers a rewarded video for lives and can be dismissed once its close button has appeared.
 * Opening it schedules showclose; after that, either a granted reward or close destroys the
 * panel's object.
 */
#include "freeplay/gethp.h"

#include "common/vocabulary.h"
#include "freeplay/gamemanager.h"
#include "freeplay/ui_data.h"
#include "platform/core/game.h"

namespace game {
namespace {

constexpr float kCloseDelay = 2.0f;
constexpr int32_t kLivesPerVideo = 5;
/// The bridge's reward code for five lives.
constexpr int32_t kRewardLives = 1;

}  // namespace

void gethp::describe(tw::TypeBuilder<gethp>& t) {
  t.field("closebtn", &gethp::closebtn);
  t.operation("viewgethp", &gethp::viewgethp);
  t.operation("viewgethpsuccess", &gethp::viewgethpsuccess);
  t.operation("close", &gethp::close);
  t.operation("showclose", &gethp::showclose);
}

void gethp::onCreate() {
  tw::required(closebtn.get(), "its close button (closebtn)");
  invoke(delayedCalls::showclose, kCloseDelay);
}

void gethp::showclose() {
  closebtn->setActive(true);
}

void gethp::viewgethp() {
  UIData* bridge = hostBridge(runtime());
  if (!bridge) return;
  // Set before the advert is requested, so the bridge knows which reward the video is for.
  bridge->viewstate = kRewardLives;
  bridge->ShowAdXX();
}

void gethp::viewgethpsuccess() {
  // Not capped at 20: a stock of 18 becomes 23. The inventory's next frame saves it.
  inventory().hp += kLivesPerVideo;
  runtime().destroy(gameObject());
}

void gethp::close() {
  runtime().destroy(gameObject());
}

}  // namespace game
