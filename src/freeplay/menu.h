#pragma once
// The menu's opener of the daily sign-in panel.

#include "platform/core/component_type.h"

namespace game {

class menu : public tw::Component {
 public:
  /// The sign-in panel, hidden until opened.
  tw::Ref<tw::GameObject> qiandaopanel;

  static void describe(tw::TypeBuilder<menu>& t);

  /// Shows the sign-in panel.
  void showqd();
};

}  // namespace game
