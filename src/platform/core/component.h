#pragma once
// The base of every behaviour: a component on a scene object, answering the engine's moments.
//
// Moments, in the order a frame runs them (see Runtime::tick):
///  onCreate       once, when the object is created active (or first becomes active); fields are set
///  onEnable       after onCreate, and whenever the component or its object becomes active again
///  onStart        once, at the start of the first frame after the component was first enabled
///  onStep         every fixed physics step, before the world steps
///  contacts       after each physics step: begin, persist (every step while touching), end; triggers
///  onFrame        every frame
///  onAfterFrame   every frame, after delayed calls and timed sequences
///  onDisable / onDestroy
// A component never runs moments after its object was destroyed. Exceptions thrown by a moment are
// caught by the runtime and logged with the component's type and object path.

#include <string>
#include <vector>

#include "platform/core/contact_phase.h"
#include "platform/core/life.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/sequence.h"

namespace tw {

class Collider;
class ComponentType;
class GameRuntime;

/// A solid contact as one of its two objects sees it.
struct Contact {
  /// The other object and its collider.
  GameObject* other = nullptr;
  Collider* otherCollider = nullptr;
  /// My collider.
  Collider* collider = nullptr;
  /// Normal of the first contact point, from the other object towards mine; (0, 0) on end.
  Vec2 normal;
};

/// A trigger overlap as one of its two objects sees it.
struct TriggerContact {
  GameObject* other = nullptr;
  Collider* otherCollider = nullptr;
  Collider* collider = nullptr;
};

class Component : public Living {
 public:
  Component() = default;
  ~Component() override = default;

  GameObject& gameObject() const { return *object_; }
  GameRuntime& runtime() const { return object_->runtime(); }
  const ComponentType& type() const { return *type_; }

  bool enabled() const { return enabled_; }
  void setEnabled(bool enabled);
  /// Enabled and on an object active in the hierarchy.
  bool isActiveAndEnabled() const { return enabled_ && object_->activeInHierarchy() && alive(); }

  // Moments; the runtime calls only those a type overrides.
  virtual void onCreate() {}
  virtual void onEnable() {}
  virtual void onStart() {}
  virtual void onStep() {}
  virtual void onFrame() {}
  virtual void onAfterFrame() {}
  virtual void onDisable() {}
  virtual void onDestroy() {}
  virtual void onContactBegin(const Contact&) {}
  virtual void onContactPersist(const Contact&) {}
  virtual void onContactEnd(const Contact&) {}
  virtual void onTriggerEnter(const TriggerContact&) {}
  virtual void onTriggerStay(const TriggerContact&) {}
  virtual void onTriggerExit(const TriggerContact&) {}
  virtual void onBecameInvisible() {}

  /// Calls one of this component's registered operations by name after `delay` game seconds.
  void invoke(const std::string& operation, float delay);
  /// Cancels every pending delayed call of this component (or only those of one operation).
  void cancelInvoke(const std::string& operation = "");
  /// Starts a timed sequence owned by this component; it runs at once up to its first wait.
  void startSequence(Sequence sequence);
  /// Ends every timed sequence of this component.
  void stopAllSequences();

  /// Typed helpers on the own object.
  template <class T>
  T* getComponent() const {
    return object_->getComponent<T>();
  }

 private:
  friend class ObjectStore;
  friend class GameObject;
  friend class SceneLoader;
  GameObject* object_ = nullptr;
  const ComponentType* type_ = nullptr;
  bool enabled_ = true;
  bool created_ = false;
  bool started_ = false;
  bool enabledSeen_ = false;  // onEnable has run and onDisable has not
  uint64_t creation_ = 0;     // creation order, from 1 when created: the moment lists are sorted by it
};

}  // namespace tw

#include "platform/core/object_inl.h"
