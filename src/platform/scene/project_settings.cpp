#include "platform/scene/project_settings.h"

#include <nlohmann/json.hpp>

#include "platform/scene/scene_error.h"
#include "platform/scene/scene_loader.h"

namespace tw {

int ProjectSettings::layer(const std::string& name) const {
  if (name.empty()) return -1;
  for (int i = 0; i < 32; ++i)
    if (layers[i] == name) return i;
  return -1;
}

const std::string& ProjectSettings::layerName(int layer) const {
  static const std::string none;
  return layer >= 0 && layer < 32 ? layers[layer] : none;
}

int ProjectSettings::sortingLayer(const std::string& name) const {
  for (size_t i = 0; i < sortingLayers.size(); ++i)
    if (sortingLayers[i] == name) return static_cast<int>(i);
  return 0;
}

namespace {

int layerOf(const ProjectSettings& s, const Json& v, const std::string& where) {
  if (v.is_number_integer() && v.get<int>() >= 0 && v.get<int>() < 32) return v.get<int>();
  if (v.is_string() && s.layer(v.get<std::string>()) >= 0) return s.layer(v.get<std::string>());
  throw SceneError(where + ": not a defined layer: " + v.dump());
}

}  // namespace

ProjectSettings ProjectSettings::load(const std::string& path) {
  ProjectSettings s;
  Json j;
  try {
    j = Json::parse(readTextFile(path));
  } catch (const Json::parse_error& e) {
    throw SceneError(path + ": not valid JSON: " + e.what());
  }
  try {
    if (j.contains("layers")) {
      for (const auto& [number, name] : j["layers"].items()) {
        const int n = std::stoi(number);
        if (n < 0 || n > 31) throw SceneError(path + ": layers: number out of range: " + number);
        s.layers[n] = name.get<std::string>();
      }
    }
    if (s.layers[0].empty()) s.layers[0] = "Default";
    // Every layer collides with every layer unless the matrix says otherwise.
    s.collisionMatrix.fill(0xffffffffu);
    if (j.contains("ignoreCollisions")) {
      for (const Json& pair : j["ignoreCollisions"]) {
        if (!pair.is_array() || pair.size() != 2)
          throw SceneError(path + ": ignoreCollisions: expected pairs of layers, found " + pair.dump());
        const int a = layerOf(s, pair[0], path + ": ignoreCollisions");
        const int b = layerOf(s, pair[1], path + ": ignoreCollisions");
        s.collisionMatrix[a] &= ~(1u << b);
        s.collisionMatrix[b] &= ~(1u << a);
      }
    }
    if (j.contains("sortingLayers")) s.sortingLayers = j["sortingLayers"].get<std::vector<std::string>>();
    if (j.contains("tags")) s.tags = j["tags"].get<std::vector<std::string>>();
    if (j.contains("fixedStep")) s.fixedStep = j["fixedStep"].get<float>();
    if (s.fixedStep <= 0.0f) throw SceneError(path + ": fixedStep: must be above 0");
    if (j.contains("maxStepsPerFrame")) s.maxStepsPerFrame = j["maxStepsPerFrame"].get<int>();
    if (j.contains("gravity")) {
      const auto g = j["gravity"].get<std::vector<float>>();
      if (g.size() != 2) throw SceneError(path + ": gravity: expected [x, y]");
      s.gravity = {g[0], g[1]};
    }
    if (j.contains("keyBindings")) s.keyBindings = j["keyBindings"].get<std::map<std::string, std::string>>();
    if (j.contains("controllerBindings"))
      s.controllerBindings = j["controllerBindings"].get<std::map<std::string, std::string>>();
    if (j.contains("hostRewardDelay")) s.hostRewardDelay = j["hostRewardDelay"].get<float>();
  } catch (const Json::exception& e) {
    throw SceneError(path + ": " + e.what());
  } catch (const std::invalid_argument&) {
    throw SceneError(path + ": layers: keys must be layer numbers");
  }
  return s;
}

}  // namespace tw
