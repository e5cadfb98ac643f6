#pragma once
// A recording component for contact and trigger events, and a runtime on the physics fixture assets.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/builtins.h"
#include "platform/core/runtime.h"
#include "platform/physics/physics2d.h"

namespace tw::scene_test {

/// Records every contact and trigger event its object receives, in arrival order.
class ContactLog : public Component {
 public:
  struct Entry {
    std::string phase;  ///< begin, persist, end, enter, stay or exit
    std::string other;  ///< name of the other object
    Vec2 normal;        ///< from the other object towards this one; (0, 0) for triggers and ends
    uint64_t frame = 0;
  };
  std::vector<Entry> entries;

  static void describe(TypeBuilder<ContactLog>&) {}
  void onContactBegin(const Contact& c) override { note("begin", c.other, c.normal); }
  void onContactPersist(const Contact& c) override { note("persist", c.other, c.normal); }
  void onContactEnd(const Contact& c) override { note("end", c.other, c.normal); }
  void onTriggerEnter(const TriggerContact& c) override { note("enter", c.other, {}); }
  void onTriggerStay(const TriggerContact& c) override { note("stay", c.other, {}); }
  void onTriggerExit(const TriggerContact& c) override { note("exit", c.other, {}); }

  /// The phases seen with `other` (every object when empty), in order, runs of one phase collapsed
  /// to a single word: "begin persist end".
  std::string phaseRuns(const std::string& other = "") const;
  int count(const std::string& phase, const std::string& other = "") const;
  const Entry* first(const std::string& phase, const std::string& other = "") const;

 private:
  void note(const char* phase, const GameObject* other, Vec2 normal) {
    entries.push_back({phase, other ? other->name() : "?", normal, runtime().time().frame});
  }
};

/// Counts contact begins and answers no other contact moment.
class BeginCounter : public Component {
 public:
  int begins = 0;
  static void describe(TypeBuilder<BeginCounter>&) {}
  void onContactBegin(const Contact&) override { ++begins; }
};

/// Runs `act` once, on the next persist it hears: a handler that changes the scene mid-dispatch.
class PersistHook : public Component {
 public:
  std::function<void()> act;
  static void describe(TypeBuilder<PersistHook>&) {}
  void onContactPersist(const Contact&) override {
    if (!act) return;
    const std::function<void()> run = std::move(act);
    act = nullptr;
    run();
  }
};

/// Counts contact persists and answers no other contact moment.
class PersistCounter : public Component {
 public:
  int persists = 0;
  static void describe(TypeBuilder<PersistCounter>&) {}
  void onContactPersist(const Contact&) override { ++persists; }
};

/// Switches `target` off and on, one step each: every dispatch then finds what runs changed and
/// takes the full path, never a record of the last step's calls.
class EpochChurn : public Component {
 public:
  Component* target = nullptr;
  static void describe(TypeBuilder<EpochChurn>&) {}
  void onStep() override {
    if (target) target->setEnabled(!target->enabled());
  }
};

/// The platform components plus ContactLog, BeginCounter, PersistHook, PersistCounter and EpochChurn.
const ComponentRegistry& physicsRegistry();

/// A runtime on tests/fixtures/physics_assets with the platform systems installed and `scene` loaded.
std::unique_ptr<Runtime> loadPhysicsScene(const std::string& scene);

/// The object of that name; fails the test (and throws) when it is missing.
GameObject& object(Runtime& rt, const std::string& name);
ContactLog& logOf(Runtime& rt, const std::string& name);

/// One fixed step per frame.
constexpr double kStep = 0.02;
void runSteps(Runtime& rt, int steps);

}  // namespace tw::scene_test
