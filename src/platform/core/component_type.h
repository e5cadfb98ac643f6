#pragma once
// The registry of component types: type name, factory, fields settable by scene data, read-only named
// state for the dump and the debug overlay, and operations callable by name.
//
// Each component class describes itself once:
//
//   void StateManager::describe(tw::TypeBuilder<StateManager>& t) {
//     t.field("lives", &StateManager::lives);           // scene data may set it
//     t.state("livesCurrent", &StateManager::livesCurrent);  // read-only, dumped
//     t.operation("ConfigNewGame", &StateManager::ConfigNewGame);
//   }
//   registry.add<StateManager>("StateManager");
//
// Field types: int32_t, float, bool, std::string, Vec2, Vec3, Color, LayerMask, Ref<GameObject>,
// Ref<AnyComponent>, const Sprite*, const AudioClip*, and std::vector of any of these.

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "platform/core/component.h"
#include "platform/scene/field_codec.h"

namespace tw {

/// Moments a type overrides; the runtime keeps one list per moment so idle types cost nothing. Each
/// phase of a contact or trigger has its own bit: most types answer only a begin, and the steady stream
/// of persist events of resting pairs then reaches nobody.
enum MomentBits : uint32_t {
  kMomentStep = 1u << 0,
  kMomentFrame = 1u << 1,
  kMomentAfterFrame = 1u << 2,
  kMomentContactBegin = 1u << 3,
  kMomentContactPersist = 1u << 4,
  kMomentContactEnd = 1u << 5,
  kMomentTriggerEnter = 1u << 6,
  kMomentTriggerStay = 1u << 7,
  kMomentTriggerExit = 1u << 8,
  kMomentInvisible = 1u << 9,
  kMomentContacts = kMomentContactBegin | kMomentContactPersist | kMomentContactEnd,
  kMomentTriggers = kMomentTriggerEnter | kMomentTriggerStay | kMomentTriggerExit,
};

/// The bit of the contact moment a phase calls.
constexpr uint32_t contactMoment(ContactPhase phase) {
  return phase == ContactPhase::Begin     ? kMomentContactBegin
         : phase == ContactPhase::Persist ? kMomentContactPersist
                                          : kMomentContactEnd;
}

/// The bit of the trigger moment a phase calls.
constexpr uint32_t triggerMoment(ContactPhase phase) {
  return phase == ContactPhase::Begin     ? kMomentTriggerEnter
         : phase == ContactPhase::Persist ? kMomentTriggerStay
                                          : kMomentTriggerExit;
}

/// One field or piece of named state.
struct FieldInfo {
  std::string name;
  /// False for named private state: dumped, never set by scene data.
  bool settable = true;
  std::function<void(Component&, const Json&, LoadContext&)> load;
  /// Writes the value into its argument (null when called).
  std::function<void(const Component&, SaveContext&, Json&)> save;
  /// Sets the field of the first component to the second's value, as saving and loading it would;
  /// false when the value must take that way (see FieldCodec). Empty for fields holding references.
  std::function<bool(Component& to, const Component& from)> copy;
};

/// One operation callable by name with string arguments (buttons, delayed calls, host callbacks).
struct OperationInfo {
  std::string name;
  size_t arity = 0;
  std::function<void(Component&, const std::vector<std::string>&)> call;
};

/// A small number for each C++ class a component look-up asks about (see ComponentType::is).
int newComponentKindSlot();
template <class T>
int componentKindSlot() {
  static const int slot = newComponentKindSlot();
  return slot;
}

class ComponentType {
 public:
  std::string name;
  const std::type_info* typeId = nullptr;
  std::function<std::unique_ptr<Component>()> create;
  std::function<bool(const Component*)> isInstance;
  uint32_t moments = 0;
  std::vector<FieldInfo> fields;
  std::vector<OperationInfo> operations;

  const FieldInfo* field(const std::string& n) const;
  const OperationInfo* operation(const std::string& n) const;

  /// Whether components of this type are a `T` (the class itself or one derived from it), given one
  /// of them. Every component of a type is made by its one factory, so the answer is the same for all:
  /// it is learnt by a dynamic_cast the first time and read from a table after, and look-ups by type
  /// cost a compare instead of a walk through the class hierarchy's names.
  template <class T>
  bool is(const Component& instance) const {
    const size_t slot = static_cast<size_t>(componentKindSlot<T>());
    if (slot < kinds_.size() && kinds_[slot] != kUnknown) [[likely]]
      return kinds_[slot] == kYes;
    return learn(slot, dynamic_cast<const T*>(&instance) != nullptr);
  }

