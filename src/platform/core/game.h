#pragma once
// What game code may use of the runtime: time, input, log, preferences, the wall clock, objects (find,
// instantiate, destroy), scene loads, the seeded random source, the host, delayed calls and operations
// by name. Every game component includes this header; the wiring of the runtime (installing systems,
// the input queue, the object store, the scene manager, contact dispatch) is in runtime.h, which only
// the runtime itself, app/ and the tests include.
//
// @warning Objects and components are never deleted by hand: call `destroy`.

#include <memory>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/component_type.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/random.h"
#include "platform/core/scene_parts.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/scene/project_settings.h"
#include "platform/services/app_services.h"
#include "platform/services/preferences.h"
#include "platform/services/wall_clock.h"

namespace tw {

class HostBridge;
class Physics2D;
class UiSystem;

/// The runtime as the game sees it. There is one per run; `Component::runtime()` reaches it.
class GameRuntime {
 public:
  GameRuntime(const GameRuntime&) = delete;
  GameRuntime& operator=(const GameRuntime&) = delete;

  // Time.
  const Time& time() const { return time_; }
  float timeScale() const { return time_.timeScale; }
  /// Negative values are treated as 0; while it is 0 no physics step runs.
  void setTimeScale(float scale) { time_.timeScale = scale < 0.0f ? 0.0f : scale; }
  /// Local dates and seconds since 1970, advancing with real time.
  WallClock& wallClock() { return wallClock_; }

  // Services.
  const ProjectSettings& settings() const { return settings_; }
  Preferences& preferences() { return *preferences_; }
  Log& log() { return log_; }
  Input& input() { return input_; }
  /// Identifier, platform kind, links and quitting.
  AppServices& app() { return app_; }
  const AppServices& app() const { return app_; }
  /// The run's seeded random source.
  Random& random() { return random_; }
  /// The physics of the scene (queries, layers), or null when none is installed.
  Physics2D* physics() const { return physics_; }
  /// The user interface's selection and click routing, or null when none is installed.
  UiSystem* ui() const { return ui_; }
  /// The hosting app, or null.
  HostBridge* host() const;
  /// The object whose components answer the host's callbacks (the bridge registers itself).
  void setHostReceiver(GameObject* receiver);

  // Objects.
  /// A new empty active object at the root (or under `parent`).
  GameObject& createObject(const std::string& name, GameObject* parent = nullptr);
  /// A deep copy of `source` (a template or a live object); references inside the copy point into it.
  /// The copy's components see their creation moments at once when it is active.
  GameObject& instantiate(const GameObject& source, GameObject* parent = nullptr);
  /// A copy of the loadable object assets/resources/NAME.json; throws SceneError when it is missing.
  GameObject& instantiateResource(const std::string& name, GameObject* parent = nullptr);
  /// Destroys the object, its children and components now (they leave lookups and moments at once).
  void destroy(GameObject& object);
  /// Destroys after `delay` game seconds.
  void destroy(GameObject& object, float delay);
  void destroyComponent(Component& component);
  /// Marks the root of the object's tree to survive scene loads.
  void keepAcrossScenes(GameObject& object);

  // Lookups (destroyed objects never appear).
  /// First active object of that name, in tree order.
  GameObject* find(const std::string& name) const;
  /// First active object whose tag is exactly `tag`.
  GameObject* findWithTag(const std::string& tag) const;
  std::vector<GameObject*> findAllWithTag(const std::string& tag) const;
  /// An object by path of names from its root ("Canvas/Dash Panel/Text"), active or not.
  GameObject* findByPath(const std::string& path) const;
  /// Every root, scene and run-long, in order.
  const std::vector<GameObject*>& roots() const;
  /// First component of type T on an active object, enabled or not (tree order).
  template <class T>
  T* findFirst() const;
  /// Every component of type T on active objects, in tree order.
  template <class T>
  std::vector<T*> findAll() const;

  // Scenes.
  /// Loads the scene at the end of this frame. A scene that is missing or unreadable is refused with
  /// an error line and the running scene stays; a scene with bad data inside stops the run.
  void loadScene(const std::string& name);
  const std::string& activeScene() const;
  bool sceneLoadPending() const;

  // Delayed calls, sequences and operations by name (components use their own helpers).
  void invoke(Component& component, const std::string& operation, float delay);
  void cancelInvoke(Component& component, const std::string& operation);
  void startSequence(Component& owner, Sequence sequence);
  void stopSequences(Component& owner);
  /// Calls a registered operation by name; throws OperationError when unknown.
  void callOperation(Component& component, const std::string& operation,
                     const std::vector<std::string>& args = {});
  // Whatever game code throws from these becomes one error line naming the component type and object
  // path ("PlayerMovement on Neko: ..."), and the run goes on.
  /// Calls `operation` on the first live component of `target` that has it. Arguments past the
  /// operation's arity are ignored. False when no component has it (nothing is logged then).
  bool call(GameObject& target, const std::string& operation, const std::vector<std::string>& args = {});
  /// Calls a registered operation by name on `component`; false when it is unknown or threw.
  bool callGuarded(Component& component, const std::string& operation,
                   const std::vector<std::string>& args = {});

  /// The rule of the run-long components (see singleton.h): true when `self` took its type's slot in
  /// this runtime, false when another holds it.
  bool claimRunLongSlot(Component& self);

 protected:
  explicit GameRuntime(std::unique_ptr<Preferences> preferences);
  ~GameRuntime();

  template <class T, class Fn>
  static void visitActive(GameObject& object, Fn& visit);
  /// The first T in `object`'s active subtree, in tree order; the walk ends there.
  template <class T>
  static T* firstActive(GameObject& object);

  ProjectSettings settings_;
  std::unique_ptr<Preferences> preferences_;
  Log log_;
  Input input_;
  Random random_;
  AppServices app_{log_};
  WallClock wallClock_;
  Time time_;
  Physics2D* physics_ = nullptr;  // owned by the Runtime
  UiSystem* ui_ = nullptr;        // owned by the Runtime

 private:
  friend class Runtime;  // the only kind of runtime there is
};

// Tree order; an object inactive in the hierarchy has no active child, so its subtree is skipped.
template <class T, class Fn>
void GameRuntime::visitActive(GameObject& object, Fn& visit) {
  if (!object.activeInHierarchy()) return;
  visit(object);
  for (GameObject* child : object.children()) visitActive<T>(*child, visit);
}

template <class T>
T* GameRuntime::firstActive(GameObject& object) {
  if (!object.activeInHierarchy()) return nullptr;
  if (T* found = object.getComponent<T>()) return found;
  for (GameObject* child : object.children())
    if (T* found = firstActive<T>(*child)) return found;
  return nullptr;
}

template <class T>
T* GameRuntime::findFirst() const {
  for (GameObject* root : roots())
    if (T* found = firstActive<T>(*root)) return found;
  return nullptr;
}

template <class T>
std::vector<T*> GameRuntime::findAll() const {
  std::vector<T*> out;
  auto visit = [&](GameObject& o) {
    for (T* c : o.getComponents<T>()) out.push_back(c);
  };
  for (GameObject* root : roots()) visitActive<T>(*root, visit);
  return out;
}

}  // namespace tw
