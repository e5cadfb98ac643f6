#pragma once
// Template members of GameObject; included at the end of component.h.

#include <type_traits>

#include "platform/core/component_type.h"

namespace tw {

/// `c` as a T, or null: by its type's table for component classes, by a cast for anything else.
/// (`Type` only defers the look at ComponentType until it is complete: component_type.h includes this.)
template <class T, class Type = ComponentType>
T* componentAs(Component* c) {
  if constexpr (std::is_base_of_v<Component, T>) {
    const Type& type = c->type();
    return type.template is<T>(*c) ? static_cast<T*>(c) : nullptr;
  } else {
    return dynamic_cast<T*>(c);
  }
}

template <class T>
T* GameObject::getComponent() const {
  for (const auto& c : components_)
    if (c->alive())
      if (T* t = componentAs<T>(c.get())) return t;
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::getComponents() const {
  std::vector<T*> out;
  for (const auto& c : components_)
    if (c->alive())
      if (T* t = componentAs<T>(c.get())) out.push_back(t);
  return out;
}

template <class T>
T* GameObject::getComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy()) return nullptr;
  if (T* t = getComponent<T>()) return t;
  for (GameObject* child : children_)
    if (T* t = child->getComponentInChildren<T>(includeInactive)) return t;
  return nullptr;
}

}  // namespace tw
