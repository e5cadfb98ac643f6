#pragma once
// Every live scene object and component, their life (creation, enabling, activation, destruction) and
// the lists the frame's moments run from. Objects reach it through their runtime; game code goes
// through the Runtime, which forwards its object calls and lookups here.
//
// Destruction takes effect at once (the object leaves lookups and moments); the memory is freed at
// `freeDestroyed`, at the end of the frame, so code running in the same moment may still read it.

#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/log.h"
#include "platform/core/object.h"

namespace tw {

class Runtime;
class Scheduler;

class ObjectStore {
 public:
  /// Objects are made for `runtime`; `log` takes what moments throw; sequences of `scheduler` that
  /// ended with their owner are dropped before the owner's memory goes.
  ObjectStore(Runtime& runtime, Log& log, Scheduler& scheduler);
  ObjectStore(const ObjectStore&) = delete;
  ObjectStore& operator=(const ObjectStore&) = delete;

  // Objects.
  /// A new empty active object at the root (or under `parent`).
  GameObject& createObject(const std::string& name, GameObject* parent = nullptr);
  /// Destroys the object, its children and components now.
  void destroy(GameObject& object);
  void destroyComponent(Component& component);
  /// Marks the root of the object's tree to survive scene loads.
  void keepAcrossScenes(GameObject& object);
  /// Destroys the roots from index `first` on that `pick` chooses, in one pass over the list: destroying
  /// them one by one would search the list for each and take quadratic time on a large scene.
  void destroyRoots(size_t first, bool (*pick)(const GameObject&));
  /// Frees what was destroyed and drops it from the moment lists.
  void freeDestroyed();

  // Lookups (destroyed objects never appear).
  GameObject* find(const std::string& name) const;
  GameObject* findWithTag(const std::string& tag) const;
  std::vector<GameObject*> findAllWithTag(const std::string& tag) const;
  GameObject* findByPath(const std::string& path) const;
  /// Every created component of exactly `type`, in creation order (destroyed ones may linger until
  /// freeDestroyed: check alive()).
  const std::vector<Component*>& componentsOfType(const ComponentType* type) const;
  const std::vector<GameObject*>& roots() const { return roots_; }
  /// Calls `visit(GameObject&)` for every live object in tree order. A template, not std::function:
  /// systems walk the scene every frame and a capturing lambda must not cost an allocation.
  template <class Fn>
  void forEachObject(Fn&& visit) const {
    for (GameObject* root : roots_) visitTree(*root, visit);
  }

  /// Changes whenever a component may have started or stopped answering moments (created, enabled,
  /// disabled, destroyed): what a system caches of which objects answer what holds while it stays.
  uint64_t runnableEpoch() const { return runnableEpoch_; }

  /// Fails `component` for a part it requires (see scene_parts.h): disables it, and logs the line
  /// unless this part was reported since the last scene load.
  void failForMissingPart(Component& component, const std::string& what);
  /// A scene load starts: missing parts are reported afresh.
  void forgetReportedParts() { reportedParts_.clear(); }

  // Moments of the frame, in creation order, each through the guard.
  /// Start moments of components enabled since the last call.
  void runStarts();
  void runSteps();
  void runFrames();
  void runAfterFrames();

 private:
  friend class GameObject;   // tree changes, added components, activation
  friend class Component;    // enabling
  friend class SceneLoader;  // builds whole trees before their components come to life

  /// A component in a runnable list, marked when a moment of the loop running over the list enabled,
  /// disabled or destroyed it: only a marked one is checked again before it runs.
  class RunSlot {
   public:
    explicit RunSlot(Component* c) : bits_(reinterpret_cast<std::uintptr_t>(c)) {}
    Component* component() const { return reinterpret_cast<Component*>(bits_ & ~kMarked); }
    bool marked() const { return (bits_ & kMarked) != 0; }
    void mark() { bits_ |= kMarked; }

