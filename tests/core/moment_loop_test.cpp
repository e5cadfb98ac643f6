// What one moment loop does when a moment in it changes the components after it: disables,
// destroys, deactivates, enables again, creates or throws.

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <utility>

#include "platform/core/runtime.h"

namespace tw::test {
namespace {

/// Writes its label for every frame moment it runs, then does once what it was given to do.
class Actor : public Component {
 public:
  static inline std::vector<std::string>* journal = nullptr;
  static void describe(TypeBuilder<Actor>&) {}
  std::string label;
  std::function<void()> act;
  void onFrame() override {
    journal->push_back(label);
    if (act) std::exchange(act, nullptr)();
  }
};

const ComponentRegistry& actorRegistry() {
  static ComponentRegistry* registry = [] {
    auto* r = new ComponentRegistry();
    r->add<Actor>("Actor");
    return r;
  }();
  return *registry;
}

struct Case {
  const char* what;
  /// What A does to B (and to the runtime) in its frame moment of the second frame.
  std::function<void(Runtime&, Actor& b)> act;
  /// The frame moments of the second and third frames.
  std::vector<std::string> second, third;
  size_t errors = 0;
};

TEST(MomentLoop, ChangesMadeByAMomentReachTheComponentsAfterItInTheSameLoop) {
  const std::vector<Case> cases = {
      {"nothing", [](Runtime&, Actor&) {}, {"A", "B", "C"}, {"A", "B", "C"}},
      {"disables B", [](Runtime&, Actor& b) { b.setEnabled(false); }, {"A", "C"}, {"A", "C"}},
      {"destroys B's object",
       [](Runtime& rt, Actor& b) { rt.destroy(b.gameObject()); },
       {"A", "C"},
       {"A", "C"}},
      {"deactivates B's object",
       [](Runtime&, Actor& b) { b.gameObject().setActive(false); },
       {"A", "C"},
       {"A", "C"}},
      {"disables B and enables it again",
       [](Runtime&, Actor& b) {
         b.setEnabled(false);
         b.setEnabled(true);
       },
       {"A", "B", "C"},
       {"A", "B", "C"}},
      {"adds D: it runs from the next frame on",
       [](Runtime& rt, Actor&) { rt.createObject("D").addComponent<Actor>()->label = "D"; },
       {"A", "B", "C"},
       {"A", "B", "C", "D"}},
      {"throws: one error line, and the loop goes on after A",
       [](Runtime&, Actor&) { throw std::runtime_error("broken on purpose"); },
       {"A", "B", "C"},
       {"A", "B", "C"},
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> journal;
    Actor::journal = &journal;
    Runtime rt(actorRegistry(), RuntimeConfig{TW_FIXTURES_DIR "/assets"}, makeMemoryPreferences());
    rt.log().keepInMemory();
    std::vector<Actor*> actors;
    for (const char* label : {"A", "B", "C"}) {
      actors.push_back(rt.createObject(label).addComponent<Actor>());
      actors.back()->label = label;
    }
    rt.tick(0.02);  // they start and run once
    actors[0]->act = [&rt, &c, b = actors[1]] { c.act(rt, *b); };
    journal.clear();
    rt.tick(0.02);
    EXPECT_EQ(journal, c.second);
    journal.clear();
    rt.tick(0.02);
    EXPECT_EQ(journal, c.third);

    std::vector<LogEntry> errors;
    for (const LogEntry& e : rt.log().entries())
      if (e.level == LogLevel::Error) errors.push_back(e);
    ASSERT_EQ(errors.size(), c.errors);
    if (c.errors) {
      EXPECT_EQ(errors[0], (LogEntry{2, LogLevel::Error, "Actor on A: broken on purpose"}));
    }
    Actor::journal = nullptr;
  }
}

}  // namespace
}  // namespace tw::test
