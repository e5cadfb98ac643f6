#pragma once
// Small components that record what the runtime does to them.

#include <memory>
#include <string>
#include <vector>

#include "platform/core/runtime.h"

namespace tw::test {

/// Appends "name:moment" to a shared journal for every moment it sees.
class Recorder : public Component {
 public:
  static inline std::vector<std::string>* journal = nullptr;
  std::string label = "r";
  int32_t count = 0;
  float speed = 1.5f;
  bool flag = false;
  Vec2 offset;
  Ref<GameObject> target;
  Ref<Recorder> peer;
  std::vector<Ref<GameObject>> targets;
  LayerMask mask;
  int32_t pings = 0;

  static void describe(TypeBuilder<Recorder>& t) {
    t.field("label", &Recorder::label);
    t.field("count", &Recorder::count);
    t.field("speed", &Recorder::speed);
    t.field("flag", &Recorder::flag);
    t.field("offset", &Recorder::offset);
    t.field("target", &Recorder::target);
    t.field("peer", &Recorder::peer);
    t.field("targets", &Recorder::targets);
    t.field("mask", &Recorder::mask);
    t.state("pings", &Recorder::pings);
    t.operation("Ping", &Recorder::Ping);
    t.operation("Add", &Recorder::Add);
  }
  void Ping() {
    note("Ping");
    ++pings;
  }
  void Add(int n) { count += n; }

  void onCreate() override { note("create"); }
  void onEnable() override { note("enable"); }
  void onStart() override { note("start"); }
  void onStep() override { note("step"); }
  void onFrame() override { note("frame"); }
  void onAfterFrame() override { note("after"); }
  void onDisable() override { note("disable"); }
  void onDestroy() override { note("destroy"); }

  void note(const std::string& what) {
    if (journal) journal->push_back(label + ":" + what);
  }
};

/// The run-long rule: the first instance keeps its object, later ones destroy theirs.
class Singleton : public Component {
 public:
  static inline Singleton* instance = nullptr;
  static void describe(TypeBuilder<Singleton>&) {}
  void onCreate() override;
  void onDestroy() override {
    if (instance == this) instance = nullptr;
  }
};

const ComponentRegistry& testRegistry();
/// The platform's own components and nothing else.
const ComponentRegistry& platformRegistry();
std::unique_ptr<Runtime> makeRuntime(const std::string& assetsDir = TW_FIXTURES_DIR "/assets");

}  // namespace tw::test
