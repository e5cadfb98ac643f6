#pragma once
// The persistent inventory: the life stock and the two item counts, plus the per-level item flags.
//
// Rules of use:
// - One instance per run (the first created keeps its object across scene loads, later ones destroy
//   their object); reach it through `_instance`. Its scene object is named "gameManager".
// - Change the counts directly; each frame writes back any count that differs from its key, so a change
//   is saved by the next frame at the latest (the same frame when made before this update runs).

#include <cstdint>

#include "platform/core/game.h"

namespace game {

class gamemanager : public tw::Component {
 public:
  /// The surviving instance; null until the first one is created.
  static inline gamemanager* _instance = nullptr;

  /// The life stock: lives available for starting play (saved as "hp").
  int32_t hp = 20;
  /// An invincibility is active in the current level.
  bool jinshenstate = false;
  /// A shield is active in the current level.
  bool dunstate = false;
  /// Invincibility items held (saved as "jinshennum").
  int32_t jinshennum = 0;
  /// Shield items held (saved as "dunnum").
  int32_t dunnum = 0;
  /// Which item the use-item panel offers: 1 invincibility, 2 shield.
  int32_t usepoup = 0;

  static void describe(tw::TypeBuilder<gamemanager>& t);

  /// Asks the host for an interstitial advert with the placement "main".
  void showad();

  /// Writes every count that differs from its key (what each frame does); call it inside a batch that
  /// also saves what the counts were changed for.
  void saveCounts();

  void onCreate() override;
  void onFrame() override;
  void onDestroy() override;

 private:
  // What the last save found: the store's count of changes after it and the counts it matched.
  // While neither moved, every key still holds its count and the next save has nothing to do.
  uint64_t savedAtChange_ = UINT64_MAX;
  int32_t savedHp_ = 0, savedJinshennum_ = 0, savedDunnum_ = 0;
};

/// The surviving inventory; throws tw::MissingReference when no scene has created one.
gamemanager& inventory();

}  // namespace game