 private:
  enum : int8_t { kUnknown = 0, kYes = 1, kNo = 2 };
  bool learn(size_t slot, bool isA) const;
  mutable std::vector<int8_t> kinds_;  // by kind slot: kUnknown, kYes or kNo
};

/// Thrown for an operation called by an unknown name or with unusable arguments.
class OperationError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

template <class C>
class TypeBuilder {
 public:
  explicit TypeBuilder(ComponentType& type) : type_(type) {}

  /// A public field that scene data may set.
  template <class F, class Owner>
  TypeBuilder& field(const char* name, F Owner::*member) {
    return add<F, Owner>(name, member, true);
  }
  /// Named private state: read-only, appears in the dump.
  template <class F, class Owner>
  TypeBuilder& state(const char* name, F Owner::*member) {
    return add<F, Owner>(name, member, false);
  }
  /// Named state computed by a getter.
  template <class F, class Owner>
  TypeBuilder& state(const char* name, F (Owner::*getter)() const) {
    FieldInfo info;
    info.name = name;
    info.settable = false;
    info.save = [getter](const Component& c, SaveContext& ctx, Json& out) {
      FieldCodec<std::decay_t<F>>::save((static_cast<const C&>(c).*getter)(), ctx, out);
    };
    type_.fields.push_back(std::move(info));
    return *this;
  }
  template <class Owner>
  TypeBuilder& operation(const char* name, void (Owner::*fn)()) {
    type_.operations.push_back(
        {name, 0, [fn](Component& c, const std::vector<std::string>&) { (static_cast<C&>(c).*fn)(); }});
    return *this;
  }
  template <class A, class Owner>
  TypeBuilder& operation(const char* name, void (Owner::*fn)(A)) {
    type_.operations.push_back(
        {name, 1, [fn, op = std::string(name)](Component& c, const std::vector<std::string>& args) {
           (static_cast<C&>(c).*fn)(parseArgument<std::decay_t<A>>(op, args.at(0)));
         }});
    return *this;
  }
  template <class A, class B, class Owner>
  TypeBuilder& operation(const char* name, void (Owner::*fn)(A, B)) {
    type_.operations.push_back(
        {name, 2, [fn, op = std::string(name)](Component& c, const std::vector<std::string>& args) {
           (static_cast<C&>(c).*fn)(parseArgument<std::decay_t<A>>(op, args.at(0)),
                                    parseArgument<std::decay_t<B>>(op, args.at(1)));
         }});
    return *this;
  }

 private:
  template <class F, class Owner>
  TypeBuilder& add(const char* name, F Owner::*member, bool settable) {
    static_assert(std::is_base_of_v<Owner, C>, "the member must belong to the component or a base of it");
    FieldInfo info;
    info.name = name;
    info.settable = settable;
    info.load = [member](Component& c, const Json& j, LoadContext& ctx) {
      FieldCodec<F>::load(static_cast<C&>(c).*member, j, ctx);
    };
    info.save = [member](const Component& c, SaveContext& ctx, Json& out) {
      FieldCodec<F>::save(static_cast<const C&>(c).*member, ctx, out);
    };
    if constexpr (requires(F & to, const F& from) { FieldCodec<F>::copy(to, from); })
      info.copy = [member](Component& to, const Component& from) {
        return FieldCodec<F>::copy(static_cast<C&>(to).*member, static_cast<const C&>(from).*member);
      };
    type_.fields.push_back(std::move(info));
    return *this;
  }

  template <class A>
  static A parseArgument(const std::string& op, const std::string& text) {
    try {
      if constexpr (std::is_same_v<A, std::string>) {
        return text;
      } else if constexpr (std::is_same_v<A, bool>) {
        return text == "true" || text == "1";
      } else if constexpr (std::is_integral_v<A>) {
        size_t used = 0;
        long v = std::stol(text, &used);
        if (used != text.size()) throw std::invalid_argument(text);
        return static_cast<A>(v);
      } else {
        size_t used = 0;
        float v = std::stof(text, &used);
        if (used != text.size()) throw std::invalid_argument(text);
        return static_cast<A>(v);
      }
    } catch (const std::logic_error&) {
      throw OperationError("operation " + op + ": bad argument \"" + text + "\"");
    }
  }

