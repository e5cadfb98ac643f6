#pragma once
// The first screen: a notice shown for one second, then a tap (or click) opens the main menu a moment
// later, after the tap sound.
//
// Rules of use:
// - The screen's tap area is a Button bound to this component's `tap`; the tap sound is the audio source
//   on this component's own object.
// - A tap while the notice is still shown does nothing. Every later tap schedules the menu; the first
//   one due loads it.

#include "platform/core/component_type.h"

namespace game {

class Splash : public tw::Component {
 public:
  /// The notice shown over the splash screen during its first second.
  tw::Ref<tw::GameObject> zhonggao;

  static void describe(tw::TypeBuilder<Splash>& t);

  /// The screen was tapped or clicked.
  void tap();
  /// Hides the notice (the delayed call of the splash's start).
  void zhonggaoclose();
  /// Loads the main menu (the delayed call of an accepted tap).
  void enterplay();

  void onStart() override;
};

}  // namespace game
