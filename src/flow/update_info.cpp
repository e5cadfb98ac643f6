/*
 * Formats run state into panel texts: each `onStart` reads its values once and passes them to a
 * static formatter, so `currentScene` must be set by then and later changes do not show.
 */
#include "flow/update_info.h"

#include <array>
#include <cctype>

#include "flow/state_manager.h"
#include "freeplay/gamemanager.h"
#include "platform/core/game.h"

namespace game {
namespace {

// Length of "WORLD 01"; a shorter scene name is taken whole, since `substr` clamps the count.
constexpr size_t kWorldNameLength = 8;

StateManager& runState() {
  return tw::required(StateManager::Instance, "a StateManager in the run");
}

}  // namespace

void UpdateInfo1::describe(tw::TypeBuilder<UpdateInfo1>& t) {
  t.field("worldText", &UpdateInfo1::worldText);
  t.field("livesText", &UpdateInfo1::livesText);
}

std::string UpdateInfo1::worldName(const std::string& currentScene) {
  static constexpr std::array<const char*, 5> kNames = {"关卡一", "关卡二", "关卡三", "关卡四", "关卡五"};
  std::string world = currentScene.substr(0, kWorldNameLength);
  for (char& c : world) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // "World 01-2" is cut and uppercased to "WORLD 01", which matches at i = 0; a name outside 01 to
  // 05 falls through and shows as its uppercased prefix.
  for (size_t i = 0; i < kNames.size(); ++i)
    if (world == "WORLD 0" + std::to_string(i + 1)) return kNames[i];
  return world;
}

void UpdateInfo1::onStart() {
  worldText->setText(worldName(runState().currentScene));
  // The stock comes from the inventory's `hp`, not from the run state's `lives`.
  livesText->setText(std::to_string(inventory().hp));
}

void UpdateInfo2::describe(tw::TypeBuilder<UpdateInfo2>& t) {
  t.field("infoText", &UpdateInfo2::infoText);
}

std::string UpdateInfo2::resultText(const std::string& currentScene, int livesCurrent) {
  // Unlike `worldName`, the prefix keeps its case and is not translated.
  return "你已成功通关\n" + currentScene.substr(0, kWorldNameLength) + "\n使用 " +
         std::to_string(livesCurrent) + " 条命.";
}

void UpdateInfo2::onStart() {
  const StateManager& state = runState();
  infoText->setText(resultText(state.currentScene, state.livesCurrent));
}

}  // namespace game