   private:
    static constexpr std::uintptr_t kMarked = 1;  // components are aligned: the low bit is free
    std::uintptr_t bits_;
  };
  // Per moment: every created component that answers it, and the exact list of those that run now
  // (started, enabled, on an active object), both in creation order. The runnable lists are rebuilt
  // only when something started, enabled, disabled or died, so a frame's loop reads nothing but them.
  struct MomentList {
    std::vector<Component*> all;
    std::vector<RunSlot> runnable;
  };

  /// A component may have started or stopped running; during a moment loop its slot there is marked.
  void runnableChanged(const Component& component);
  void rebuildRunnable();
  void markSlot(MomentList& list, const Component& component);
  /// The moment is a template argument: each loop makes a plain virtual call.
  template <void (Component::*Moment)()>
  void runMoment(MomentList& list);

  GameObject& newObject(const std::string& name, GameObject* parent);
  uint64_t takeObjectId() { return nextObjectId_++; }
  void attach(GameObject& object, GameObject* parent, int index = -1);
  void detach(GameObject& object);
  void componentAdded(Component& component);
  void bringToLife(GameObject& object);
  void createComponent(Component& component);
  void enableComponent(Component& component);
  void disableComponent(Component& component);
  void activationChanged(GameObject& object, bool wasActive);
  void putToSleep(GameObject& object);
  void killObject(GameObject& object);
  void killComponent(Component& component);
  /// While > 0 the loader assembles objects whose fields are not set yet: they come to life later.
  void beginBuild() { ++building_; }
  void endBuild() { --building_; }

  template <class Fn>
  static void visitTree(GameObject& object, Fn& visit) {
    visit(object);
    for (GameObject* child : object.children_) visitTree(*child, visit);
  }
  /// The first live object in tree order that `pick(GameObject&)` accepts, or null; the walk stops there.
  template <class Pick>
  GameObject* firstObject(Pick&& pick) const {
    for (GameObject* root : roots_)
      if (GameObject* found = firstInTree(*root, pick)) return found;
    return nullptr;
  }
  template <class Pick>
  static GameObject* firstInTree(GameObject& object, Pick& pick) {
    if (pick(object)) return &object;
    for (GameObject* child : object.children_)
      if (GameObject* found = firstInTree(*child, pick)) return found;
    return nullptr;
  }

  Runtime& runtime_;
  Log& log_;
  Scheduler& scheduler_;
  MomentList steps_, frames_, afterFrames_;
  MomentList* running_ = nullptr;  // the list a moment loop is running over
  uint64_t runnableEpoch_ = 1;     // bumped whenever a component may have started or stopped running
  uint64_t builtEpoch_ = 0;        // the epoch the runnable lists were built at
  uint64_t nextObjectId_ = 1;
  uint64_t nextCreation_ = 1;
  int building_ = 0;
  bool listsDirty_ = false;  // something died since the last freeDestroyed
  // Every live scene object, in no order: each knows its place (storeSlot_), and a destroyed one's
  // place goes to the last.
  std::vector<std::unique_ptr<GameObject>> objects_;
  std::vector<std::unique_ptr<GameObject>> graveyard_;  // destroyed, freed at the end of the frame
  std::vector<GameObject*> componentsToFree_;
  std::vector<GameObject*> roots_;
  std::vector<Component*> pendingStart_;
  std::vector<Component*> starting_;  // runStarts' own: the pending list of the frame it runs
  std::unordered_set<std::string> reportedParts_;
  std::unordered_map<const ComponentType*, std::vector<Component*>> byType_;
};

/// The guard's error line for what a moment or operation of `component` threw. A missing scene part
/// (see scene_parts.h) also disables the component, and is reported once per scene load.
void logThrown(Log& log, Component& component, const std::exception& error);

/// Runs `fn` on `component`, logging instead of propagating what it throws: one error line naming the
/// component type and object path ("PlayerMovement on Neko: ..."). False when it threw.
template <class Fn>
bool runGuarded(Log& log, Component& component, Fn&& fn) {
  try {
    fn();
    return true;
  } catch (const std::exception& e) {
    logThrown(log, component, e);
    return false;
  }
}

}  // namespace tw
