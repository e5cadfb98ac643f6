#pragma once
// The runtime: owns time, the services the game reaches (input, preferences, log, wall clock, physics,
// host) and three parts it forwards to: the object store (objects, their life and lookups), the
// scheduler (delayed calls, timed sequences) and the scene manager (scene loads, templates).
//
// One `tick(realSeconds)` runs a frame in this order:
//   1. sample input
//   2. start moments of components enabled since the last frame
//   3. physics: for each whole fixed step of accumulated game time: step moments, world step, pose
//      write-back, contact and trigger dispatch (begin, persist, end)
//   4. frame moments
//   5. delayed calls and timed sequences that are due
//   6. after-frame moments
//   7. visibility to cameras
//   8. present (the front-end draws)
//   9. end-of-frame sequences
//  10. pending destruction is freed
//  11. a requested scene load is performed
// Within each moment the order is creation order.
//
// Game code includes game.h, never this header.

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/component_type.h"
#include "platform/core/game.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/object_store.h"
#include "platform/core/random.h"
#include "platform/core/scheduler.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/input/input_queue.h"
#include "platform/scene/project_settings.h"
#include "platform/scene/scene_manager.h"
#include "platform/services/app_services.h"
#include "platform/services/front_end.h"
#include "platform/services/preferences.h"
#include "platform/services/wall_clock.h"

namespace tw {

class AssetStore;
class Physics2D;
class UiSystem;
class VisibilitySystem;

/// Where a runtime system runs in the frame (see the frame order above).
enum class SystemPhase {
  /// After the after-frame moments: systems that settle what the frame decided (animation frames).
  AfterFrame,
  /// Phase 7: what cameras see.
  Visibility,
};

struct RuntimeConfig {
  /// Folder holding project.json, scenes/ and resources/.
  std::string assetsDir = "assets";
};

/// The runtime with its wiring: what the front-ends and the tests install and drive. Game code sees
/// only its face (GameRuntime, game.h).
class Runtime final : public GameRuntime {
 public:
  Runtime(const ComponentRegistry& registry, RuntimeConfig config, std::unique_ptr<Preferences> preferences);
  ~Runtime();

  /// The runtime behind a game's face (there is no other kind).
  static Runtime& of(GameRuntime& game) { return static_cast<Runtime&>(game); }
  static const Runtime& of(const GameRuntime& game) { return static_cast<const Runtime&>(game); }

  // The frame.
  /// Runs one frame of `realSeconds` real time.
  void tick(double realSeconds);
  /// Adds a runtime system to a phase of every frame; systems of a phase run in the order added.
  void addSystem(SystemPhase phase, std::function<void(Runtime&)> system);
  /// Starts the fixed-step clock afresh, no part of a step carried over: a replay that plays a part of
  /// a run (one scene's input script) plays it as a run of its own began.
  void restartStepClock() { physicsAccumulator_ = 0.0; }

  // Services.
  const ComponentRegistry& registry() const { return registry_; }
  ProjectSettings& mutableSettings() { return settings_; }
  AssetStore& assets() { return *assets_; }
  /// Installs the physics system of the scene (installSystems does).
  void setPhysics(std::unique_ptr<Physics2D> physics);
  /// Installs the user interface's selection and click routing (installSystems does).
  void setUi(std::unique_ptr<UiSystem> ui);
  /// The index of renderers that tells which ones cameras see.
  VisibilitySystem* visibility() const { return visibility_.get(); }
  void setVisibility(std::unique_ptr<VisibilitySystem> visibility);

  // The front-end (see front_end.h).
  /// Sets the front-end; null restores the do-nothing one. The runtime does not own it: it must
  /// outlive the runtime or be replaced first.
  void setFrontEnd(FrontEnd* frontEnd);
  /// Sets a front-end the runtime owns (tests and tools).
  void setFrontEnd(std::unique_ptr<FrontEnd> frontEnd);
  FrontEnd& frontEnd() const { return *frontEnd_; }
  /// Posts an outside event; it is handled at the start of the next frame (see input_queue.h).
  void post(InputEvent event) { inputQueue_.post(std::move(event)); }
  InputQueue& inputQueue() { return inputQueue_; }
  /// Delivers a host callback now through the guarded call path. Returns false (and logs an error)
  /// when nobody can take it.
  bool deliverHostCallback(const std::string& operation, const std::string& argument);

  // Objects (kept by the object store; see object_store.h).
  ObjectStore& objects() { return objects_; }
  const ObjectStore& objects() const { return objects_; }
  /// Every created component of exactly type T, in creation order (destroyed ones may linger until the
  /// end of the frame: check alive()). Cheaper than walking the tree for per-frame systems.
  template <class T>
  const std::vector<Component*>& componentsOfType() const {
    return objects_.componentsOfType(registry_.find(typeid(T)));
  }
  /// Calls `visit(GameObject&)` for every live object in tree order (see ObjectStore::forEachObject).
  template <class Fn>
  void forEachObject(Fn&& visit) const {
    objects_.forEachObject(std::forward<Fn>(visit));
  }

  // Scenes (see scene_manager.h).
  SceneManager& scenes() { return scenes_; }
  /// Loads at once; throws SceneError on bad data. For start-up and tests.
  void loadSceneNow(const std::string& name) { scenes_.loadSceneNow(name); }
  /// Builds the scene aside and throws it away; throws SceneError when it would not load.
  void checkScene(const std::string& name) { scenes_.checkScene(name); }

  /// This runtime's run-long instance of a component type (see singleton.h). Each runtime keeps its
  /// own, so two runtimes in one process (tools, tests) never take each other's slot.
  Ref<Component>& singletonSlot(const ComponentType& type) { return singletons_[&type]; }

  /// Runs `fn` on `component`, logging instead of propagating what it throws. False when it threw.
  template <class Fn>
  bool guarded(Component& component, Fn&& fn) {
    return runGuarded(log_, component, std::forward<Fn>(fn));
  }

  /// Tells the components of `object` that no camera sees it any more, through the same guard.
  void dispatchBecameInvisible(GameObject& object);

 private:
  friend class GameRuntime;  // the face forwards to the parts below

  // Frame phases.
  void runPhysics();

  template <class Fn>
  void dispatchTo(GameObject& receiver, uint32_t moment, Fn&& fn);

  const ComponentRegistry& registry_;
  RuntimeConfig config_;
  double physicsAccumulator_ = 0.0;
  std::unique_ptr<AssetStore> assets_;
  std::unique_ptr<Physics2D> ownedPhysics_;  // the face's physics_ and ui_ point into these
  std::unique_ptr<UiSystem> ownedUi_;
  std::unique_ptr<VisibilitySystem> visibility_;
  FrontEnd* frontEnd_;
  std::unique_ptr<FrontEnd> ownedFrontEnd_;
  InputQueue inputQueue_;
  Ref<GameObject> hostReceiver_;
  std::vector<std::function<void(Runtime&)>> afterFrameSystems_, visibilitySystems_;
  Scheduler scheduler_{*this};
  ObjectStore objects_{*this, log_, scheduler_};
  SceneManager scenes_;
  std::unordered_map<const ComponentType*, Ref<Component>> singletons_;
};

}  // namespace tw
