#pragma once
// The project settings of assets/project.json: layers, collision matrix, sorting layers, tags, time and
// gravity, input bindings, the host stand-in's answer delay, the store pages.

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/core/math.h"

namespace tw {

struct ProjectSettings {
  /// Layer names by number (0 to 31); an empty name is an undefined layer.
  std::array<std::string, 32> layers{};
  /// Row i holds the layers that layer i collides with, as bits.
  std::array<uint32_t, 32> collisionMatrix{};
  /// Sorting layers, back to front.
  std::vector<std::string> sortingLayers{"Default"};
  std::vector<std::string> tags{"Untagged"};
  /// Fixed physics step, game seconds.
  float fixedStep = 0.02f;
  /// At most this many physics steps in one frame (the rest of the time is dropped).
  int maxStepsPerFrame = 8;
  /// Gravity, world units per second squared.
  Vec2 gravity{0.0f, -9.81f};
  /// Key or controller control name -> action name, e.g. "Left" -> "Horizontal-", "Space" -> "Jump".
  std::map<std::string, std::string> keyBindings;
  std::map<std::string, std::string> controllerBindings;
  /// Rewarded-video answer delay of the desktop host stand-in, real seconds.
  float hostRewardDelay = 1.0f;
  /// The app's store page by platform kind ("android", "ios"): a web link in which "{id}" stands for
  /// the application identifier. A platform without one has no store page.
  std::map<std::string, std::string> storePages;

  /// Layer number of a name; -1 when undefined.
  int layer(const std::string& name) const;
  const std::string& layerName(int layer) const;
  /// Index of a sorting layer; 0 when undefined.
  int sortingLayer(const std::string& name) const;
  bool collides(int a, int b) const { return (collisionMatrix[a & 31] >> (b & 31)) & 1u; }

  /// Reads a settings file; throws SceneError naming the file and the bad key.
  static ProjectSettings load(const std::string& path);
};

}  // namespace tw
