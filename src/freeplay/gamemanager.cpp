/*
 * Loads the three saved counts when the surviving instance is created and from then on writes
 * changes back once per frame. Other code reaches the instance through inventory() and changes the
 * fields directly; saveCounts compares them with the store. The fields are the authority: a key
 * that differs from its field is overwritten.
 */
#include "freeplay/gamemanager.h"

#include "common/saved_keys.h"
#include "freeplay/ui_data.h"
#include "platform/core/game.h"
#include "platform/core/singleton.h"

namespace game {
namespace {

constexpr int32_t kFullStock = 20;

/// A saved count: the field takes the stored value, or the default is stored when there is none.
void loadCount(tw::Preferences& prefs, const char* key, int32_t& field, int32_t def) {
  if (prefs.hasKey(key)) {
    field = prefs.getInt(key);
  } else {
    field = def;
    prefs.setInt(key, def);
  }
}

void saveIfChanged(tw::GameRuntime& rt, const char* key, int32_t field, int32_t storedDefault,
                   const char* line) {
  tw::Preferences& prefs = rt.preferences();
  // A missing key reads as storedDefault, so with 0 a count of 0 is not written for a key that
  // does not exist.
  if (prefs.getInt(key, storedDefault) == field) return;
  rt.log().info(line);
  prefs.setInt(key, field);
}

}  // namespace

void gamemanager::describe(tw::TypeBuilder<gamemanager>& t) {
  t.field("hp", &gamemanager::hp);
  t.field("jinshenstate", &gamemanager::jinshenstate);
  t.field("dunstate", &gamemanager::dunstate);
  t.field("jinshennum", &gamemanager::jinshennum);
  t.field("dunnum", &gamemanager::dunnum);
  t.field("usepoup", &gamemanager::usepoup);
  t.operation("showad", &gamemanager::showad);
}

gamemanager& inventory() {
  return tw::required(gamemanager::_instance, "a gamemanager in the run");
}

void gamemanager::onCreate() {
  // A later instance stops here and loads nothing; the counts live in the first one.
  if (!tw::claimSingleton(*this, _instance)) return;
  tw::Preferences& prefs = runtime().preferences();
  auto batch = prefs.batch();
  loadCount(prefs, keys::hp, hp, kFullStock);
  loadCount(prefs, keys::jinshennum, jinshennum, 0);
  loadCount(prefs, keys::dunnum, dunnum, 0);
}

void gamemanager::onFrame() {
  // Anything anywhere may have changed a count this frame: write it back now, not on a timer.
  saveCounts();
}

void gamemanager::saveCounts() {
  tw::Preferences& prefs = runtime().preferences();
  // The store's change number is compared too, because a key written elsewhere can differ from its
  // field although no count moved.
  if (prefs.changes() == savedAtChange_ && hp == savedHp_ && jinshennum == savedJinshennum_ &&
      dunnum == savedDunnum_)
    return;
  {
    auto batch = prefs.batch();
    saveIfChanged(runtime(), keys::hp, hp, 0, "保存生命");
    saveIfChanged(runtime(), keys::jinshennum, jinshennum, 0, "保存金身道具");
    saveIfChanged(runtime(), keys::dunnum, dunnum, 0, "保存盾道具");
  }
  // Taken after the inner batch has closed, so that this save's own writes do not look like a new
  // change next frame.
  savedAtChange_ = prefs.changes();
  savedHp_ = hp;
  savedJinshennum_ = jinshennum;
  savedDunnum_ = dunnum;
}

void gamemanager::onDestroy() {
  // A duplicate being destroyed must not clear the pointer to the survivor.
  if (_instance == this) _instance = nullptr;
}

void gamemanager::showad() {
  if (UIData* bridge = hostBridge(runtime())) bridge->ShowAd("main");
}

}  // namespace game
