/*
 * Turns a JSON settings file into a ProjectSettings value and answers lookups between layer names
 * and their numbers. load reads the keys in a fixed order, whatever their order in the file,
 * because the collision pairs may name layers that must be known by then. The helpers in the
 * unnamed namespace check ranges and word the errors. A key the file leaves out keeps its default
 * from the struct, and the first bad value ends the load with a SceneError.
 */
#include "platform/scene/project_settings.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "platform/scene/json_drop.h"
#include "platform/scene/scene_error.h"
#include "platform/scene/scene_loader.h"

namespace tw {

// An empty slot marks an undefined layer, so an empty name is turned away first; otherwise it
// would match the first unused slot. When two slots share a name, the lower number wins.
int ProjectSettings::layer(const std::string& name) const {
  if (name.empty()) return -1;
  for (int i = 0; i < 32; ++i)
    if (layers[i] == name) return i;
  return -1;
}

const std::string& ProjectSettings::layerName(int layer) const {
  // Gives the returned reference something lasting to point at when the number is out of range.
  static const std::string none;
  return layer >= 0 && layer < 32 ? layers[layer] : none;
}

// An unknown name gives the same 0 as the first entry: with "Back", "Default", "Front", "Front"
// gives 2, while "Fog" gives 0 just like "Back".
int ProjectSettings::sortingLayer(const std::string& name) const {
  for (size_t i = 0; i < sortingLayers.size(); ++i)
    if (sortingLayers[i] == name) return static_cast<int>(i);
  return 0;
}

namespace {

int layerOf(const ProjectSettings& s, const Json& v, const std::string& where) {
  // Compared as 64-bit before narrowing to int, so a huge number cannot wrap into range. A number
  // is accepted even if that layer has no name; a name must be defined.
  if (v.is_number_integer() && v.get<int64_t>() >= 0 && v.get<int64_t>() < 32) return v.get<int>();
  if (v.is_string() && s.layer(v.get<std::string>()) >= 0) return s.layer(v.get<std::string>());
  throw SceneError(where + ": not a defined layer: " + quoteForMessage(v));
}

// The smallest and largest fixed step: below it a frame would need more steps than any machine runs,
// above it the physics skips through walls.
constexpr double kShortestStep = 0.001;
constexpr double kLongestStep = 1.0;
constexpr int kMostStepsPerFrame = 100;
// Longest rewarded-video delay of the desktop stand-in: an hour.
constexpr double kLongestRewardDelay = 3600.0;

// A number of the file within [lowest, highest]; the key names it in the error.
double numberIn(const Json& j, const char* key, double lowest, double highest, const std::string& path) {
  // The key must be present: callers test contains first, since a const lookup does not add a
  // missing key.
  const Json& v = j[key];
  // Written as "not within" so that a NaN, which fails every comparison, is refused too.
  if (!v.is_number() || !(v.get<double>() >= lowest && v.get<double>() <= highest))
    throw SceneError(path + ": " + key + ": expected a number from " + quoteForMessage(lowest) + " to " +
                     quoteForMessage(highest) + ", found " + quoteForMessage(v));
  return v.get<double>();
}

int layerNumber(const std::string& text, const std::string& path) {
  // Two digits at most keep std::stoi from overflowing, and signs or spaces fail the digit test.
  // "07" gives 7; "32" passes here and is refused by the range check below.
  const bool digits = !text.empty() && text.size() <= 2 &&
                      std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
  const int n = digits ? std::stoi(text) : -1;
  if (n < 0 || n > 31)
    throw SceneError(path + ": layers: \"" + text + "\": expected a layer number from 0 to 31");
  return n;
}

}  // namespace

ProjectSettings ProjectSettings::load(const std::string& path) {
  ProjectSettings s;
  Json doc = parseJsonFile(path);
  const Json& j = doc;
  if (!j.is_object()) throw SceneError(path + ": expected an object of settings");
  try {
    if (j.contains("layers")) {
      if (!j["layers"].is_object()) throw SceneError(path + ": layers: expected {\"number\": name}");
      for (const auto& [number, name] : j["layers"].items()) {
        if (!name.is_string()) throw SceneError(path + ": layers: " + number + ": expected a name");
        s.layers[static_cast<size_t>(layerNumber(number, path))] = name.get<std::string>();
      }
    }
    // Runs after the names are read, so it fills slot 0 only when the file left it unnamed.
    if (s.layers[0].empty()) s.layers[0] = "Default";
    // Every layer collides with every layer unless the matrix says otherwise.
    s.collisionMatrix.fill(0xffffffffu);
    if (j.contains("ignoreCollisions")) {
      if (!j["ignoreCollisions"].is_array()) throw SceneError(path + ": ignoreCollisions: expected a list");
      for (const Json& pair : j["ignoreCollisions"]) {
        if (!pair.is_array() || pair.size() != 2)
          throw SceneError(path + ": ignoreCollisions: expected pairs of layers, found " +
                           quoteForMessage(pair));
        const int a = layerOf(s, pair[0], path + ": ignoreCollisions");
        const int b = layerOf(s, pair[1], path + ": ignoreCollisions");
        // Both rows are cleared because collides(a, b) looks only at row a. For the pair [3, 5],
        // row 3 loses bit 5 and row 5 loses bit 3.
        s.collisionMatrix[static_cast<size_t>(a)] &= ~(1u << b);
        s.collisionMatrix[static_cast<size_t>(b)] &= ~(1u << a);
      }
    }
    // The file's list replaces the default one, so "Default" stays only if the file lists it.
    if (j.contains("sortingLayers")) s.sortingLayers = j["sortingLayers"].get<std::vector<std::string>>();
    if (j.contains("tags")) s.tags = j["tags"].get<std::vector<std::string>>();
    if (j.contains("fixedStep"))
      s.fixedStep = static_cast<float>(numberIn(j, "fixedStep", kShortestStep, kLongestStep, path));
    if (j.contains("maxStepsPerFrame")) {
      const Json& v = j["maxStepsPerFrame"];
      // A value written as 8.0 is a float to the library and is refused.
      if (!v.is_number_integer() || v.get<int64_t>() < 1 || v.get<int64_t>() > kMostStepsPerFrame)
        throw SceneError(path + ": maxStepsPerFrame: expected a whole number from 1 to " +
                         std::to_string(kMostStepsPerFrame) + ", found " + quoteForMessage(v));
      s.maxStepsPerFrame = v.get<int>();
    }
    if (j.contains("gravity")) {
      const Json& g = j["gravity"];
      if (!g.is_array() || g.size() != 2) throw SceneError(path + ": gravity: expected [x, y]");
      // Caught here so that the message names the key; the outer handler adds only the file's
      // path.
      try {
        s.gravity = {sceneFloat(g[0]), sceneFloat(g[1])};
      } catch (const FieldError& e) {
        throw SceneError(path + ": gravity: " + e.what());
      }
    }
    if (j.contains("keyBindings")) s.keyBindings = j["keyBindings"].get<std::map<std::string, std::string>>();
    if (j.contains("controllerBindings"))
      s.controllerBindings = j["controllerBindings"].get<std::map<std::string, std::string>>();
    if (j.contains("hostRewardDelay"))
      s.hostRewardDelay = static_cast<float>(numberIn(j, "hostRewardDelay", 0.0, kLongestRewardDelay, path));
    if (j.contains("storePages")) s.storePages = j["storePages"].get<std::map<std::string, std::string>>();
  } catch (const Json::exception& e) {
    throw SceneError(path + ": " + e.what());
  }
  // The settings hold their own copies of the values, so nothing needs doc or j after this.
  dropJson(doc);
  return s;
}

}  // namespace tw
