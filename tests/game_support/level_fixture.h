#pragma once
// A level stepped headless: the fixture level "WORLD 04" (orchestrator, run-long components, spawn
// points, a flat ground, the player and the panels) with clips of known lengths, a host that records
// every request, and helpers to run real seconds at a fixed frame.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "flow/state_manager.h"
#include "flow/world_manager.h"
#include "freeplay/gamemanager.h"
#include "freeplay/ui_data.h"
#include "game_support/game_runtime.h"
#include "platform/services/front_end.h"
#include "player/player_movement.h"

namespace game::test {

/// Records every request; answers nothing on its own.
class RecordingHost : public tw::HostBridge {
 public:
  struct Call {
    std::string method;
    std::vector<std::string> args;
  };
  void call(const std::string& method, const std::vector<std::string>& args) override {
    calls->push_back({method, args});
  }
  std::shared_ptr<std::vector<Call>> calls = std::make_shared<std::vector<Call>>();
};

class LevelTest : public ::testing::Test {
 protected:
  static constexpr double kFrame = 0.02;
  static constexpr double kDeathClip = 3.0;
  static constexpr double kPauseClip = 0.4;
  static constexpr double kWorldCompleteClip = 5.0;
  static constexpr double kCastleCompleteClip = 4.0;

  void SetUp() override;
  /// Loads a scene and runs its first frame (level start).
  void load(const std::string& scene = "WORLD 04");
  /// Runs frames for `seconds` of real time.
  void run(double seconds);
  /// Runs frames until `done` answers true; the real seconds it took, or -1 after `limit` seconds.
  template <class Pred>
  double runUntil(Pred done, double limit = 30.0) {
    const double start = rt->time().realTime;
    while (rt->time().realTime - start < limit) {
      if (done()) return rt->time().realTime - start;
      rt->tick(kFrame);
    }
    return -1.0;
  }
  bool shown(const std::string& path) const;
  tw::Button& button(const std::string& path) const;
  size_t hostCalls(const std::string& method, const std::string& arg = "") const;

  WorldManager& wm() const { return *rt->findFirst<WorldManager>(); }
  StateManager& sm() const { return *StateManager::Instance; }
  gamemanager& inv() const { return *gamemanager::_instance; }
  UIData& bridge() const { return *UIData::_Instance; }
  PlayerMovement& player() const { return *rt->findFirst<PlayerMovement>(); }
  tw::Preferences& prefs() const { return rt->preferences(); }

  std::unique_ptr<tw::Runtime> rt;
  std::shared_ptr<std::vector<RecordingHost::Call>> calls;
};

}  // namespace game::test
