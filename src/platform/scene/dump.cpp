#include "platform/scene/dump.h"

#include "platform/physics/physics2d.h"
#include "platform/scene/scene_loader.h"

namespace tw {
namespace {

Json vec3(Vec3 v) {
  return Json::array({v.x, v.y, v.z});
}

Json layerName(const Runtime& rt, int layer) {
  const std::string& name = rt.settings().layerName(layer);
  return name.empty() ? Json(layer) : Json(name);
}

Json preferenceValue(const PrefValue& v) {
  if (std::holds_alternative<int32_t>(v)) return {{"type", "int"}, {"value", std::get<int32_t>(v)}};
  if (std::holds_alternative<float>(v)) return {{"type", "float"}, {"value", std::get<float>(v)}};
  return {{"type", "string"}, {"value", std::get<std::string>(v)}};
}

}  // namespace

Json dumpObject(GameObject& o) {
  PathSaveContext refs;
  Json j;
  j["path"] = o.path();
  j["name"] = o.name();
  j["tag"] = o.tag();
  j["layer"] = layerName(o.runtime(), o.layer());
  j["active"] = o.activeSelf();
  j["position"] = vec3(o.position());
  j["rotation"] = o.rotation();
  j["scale"] = vec3(o.localScale());
  if (RigidBody2D* rb = o.getComponent<RigidBody2D>()) {
    const Vec2 v = rb->velocity();
    j["velocity"] = Json::array({v.x, v.y});
  }
  Json components = Json::array();
  for (const auto& c : o.components()) {
    if (!c->alive()) continue;
    Json fields = Json::object();
    for (const FieldInfo& f : c->type().fields)
      if (f.save) fields[f.name] = f.save(*c, refs);
    components.push_back(
        {{"type", c->type().name}, {"enabled", c->enabled()}, {"fields", std::move(fields)}});
  }
  j["components"] = std::move(components);
  return j;
}

Json dumpRuntime(Runtime& rt) {
  Json j;
  const Time& t = rt.time();
  j["frame"] = t.frame;
  j["scene"] = rt.activeScene();
  j["timeScale"] = t.timeScale;
  j["realTime"] = t.realTime;
  j["gameTime"] = t.gameTime;
  j["localTime"] = rt.wallClock().localEpochSeconds();
  Json objects = Json::array();
  rt.forEachObject([&](GameObject& o) { objects.push_back(dumpObject(o)); });
  j["objects"] = std::move(objects);
  Json prefs = Json::object();
  for (const auto& [key, value] : rt.preferences().all()) prefs[key] = preferenceValue(value);
  j["preferences"] = std::move(prefs);
  Json log = Json::array();
  for (const LogEntry& e : rt.log().entries())
    log.push_back(
        {{"frame", e.frame}, {"level", e.level == LogLevel::Error ? "error" : "info"}, {"text", e.text}});
  j["log"] = std::move(log);
  return j;
}

}  // namespace tw
