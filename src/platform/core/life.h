#pragma once
// Safe references between scene objects and components.
//
// A component that holds a reference to another object must not touch freed memory when that object is
// destroyed: every object and component that is referred to owns a small shared life token, and a `Ref`
// answers null once the token says the target is gone. Dereferencing a null `Ref` throws `MissingReference`,
// which the runtime turns into one error line naming the component (a broken scene, not a crash).

#include <memory>
#include <stdexcept>
#include <string>

namespace tw {

/// Shared between a target and every reference to it; `alive` drops to false at destruction.
struct LifeToken {
  bool alive = true;
};

/// Thrown when code dereferences a reference to a missing or destroyed object.
class MissingReference : public std::runtime_error {
 public:
  explicit MissingReference(const std::string& what) : std::runtime_error(what) {}
};

/// Base of everything a `Ref` can point to.
class Living {
 public:
  Living() = default;
  Living(const Living&) = delete;
  Living& operator=(const Living&) = delete;
  virtual ~Living() {
    if (life_) life_->alive = false;
  }

  /// False from the moment the target is destroyed (before its memory is freed at the end of the frame).
  bool alive() const { return alive_; }
  /// The token is made when the first reference is taken: most objects and components of a scene are
  /// never referred to, and need not pay for one.
  const std::shared_ptr<LifeToken>& lifeToken() const {
    if (!life_) life_ = std::make_shared<LifeToken>(LifeToken{alive_});
    return life_;
  }

 protected:
  friend class ObjectStore;
  void markDead() {
    alive_ = false;
    if (life_) life_->alive = false;
  }

 private:
  // The flag itself; the token, once made, follows it. The per-frame checks read this one without a
  // pointer chase.
  bool alive_ = true;
  mutable std::shared_ptr<LifeToken> life_;
};

/// A reference to an object or component that becomes null when its target is destroyed.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) : ptr_(target), life_(target ? target->lifeToken() : nullptr) {}
  template <class U>
  Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.get())) {}

  /// The target, or null when it is missing or destroyed.
  T* get() const { return life_ && life_->alive ? ptr_ : nullptr; }
  explicit operator bool() const { return get() != nullptr; }
  T* operator->() const { return &checked(); }
  T& operator*() const { return checked(); }
  friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
  friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }

 private:
  T& checked() const {
    T* target = get();
    if (!target) throw MissingReference("reference to a missing or destroyed object");
    return *target;
  }

  T* ptr_ = nullptr;
  std::shared_ptr<LifeToken> life_;
};

}  // namespace tw
