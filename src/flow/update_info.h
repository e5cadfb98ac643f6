#pragma once
// The two texts of the level's panels, filled once when their panel is first shown: the world's name
// with the life stock, and the world's result.

#include <string>

#include "platform/core/component_type.h"
#include "platform/present/ui.h"

namespace game {

/// The world's name (its Chinese name for the five worlds) and the life stock.
class UpdateInfo1 : public tw::Component {
 public:
  tw::Ref<tw::Text> worldText;
  tw::Ref<tw::Text> livesText;

  static void describe(tw::TypeBuilder<UpdateInfo1>& t);
  /// What `worldText` shows for the scene running now.
  static std::string worldName(const std::string& currentScene);

  void onStart() override;
};

/// The world's result: its name and the lives the run ended with.
class UpdateInfo2 : public tw::Component {
 public:
  tw::Ref<tw::Text> infoText;

  static void describe(tw::TypeBuilder<UpdateInfo2>& t);
  static std::string resultText(const std::string& currentScene, int livesCurrent);

  void onStart() override;
};

}  // namespace game
