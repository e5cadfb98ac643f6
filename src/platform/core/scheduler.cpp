/*
 * Keeps three kinds of pending work in plain vectors, each entry stamped with a clock value or
 * frame, and walks them when the frame asks. Work run from a walk can call back into the
 * scheduler, so removal is mostly done in two steps: an entry's owner is set to null first, and
 * the entry is erased once no loop stands on the vector. For sequences, `runningSequences_` marks
 * that time: new ones then gather in `newSequences_` and join after the loop. Each resume is
 * followed by `scheduleSequence`, which turns the wait just recorded into a due time.
 */
#include "platform/core/scheduler.h"

#include <algorithm>

#include "platform/core/runtime.h"

namespace tw {
namespace {

// Float sums of fixed steps drift; a due time this close counts as reached.
constexpr double kTimeSlack = 1e-7;

}  // namespace

void Scheduler::destroyLater(GameObject& object, float delay) {
  delayedDestroys_.push_back({Ref<GameObject>(&object), rt_.time().gameTime + delay});
}

void Scheduler::dropEnded() {
  if (!runningSequences_) std::erase_if(sequences_, [](const RunningSequence& r) { return !r.owner; });
}

void Scheduler::endAllSequences() {
  sequences_.clear();
  newSequences_.clear();
}

// Due objects are copied out before any is destroyed, so `delayedDestroys_` is not being walked
// while destruction runs. With the slack, an entry due at 2.0 already goes at game time
// 1.99999995.
void Scheduler::runDelayedCalls() {
  if (!delayedDestroys_.empty()) {
    std::vector<DelayedDestroy> due;
    std::erase_if(delayedDestroys_, [&](DelayedDestroy& d) {
      if (!d.object) return true;
      if (d.due > rt_.time().gameTime + kTimeSlack) return false;
      due.push_back(d);
      return true;
    });
    // The reference is read again because an earlier destruction in this batch may have ended this
    // object too.
    for (auto& d : due)
      if (GameObject* o = d.object.get()) rt_.destroy(*o);
  }
  if (delayedCalls_.empty()) return;
  // Calls made by a due call are appended and wait for their own time.
  const size_t count = delayedCalls_.size();
  for (size_t i = 0; i < count; ++i) {
    DelayedCall& call = delayedCalls_[i];
    Component* c = call.component.get();
    if (!c || call.due > rt_.time().gameTime + kTimeSlack) continue;
    // Cleared before the call, so an entry runs at most once; one whose component is inactive when
    // due is dropped, not postponed.
    call.component = nullptr;
    if (!c->isActiveAndEnabled()) continue;
    // Copied because the called operation may itself invoke, and a growing `delayedCalls_` would
    // leave `call` dangling.
    const std::string operation = call.operation;
    rt_.callGuarded(*c, operation);
  }
  std::erase_if(delayedCalls_, [](const DelayedCall& call) { return !call.component; });
}

// Must follow a resume, when the promise holds the new wait: 2 seconds asked at game time 10
// become due at 12.
void Scheduler::scheduleSequence(RunningSequence& running) {
  SequenceWait& wait = running.sequence.wait();
  switch (wait.kind) {
    case SequenceWait::Kind::GameSeconds:
      running.due = rt_.time().gameTime + wait.seconds;
      break;
    case SequenceWait::Kind::RealSeconds:
      running.due = rt_.time().realTime + wait.seconds;
      break;
    default:
      running.due = 0.0;
      break;
  }
  running.readyFrame = rt_.time().frame + 1;
}

void Scheduler::runSequences(bool endOfFrame) {
  if (sequences_.empty()) return;
  runningSequences_ = true;
  for (RunningSequence& running : sequences_) {
    Component* owner = running.owner.get();
    // A sequence ends with its object: destroyed or deactivated.
    if (!owner || !owner->gameObject().activeInHierarchy() || running.sequence.done()) {
      running.owner = nullptr;
      continue;
    }
    const SequenceWait& wait = running.sequence.wait();
    bool due = false;
    switch (wait.kind) {
      case SequenceWait::Kind::EndOfFrame:
        due = endOfFrame;
        break;
      case SequenceWait::Kind::GameSeconds:
        due = !endOfFrame && rt_.time().gameTime + kTimeSlack >= running.due;
        break;
      case SequenceWait::Kind::RealSeconds:
        due = !endOfFrame && rt_.time().realTime + kTimeSlack >= running.due;
        break;
      case SequenceWait::Kind::NextFrame:
      case SequenceWait::Kind::None:
        due = !endOfFrame && rt_.time().frame >= running.readyFrame;
        break;
      case SequenceWait::Kind::Condition:
        due = !endOfFrame && wait.condition && wait.condition();
        break;
    }
    if (!due) continue;
    // A throw ends this sequence alone; the loop goes on with the next.
    if (!rt_.guarded(*owner, [&running] { running.sequence.resume(); })) {
      running.owner = nullptr;
      continue;
    }
    if (running.sequence.done())
      running.owner = nullptr;
    else
      scheduleSequence(running);
  }
  runningSequences_ = false;
  std::erase_if(sequences_, [](const RunningSequence& r) { return !r.owner; });
  // Entries stopped while they waited here arrive with a null owner and are dropped by the next
  // run.
  for (auto& r : newSequences_) sequences_.push_back(std::move(r));
  newSequences_.clear();
}

void Scheduler::startSequence(Component& owner, Sequence sequence) {
  if (!sequence.valid()) return;
  RunningSequence running{Ref<Component>(&owner), std::move(sequence)};
  // The coroutine is created suspended, so this first resume starts its body. One that throws or
  // finishes here is never stored.
  if (!rt_.guarded(owner, [&running] { running.sequence.resume(); })) return;
  if (running.sequence.done()) return;
  scheduleSequence(running);
  // A sequence that waits for the end of the frame it started in resumes in this frame's end phase.
  if (runningSequences_)
    newSequences_.push_back(std::move(running));
  else
    sequences_.push_back(std::move(running));
}

// A sequence may stop its own component's sequences while its body is executing. Destroying a
// coroutine that is not suspended is undefined, so during a run only the owner is cleared and
// `runSequences` erases later.
void Scheduler::stopSequences(Component& owner) {
  for (auto* list : {&sequences_, &newSequences_})
    for (RunningSequence& r : *list)
      if (r.owner.get() == &owner) r.owner = nullptr;
  if (!runningSequences_) std::erase_if(sequences_, [](const RunningSequence& r) { return !r.owner; });
}

// The name is checked now, so a wrong one fails at the caller rather than when due. A negative
// delay counts as 0.
void Scheduler::invoke(Component& component, const std::string& operation, float delay) {
  if (!component.type().operation(operation))
    throw OperationError("no operation \"" + operation + "\" on " + component.type().name);
  delayedCalls_.push_back(
      {Ref<Component>(&component), operation, rt_.time().gameTime + std::max(0.0f, delay)});
}

// Only marks entries, since a due call may cancel others while `runDelayedCalls` is indexing the
// list; those later in the same pass are then skipped.
void Scheduler::cancelInvoke(Component& component, const std::string& operation) {
  for (DelayedCall& call : delayedCalls_)
    if (call.component.get() == &component && (operation.empty() || call.operation == operation))
      call.component = nullptr;
}

}  // namespace tw
