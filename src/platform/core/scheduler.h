#pragma once
// The runtime's clock-driven work: delayed calls of operations by name, delayed destruction and timed
// sequences. Everything it runs goes through the runtime's guarded call path, so a call or sequence
// that throws is logged with its component and ends alone.
//
// @warning Owned by the Runtime; components reach it through their own helpers (Component::invoke,
// startSequence, ...), never directly.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/life.h"
#include "platform/core/sequence.h"

namespace tw {

class Component;
class GameObject;
class Runtime;

class Scheduler {
 public:
  explicit Scheduler(Runtime& runtime) : rt_(runtime) {}
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  /// Calls `operation` of `component` after `delay` game seconds; throws OperationError for an
  /// operation the component does not have.
  void invoke(Component& component, const std::string& operation, float delay);
  /// Cancels the component's pending calls (of one operation, or all when it is empty).
  void cancelInvoke(Component& component, const std::string& operation);
  /// Destroys `object` once `delay` game seconds have passed.
  void destroyLater(GameObject& object, float delay);
  /// Runs the sequence up to its first wait at once, then resumes it as its waits come due.
  void startSequence(Component& owner, Sequence sequence);
  void stopSequences(Component& owner);

  /// Frame phase 5: destructions and calls that are due.
  void runDelayedCalls();
  /// Frame phases 5 (timed waits) and 9 (`endOfFrame`: end-of-frame waits).
  void runSequences(bool endOfFrame);
  /// Forgets sequences whose owner is gone (their locals may refer to it: before its memory goes).
  void dropEnded();
  /// Ends every sequence at once (the runtime is going).
  void endAllSequences();

 private:
  struct DelayedCall {
    Ref<Component> component;
    std::string operation;
    double due;
  };
  struct DelayedDestroy {
    Ref<GameObject> object;
    double due;
  };
  struct RunningSequence {
    Ref<Component> owner;
    Sequence sequence;
    double due = 0.0;
    uint64_t readyFrame = 0;
  };
  void scheduleSequence(RunningSequence& running);

  Runtime& rt_;
  std::vector<DelayedCall> delayedCalls_;
  std::vector<DelayedDestroy> delayedDestroys_;
  std::vector<RunningSequence> sequences_;
  std::vector<RunningSequence> newSequences_;
  bool runningSequences_ = false;
};

}  // namespace tw
