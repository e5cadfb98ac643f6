#pragma once
// The main menu's world selection, in the scene "Main Menu": decides which worlds are open, puts a
// lock on each closed world's button, and starts the world the player taps where its run stands.
//
// Rules of use:
// - A world button is a Button whose object is named after the world's main scene ("WORLD 03"), bound
//   to this component's `LoadWorld`; its child 0 is its lock overlay. `worlds` lists the buttons,
//   world 1 first.
// - The tapped button is the interface's selected widget (a click selects its button).
// - Needs the run's StateManager and UIData, and the object "Panelworld" with an AudioSource (the click).
// - Worlds 1 to 4 are open at every menu start; a world beyond is opened by finishing the one before
//   or by watching a video (reward code 2), and stays open once opened.

#include <cstdint>
#include <vector>

#include "platform/core/game.h"

namespace game {

class MainMenu : public tw::Component {
 public:
  /// The highest open world number; loaded from "WorldReached" when the menu starts.
  int32_t worldReached = 1;
  /// The world buttons, world i at index i - 1.
  std::vector<tw::Ref<tw::GameObject>> worlds;

  static void describe(tw::TypeBuilder<MainMenu>& t);

  /// Starts the tapped world, or asks for a video that opens a closed one.
  void LoadWorld();
  /// An interstitial for the menu placement.
  void showad();
  /// The world panel's appearance belongs to the scene; nothing to do here.
  void animatorshow() {}

  void onStart() override;

 private:
  void openWorlds();
  void showLocks();
  void startWorld(const tw::GameObject& button);
};

}  // namespace game
