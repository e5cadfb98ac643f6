/*
 * Offers one won item while game time is stopped. `inventory().usepoup` names the item and is read
 * when the panel is created and again when a choice is made, so it must not change in between.
 * Both `use` and `close` end the panel through `leave`, which restarts time and destroys the
 * object.
 */
#include "freeplay/usepoup.h"

#include "common/vocabulary.h"
#include "flow/world_manager.h"
#include "freeplay/gamemanager.h"
#include "freeplay/ui_data.h"
#include "platform/core/game.h"

namespace game {
namespace {

constexpr int32_t kInvincibility = 1;
constexpr int32_t kShield = 2;

}  // namespace

void usepoup::describe(tw::TypeBuilder<usepoup>& t) {
  t.field("jinshenImage", &usepoup::jinshenImage);
  t.field("dunImage", &usepoup::dunImage);
  t.operation("use", &usepoup::use);
  t.operation("close", &usepoup::close);
}

void usepoup::onCreate() {
  // Without a bridge only the advert is skipped; the panel still opens.
  if (UIData* bridge = hostBridge(runtime())) bridge->ShowAd("main");
  runtime().setTimeScale(0.0f);
  const int32_t item = inventory().usepoup;
  if (tw::GameObject* picture = tw::optional(jinshenImage.get())) picture->setActive(item == kInvincibility);
  if (tw::GameObject* picture = tw::optional(dunImage.get())) picture->setActive(item == kShield);
}

void usepoup::use() {
  gamemanager& inv = inventory();
  // Used, so not stored as well: the item was won once. The panel goes first, so a level without its
  // orchestrator is not left frozen behind it.
  leave();
  if (inv.usepoup == kShield) inv.dunstate = true;
  if (inv.usepoup == kInvincibility) {
    tw::GameObject* manager = runtime().find(objects::WorldManager);
    tw::required(manager ? manager->getComponent<WorldManager>() : nullptr,
                 "a WorldManager on \"World Manager\"")
        .jinshenviewsuccess();
  }
}

void usepoup::close() {
  gamemanager& inv = inventory();
  // An item code other than 1 or 2 stores nothing, and the panel just closes.
  if (inv.usepoup == kShield) inv.dunnum += 1;
  if (inv.usepoup == kInvincibility) inv.jinshennum += 1;
  leave();
}

void usepoup::leave() {
  // Time returns to 1, not to whatever scale was in force before the panel opened.
  runtime().setTimeScale(1.0f);
  runtime().destroy(gameObject());
}

}  // namespace game
