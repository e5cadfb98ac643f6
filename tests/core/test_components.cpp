/*
 * Builds the component registries and the runtimes that tests start from; each registry is filled
 * once, on first use, and then shared by its callers.
 */
#include "core/test_components.h"

#include "platform/core/builtins.h"
#include "platform/core/singleton.h"

namespace tw::test {

void Singleton::onCreate() {
  claimSingleton(*this, instance);
}

const ComponentRegistry& testRegistry() {
  // Held by pointer and never deleted, so the registry outlives static objects whose destructors
  // may still use it.
  static ComponentRegistry* registry = [] {
    auto* r = new ComponentRegistry();
    r->add<Recorder>("Recorder");
    r->add<Singleton>("Singleton");
    return r;
  }();
  return *registry;
}

const ComponentRegistry& platformRegistry() {
  static ComponentRegistry* registry = [] {
    auto* r = new ComponentRegistry();
    registerPlatformComponents(*r);
    return r;
  }();
  return *registry;
}

std::unique_ptr<Runtime> makeRuntime(const std::string& assetsDir) {
  return std::make_unique<Runtime>(testRegistry(), RuntimeConfig{assetsDir}, makeMemoryPreferences());
}

}  // namespace tw::test
