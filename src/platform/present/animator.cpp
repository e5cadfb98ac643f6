/*
 * Looks up named parameters in three separate maps and accumulates play time. Reading an unknown
 * name gives false or 0 and adds no entry. A set trigger stays set until it is consumed or reset,
 * and consuming it records its name as the last trigger.
 */
#include "platform/present/animator.h"

#include "platform/core/runtime.h"
#include "platform/scene/json.h"

namespace tw {

void Animator::describe(TypeBuilder<Animator>& t) {
  t.field("controller", &Animator::controller);
  t.field("unscaledTime", &Animator::unscaledTime);
  t.state("parameters", &Animator::parametersJson);
}

namespace {
// Map is deduced as const or not, so one helper yields const or writable pointers. They point into
// std::map nodes, which later insertions don't move.
template <class Map>
auto* find(Map& values, const std::string& name) {
  auto it = values.find(name);
  return it == values.end() ? nullptr : &it->second;
}
}  // namespace

const bool* Animator::triggerSlot(const std::string& name) const {
  return find(triggers_, name);
}

bool* Animator::triggerSlot(const std::string& name) {
  return find(triggers_, name);
}

const bool* Animator::boolSlot(const std::string& name) const {
  return find(bools_, name);
}

const float* Animator::floatSlot(const std::string& name) const {
  return find(floats_, name);
}

bool Animator::triggerSet(const std::string& name) const {
  const bool* set = triggerSlot(name);
  return set && *set;
}

bool Animator::consumeTrigger(const std::string& name) {
  return consumeTriggerAt(triggerSlot(name), name);
}

bool Animator::consumeTriggerAt(bool* slot, const std::string& name) {
  // A failed attempt leaves lastTrigger_ as it was, so the earlier name survives.
  if (!slot || !*slot) return false;
  *slot = false;
  lastTrigger_ = name;
  return true;
}

bool Animator::getBool(const std::string& name) const {
  const bool* value = boolSlot(name);
  return value && *value;
}

float Animator::getFloat(const std::string& name) const {
  const float* value = floatSlot(name);
  return value ? *value : 0.0f;
}

Json Animator::parametersJson() const {
  Json j = Json::object();
  for (const auto& [k, v] : bools_) j[k] = v;
  for (const auto& [k, v] : floats_) j[k] = v;
  // Only set triggers are listed. The maps share one object, so for a name used twice the later
  // loop's value wins.
  for (const auto& [k, v] : triggers_)
    if (v) j[k] = "trigger";
  return j;
}

void advanceAnimators(Runtime& rt) {
  const Time& t = rt.time();
  for (Component* c : rt.componentsOfType<Animator>())
    if (c->alive() && c->isActiveAndEnabled())
      static_cast<Animator*>(c)->advance(t.frameGameDelta, t.frameRealDelta);
}

}  // namespace tw
