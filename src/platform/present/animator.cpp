#include "platform/present/animator.h"

#include "platform/core/runtime.h"
#include "platform/scene/json.h"

namespace tw {

void Animator::describe(TypeBuilder<Animator>& t) {
  t.field("controller", &Animator::controller);
  t.field("unscaledTime", &Animator::unscaledTime);
  t.state("parameters", &Animator::parametersJson);
}

bool Animator::triggerSet(const std::string& name) const {
  auto it = triggers_.find(name);
  return it != triggers_.end() && it->second;
}

bool Animator::consumeTrigger(const std::string& name) {
  auto it = triggers_.find(name);
  if (it == triggers_.end() || !it->second) return false;
  it->second = false;
  lastTrigger_ = name;
  return true;
}

bool Animator::getBool(const std::string& name) const {
  auto it = bools_.find(name);
  return it != bools_.end() && it->second;
}

float Animator::getFloat(const std::string& name) const {
  auto it = floats_.find(name);
  return it == floats_.end() ? 0.0f : it->second;
}

Json Animator::parametersJson() const {
  Json j = Json::object();
  for (const auto& [k, v] : bools_) j[k] = v;
  for (const auto& [k, v] : floats_) j[k] = v;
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
