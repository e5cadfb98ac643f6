#pragma once
// Scene objects: name, tag, layer, activation, a place in the tree, a transform and components.
//
// Objects are created and destroyed only through the `Runtime`, which owns them. Destruction takes effect
// at once (the object leaves every lookup and its components answer no more moments); the memory is
// freed at the end of the frame, so code running in the same moment may still read it.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "platform/core/life.h"
#include "platform/core/math.h"

namespace tw {

class Component;
class ComponentType;
class GameObject;
class ObjectStore;
class GameRuntime;

/// A 2D affine pose: what a transform is in world space.
struct Pose {
  Vec2 position;
  float rotationDeg = 0.0f;
  Vec2 scale{1.0f, 1.0f};
  float z = 0.0f;

  Vec2 apply(Vec2 local) const;
  Vec2 applyInverse(Vec2 world) const;
};

/// Hears when the transform of an object it listens to, or of one of that object's ancestors, is written.
class MoveListener {
 public:
  virtual void objectMoved(GameObject& object) = 0;

 protected:
  ~MoveListener() = default;
};

class GameObject : public Living {
 public:
  GameObject(GameRuntime& runtime, std::string name, uint64_t id);
  ~GameObject() override;

  GameRuntime& runtime() const { return *runtime_; }
  /// Creation order; stable for the object's life, never reused.
  uint64_t id() const { return id_; }

  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }

  const std::string& tag() const { return tag_; }
  void setTag(std::string tag) { tag_ = std::move(tag); }
  /// Tag equality.
  bool tagIs(std::string_view tag) const { return tag_ == tag; }
  /// Case-sensitive substring test: "Enemy" is contained in "Enemy/Rolling".
  bool tagContains(std::string_view part) const { return tag_.find(part) != std::string::npos; }

  /// Layer number, 0 to 31.
  int layer() const { return layer_; }
  void setLayer(int layer);

  bool activeSelf() const { return active_; }
  /// Active itself and every ancestor active.
  bool activeInHierarchy() const { return activeInHierarchy_ && alive(); }
  /// Activates or deactivates; components see enable and disable moments accordingly.
  void setActive(bool active);

  bool destroyed() const { return !alive(); }

  // Tree.
  GameObject* parent() const { return parent_; }
  /// Re-parents, keeping the world pose when `keepWorldPose` (the default), else the local one.
  void setParent(GameObject* parent, bool keepWorldPose = true);
  const std::vector<GameObject*>& children() const { return children_; }
  size_t childCount() const { return children_.size(); }
  GameObject* child(size_t index) const { return index < children_.size() ? children_[index] : nullptr; }
  /// First direct child of that name, active or not.
  GameObject* findChild(std::string_view name) const;
  /// Names from the root down, joined by "/".
  std::string path() const;
  GameObject* root();

  // Transform (local values; world values derived through the parents).
  Vec3 localPosition() const { return localPosition_; }
  void setLocalPosition(Vec3 p);
  float localRotation() const { return localRotation_; }
  void setLocalRotation(float degrees);
  Vec3 localScale() const { return localScale_; }
  void setLocalScale(Vec3 s);
  /// The world pose, computed from the parents when something here or above moved since it was last
  /// read, else the cached one.
  Pose worldPose() const;
  Vec3 position() const;
  void setPosition(Vec3 world);
  float rotation() const { return worldPose().rotationDeg; }
  void setRotation(float worldDegrees);
  /// Asks that the physics system hear of every transform or layer write here or above (it keeps the
  /// bodies of watched objects in line with them).
  void watchTransform(bool on) { watched_ = on; }
  /// One listener besides physics (the visibility index) hears of moves here or above; null for none.
  void setMoveListener(MoveListener* listener) { moveListener_ = listener; }
  MoveListener* moveListener() const { return moveListener_; }

  // Components.
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  template <class T>
  T* getComponent() const;
  template <class T>
  T* getComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> getComponents() const;
  /// Adds a component of a registered type; it sees its creation moment at once when the object is active.
  template <class T>
  T* addComponent() {
    return static_cast<T*>(addComponentByTypeId(typeid(T)));
  }
  /// Adds a component of a registered type by name; throws SceneError for an unknown one.
  Component* addComponentByName(const std::string& typeName);

  /// False when no component ever added here has that moment (kMoment... bits): dispatch can skip the
  /// object. True does not promise an enabled one.
  bool mayAnswer(uint32_t moment) const { return (moments_ & moment) != 0; }

  /// Survives scene loads (applies to the root of this object's tree).
  bool keptAcrossScenes() const { return keep_; }

 private:
  friend class ObjectStore;
  friend class SceneLoader;
  void touchTransform();
  /// The cached world poses here and below are stale.
  void invalidatePose();
  void adoptComponent(std::unique_ptr<Component> component);
  Component* addComponentByTypeId(const std::type_info& type);
  Component* addComponentOfType(const ComponentType& type);
  void refreshActiveInHierarchy();

  static constexpr size_t kNotStored = SIZE_MAX;

  GameRuntime* runtime_;
  size_t storeSlot_ = kNotStored;  // its place among the object store's, when the store owns it
  uint64_t id_;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool active_ = true;
  bool activeInHierarchy_ = true;
  bool keep_ = false;
  GameObject* parent_ = nullptr;
  std::vector<GameObject*> children_;
  Vec3 localPosition_;
  float localRotation_ = 0.0f;
  Vec3 localScale_{1.0f, 1.0f, 1.0f};
  bool watched_ = false;           // physics hears of transform writes here or above
  mutable bool poseStale_ = true;  // world_ must be computed again from the parents
  MoveListener* moveListener_ = nullptr;
  uint32_t moments_ = 0;  // moments of every component ever added
  mutable Pose world_;
  std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace tw