  ComponentType& type_;
};

template <class C, class Base = Component>
constexpr uint32_t overriddenMoments() {
  uint32_t bits = 0;
  if (!std::is_same_v<decltype(&C::onStep), void (Component::*)()>) bits |= kMomentStep;
  if (!std::is_same_v<decltype(&C::onFrame), void (Component::*)()>) bits |= kMomentFrame;
  if (!std::is_same_v<decltype(&C::onAfterFrame), void (Component::*)()>) bits |= kMomentAfterFrame;
  using ContactFn = void (Component::*)(const Contact&);
  if (!std::is_same_v<decltype(&C::onContactBegin), ContactFn>) bits |= kMomentContactBegin;
  if (!std::is_same_v<decltype(&C::onContactPersist), ContactFn>) bits |= kMomentContactPersist;
  if (!std::is_same_v<decltype(&C::onContactEnd), ContactFn>) bits |= kMomentContactEnd;
  using TriggerFn = void (Component::*)(const TriggerContact&);
  if (!std::is_same_v<decltype(&C::onTriggerEnter), TriggerFn>) bits |= kMomentTriggerEnter;
  if (!std::is_same_v<decltype(&C::onTriggerStay), TriggerFn>) bits |= kMomentTriggerStay;
  if (!std::is_same_v<decltype(&C::onTriggerExit), TriggerFn>) bits |= kMomentTriggerExit;
  if (!std::is_same_v<decltype(&C::onBecameInvisible), void (Component::*)()>) bits |= kMomentInvisible;
  return bits;
}

/// Every component type the runtime can create, by name.
///
/// A type is described (its factory, fields and operations listed) when it is first looked up, not
/// when it is added: a run sets up only the types its scenes use, and the game has a hundred.
class ComponentRegistry {
 public:
  ComponentRegistry();

  /// Registers `C` under `name`; `C::describe(TypeBuilder<C>&)` lists its fields and operations.
  template <class C>
  void add(const std::string& name) {
    forget(name);  // a name added again stands for the new class alone
    auto [it, added] = entries_.try_emplace(name);
    it->second.name = &it->first;
    it->second.describe = &describeType<C>;
    byTypeId_[&typeid(C)] = &it->second;
  }

  /// The type registered under `name`, or nullptr.
  const ComponentType* find(const std::string& name) const;
  /// The type registered for the class `typeId` (the last name it was added under), or nullptr.
  const ComponentType* find(const std::type_info& typeId) const {
    auto it = byTypeId_.find(&typeId);
    return it == byTypeId_.end() ? nullptr : described(*it->second);
  }
  /// Every registered name, sorted.
  std::vector<std::string> names() const;

 private:
  struct Entry {
    const std::string* name = nullptr;  // the key it is kept under
    std::unique_ptr<ComponentType> (*describe)(const std::string& name) = nullptr;
    mutable std::unique_ptr<ComponentType> type;
    mutable std::atomic<const ComponentType*> ready{nullptr};  // `type`, once it is complete
  };

  template <class C>
  static std::unique_ptr<ComponentType> describeType(const std::string& name) {
    auto type = std::make_unique<ComponentType>();
    type->name = name;
    type->typeId = &typeid(C);
    type->create = [] { return std::make_unique<C>(); };
    type->isInstance = [](const Component* c) { return dynamic_cast<const C*>(c) != nullptr; };
    type->moments = overriddenMoments<C>();
    TypeBuilder<C> builder(*type);
    C::describe(builder);
    return type;
  }

  const ComponentType* described(const Entry& entry) const {
    if (const ComponentType* type = entry.ready.load(std::memory_order_acquire)) [[likely]]
      return type;
    return describeNow(entry);
  }
  const ComponentType* describeNow(const Entry& entry) const;
  void forget(const std::string& name);

  // Hashed: a scene load looks a name up for every component it makes. Entries never move, so one
  // can point at the key it is kept under.
  std::unordered_map<std::string, Entry> entries_;
  std::unordered_map<const std::type_info*, const Entry*> byTypeId_;
  // Each type is described once, also when two threads ask at once (a window's session is made on a
  // thread of its own).
  mutable std::mutex describing_;
};

}  // namespace tw
