/*
 * Builds a runtime on the physics fixture assets, steps it, and reads back what the ContactLog
 * components in it recorded. A test loads a scene, looks up objects or logs by name and calls
 * runSteps; the log queries then scan the entries in arrival order. The component registry is
 * shared between the runtimes made here, while each runtime belongs to the caller.
 */
#include "scene_physics/scene_physics_util.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

namespace tw::scene_test {

namespace {
bool concerns(const ContactLog::Entry& e, const std::string& other) {
  return other.empty() || e.other == other;
}
}  // namespace

// Entries about other objects are dropped before the run check, so begin A, begin B, begin A reads
// as one "begin" for A. With an empty filter runs also merge across objects: begin A, begin B
// gives a single "begin".
std::string ContactLog::phaseRuns(const std::string& other) const {
  std::string out;
  const std::string* last = nullptr;
  for (const Entry& e : entries) {
    if (!concerns(e, other) || (last && *last == e.phase)) continue;
    if (!out.empty()) out += ' ';
    out += e.phase;
    last = &e.phase;
  }
  return out;
}

int ContactLog::count(const std::string& phase, const std::string& other) const {
  return static_cast<int>(std::count_if(entries.begin(), entries.end(), [&](const Entry& e) {
    return e.phase == phase && concerns(e, other);
  }));
}

// The result points into entries, so an event recorded by a later tick can reallocate the vector
// and leave it dangling.
const ContactLog::Entry* ContactLog::first(const std::string& phase, const std::string& other) const {
  for (const Entry& e : entries)
    if (e.phase == phase && concerns(e, other)) return &e;
  return nullptr;
}

const ComponentRegistry& physicsRegistry() {
  // Built on first use and never deleted, so the reference handed to each Runtime holds until the
  // process ends.
  static const ComponentRegistry* registry = [] {
    auto* r = new ComponentRegistry();
    registerPlatformComponents(*r);
    r->add<ContactLog>("ContactLog");
    r->add<BeginCounter>("BeginCounter");
    r->add<PersistHook>("PersistHook");
    r->add<PersistCounter>("PersistCounter");
    r->add<EpochChurn>("EpochChurn");
    return r;
  }();
  return *registry;
}

std::unique_ptr<Runtime> loadPhysicsScene(const std::string& scene) {
  auto rt = std::make_unique<Runtime>(physicsRegistry(), RuntimeConfig{TW_FIXTURES_DIR "/physics_assets"},
                                      makeMemoryPreferences());
  // Systems first: colliders register with physics when the scene's objects come to life.
  installSystems(*rt);
  rt->loadSceneNow(scene);
  return rt;
}

GameObject& object(Runtime& rt, const std::string& name) {
  GameObject* o = rt.find(name);
  if (!o) {
    ADD_FAILURE() << "no object " << name;
    throw std::runtime_error("no object " + name);
  }
  return *o;
}

ContactLog& logOf(Runtime& rt, const std::string& name) {
  ContactLog* log = object(rt, name).getComponent<ContactLog>();
  if (!log) throw std::runtime_error("no ContactLog on " + name);
  return *log;
}

void runSteps(Runtime& rt, int steps) {
  for (int i = 0; i < steps; ++i) rt.tick(kStep);
}

}  // namespace tw::scene_test
