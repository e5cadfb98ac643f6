#include "platform/core/object_store.h"

#include <algorithm>

#include "platform/core/component_type.h"
#include "platform/core/runtime.h"
#include "platform/core/scheduler.h"

namespace tw {

void logThrown(Log& log, Component& component, const std::exception& error) {
  if (const auto* missing = dynamic_cast<const MissingPart*>(&error)) {
    Runtime::of(component.runtime()).objects().failForMissingPart(component, missing->what());
    return;
  }
  log.error(component.type().name + " on " + component.gameObject().path() + ": " + error.what());
}

void ObjectStore::failForMissingPart(Component& component, const std::string& what) {
  component.setEnabled(false);
  const std::string scene = runtime_.activeScene();
  if (!reportedParts_.insert(what).second) return;
  log_.error(component.type().name + " on " + component.gameObject().path() + " in scene \"" + scene +
             "\": missing " + what);
}

ObjectStore::ObjectStore(Runtime& runtime, Log& log, Scheduler& scheduler)
    : runtime_(runtime), log_(log), scheduler_(scheduler) {}

// ---------------------------------------------------------------------------------------------------
// Moments

void ObjectStore::runStarts() {
  if (pendingStart_.empty()) return;
  // The two lists trade places, each keeping its memory: a frame that starts nothing new (or only
  // passes over components still waiting to be enabled) allocates nothing.
  starting_.clear();
  starting_.swap(pendingStart_);
  for (Component* c : starting_) {
    if (!c->alive() || c->started_) continue;
    if (!c->isActiveAndEnabled()) {
      pendingStart_.push_back(c);  // starts when it is next enabled
      continue;
    }
    c->started_ = true;
    runnableChanged(*c);
    runGuarded(log_, *c, [c] { c->onStart(); });
  }
}

void ObjectStore::runnableChanged(const Component& component) {
  ++runnableEpoch_;
  if (running_) markSlot(*running_, component);
}

void ObjectStore::markSlot(MomentList& list, const Component& component) {
  // The list is in creation order: a binary search finds the slot, if the component has one.
  auto slot = std::lower_bound(
      list.runnable.begin(), list.runnable.end(), component.creation_,
      [](const RunSlot& s, uint64_t creation) { return s.component()->creation_ < creation; });
  if (slot != list.runnable.end() && slot->component() == &component) slot->mark();
}

void ObjectStore::rebuildRunnable() {
  builtEpoch_ = runnableEpoch_;
  for (MomentList* list : {&steps_, &frames_, &afterFrames_}) {
    list->runnable.clear();
    for (Component* c : list->all)
      if (c->started_ && c->isActiveAndEnabled()) list->runnable.emplace_back(c);
  }
}

template <void (Component::*Moment)()>
void ObjectStore::runMoment(MomentList& list) {
  if (builtEpoch_ != runnableEpoch_) rebuildRunnable();
  // Components that start during the loop wait for the next frame. One that a moment of this loop
  // disables, enables or destroys has its slot marked and is checked again before it runs; the others
  // run as the list says. The list itself changes only between loops (rebuilt above, pruned after
  // the frame).
  running_ = &list;
  const RunSlot* slots = list.runnable.data();
  const size_t count = list.runnable.size();
  // One try around the loop rather than one a call: a moment that throws is logged as the guard logs
  // it, and the loop resumes after it.
  size_t i = 0;
  while (i < count) {
    try {
      for (; i < count; ++i) {
        const RunSlot slot = slots[i];
        Component* c = slot.component();
        if (slot.marked()) [[unlikely]]
          if (!(c->started_ && c->isActiveAndEnabled())) continue;
        (c->*Moment)();
      }
    } catch (const std::exception& e) {
      logThrown(log_, *slots[i].component(), e);
      ++i;
    }
  }
  // Left set only when something other than a std::exception went through: marks on a list that is
  // not running are harmless, as every mark comes with a rebuild before the next loop.
  running_ = nullptr;
}

void ObjectStore::runSteps() {
  runMoment<&Component::onStep>(steps_);
}

void ObjectStore::runFrames() {
  runMoment<&Component::onFrame>(frames_);
}

void ObjectStore::runAfterFrames() {
  runMoment<&Component::onAfterFrame>(afterFrames_);
}

// ---------------------------------------------------------------------------------------------------
// Objects

GameObject& ObjectStore::newObject(const std::string& name, GameObject* parent) {
  auto object = std::make_unique<GameObject>(runtime_, name, takeObjectId());
  GameObject& ref = *object;
  ref.storeSlot_ = objects_.size();
  objects_.push_back(std::move(object));
  attach(ref, parent);
  ref.refreshActiveInHierarchy();
  return ref;
}

GameObject& ObjectStore::createObject(const std::string& name, GameObject* parent) {
  return newObject(name, parent);
}

void ObjectStore::attach(GameObject& object, GameObject* parent, int index) {
  auto& list = parent ? parent->children_ : roots_;
  if (index < 0 || static_cast<size_t>(index) > list.size())
    list.push_back(&object);
  else
    list.insert(list.begin() + index, &object);
  object.parent_ = parent;
  object.invalidatePose();
}

void ObjectStore::detach(GameObject& object) {
  auto& list = object.parent_ ? object.parent_->children_ : roots_;
  std::erase(list, &object);
  object.parent_ = nullptr;
  object.invalidatePose();
}

void ObjectStore::componentAdded(Component& component) {
  if (building_ > 0) return;  // the loader brings whole trees to life once their fields are set
  if (component.gameObject().activeInHierarchy()) createComponent(component);
}

void ObjectStore::createComponent(Component& c) {
  if (c.created_ || !c.alive()) return;
  c.created_ = true;
  c.creation_ = nextCreation_++;
  const uint32_t moments = c.type().moments;
  if (moments & kMomentStep) steps_.all.push_back(&c);
  if (moments & kMomentFrame) frames_.all.push_back(&c);
  if (moments & kMomentAfterFrame) afterFrames_.all.push_back(&c);
  byType_[&c.type()].push_back(&c);
  runGuarded(log_, c, [&c] { c.onCreate(); });
  if (c.enabled_ && c.gameObject().activeInHierarchy()) enableComponent(c);
}

void ObjectStore::enableComponent(Component& c) {
  if (c.enabledSeen_ || !c.alive()) return;
  c.enabledSeen_ = true;
  runnableChanged(c);
  runGuarded(log_, c, [&c] { c.onEnable(); });
  if (!c.started_) pendingStart_.push_back(&c);
}

void ObjectStore::disableComponent(Component& c) {
  if (!c.enabledSeen_) return;
  c.enabledSeen_ = false;
  runnableChanged(c);
  runGuarded(log_, c, [&c] { c.onDisable(); });
}

void ObjectStore::bringToLife(GameObject& object) {
  if (!object.activeInHierarchy()) return;
  // Index loops: a creation moment may add components or children.
  for (size_t i = 0; i < object.components_.size(); ++i) {
    Component& c = *object.components_[i];
    if (!c.created_)
      createComponent(c);
    else if (c.enabled_)
      enableComponent(c);
  }
  for (size_t i = 0; i < object.children_.size(); ++i) bringToLife(*object.children_[i]);
}

void ObjectStore::activationChanged(GameObject& object, bool wasActive) {
  const bool now = object.activeInHierarchy();
  if (now == wasActive || building_ > 0) return;
  if (now) {
    bringToLife(object);
    return;
  }
  putToSleep(object);
}

void ObjectStore::putToSleep(GameObject& object) {
  for (size_t i = 0; i < object.components_.size(); ++i) disableComponent(*object.components_[i]);
  for (size_t i = 0; i < object.children_.size(); ++i) putToSleep(*object.children_[i]);
}

void ObjectStore::destroy(GameObject& object) {
  if (object.destroyed()) return;
  killObject(object);
  detach(object);
}

void ObjectStore::destroyRoots(size_t first, bool (*pick)(const GameObject&)) {
  // A snapshot: onDestroy may create or destroy objects. The dead stay in memory until freeDestroyed.
  const std::vector<GameObject*> roots(
      roots_.begin() + static_cast<std::ptrdiff_t>(std::min(first, roots_.size())), roots_.end());
  for (GameObject* root : roots)
    if (!root->destroyed() && pick(*root)) killObject(*root);
  std::erase_if(roots_, [](const GameObject* root) { return root->destroyed(); });
}

void ObjectStore::killObject(GameObject& object) {
  for (size_t i = 0; i < object.components_.size(); ++i) killComponent(*object.components_[i]);
  for (size_t i = 0; i < object.children_.size(); ++i) killObject(*object.children_[i]);
  object.markDead();
  if (object.storeSlot_ != GameObject::kNotStored) {
    // Template objects are owned by their tree, not here.
    const size_t slot = object.storeSlot_;
    graveyard_.push_back(std::move(objects_[slot]));
    if (slot + 1 != objects_.size()) {
      objects_[slot] = std::move(objects_.back());
      objects_[slot]->storeSlot_ = slot;
    }
    objects_.pop_back();
    object.storeSlot_ = GameObject::kNotStored;
  }
  listsDirty_ = true;
}

void ObjectStore::killComponent(Component& c) {
  if (!c.alive()) return;
  if (c.enabledSeen_) disableComponent(c);
  if (c.created_) runGuarded(log_, c, [&c] { c.onDestroy(); });
  c.markDead();
  runnableChanged(c);
  listsDirty_ = true;
}

void ObjectStore::destroyComponent(Component& component) {
  killComponent(component);
  componentsToFree_.push_back(&component.gameObject());
}

void ObjectStore::keepAcrossScenes(GameObject& object) {
  object.root()->keep_ = true;
}

void ObjectStore::freeDestroyed() {
  if (!listsDirty_) return;
  // Sequence locals may refer to their owner: they go while its memory is still there (a scene load
  // frees owners after the frame's last sequence phase).
  scheduler_.dropEnded();
  listsDirty_ = false;
  auto dead = [](Component* c) { return !c->alive(); };
  for (MomentList* list : {&steps_, &frames_, &afterFrames_}) {
    std::erase_if(list->all, dead);
    std::erase_if(list->runnable, [](const RunSlot& s) { return !s.component()->alive(); });
  }
  std::erase_if(pendingStart_, dead);
  for (auto& [type, list] : byType_) std::erase_if(list, dead);
  for (GameObject* o : componentsToFree_) {
    if (o->destroyed()) continue;
    std::erase_if(o->components_, [](const std::unique_ptr<Component>& c) { return !c->alive(); });
  }
  componentsToFree_.clear();
  graveyard_.clear();
}

// ---------------------------------------------------------------------------------------------------
// Lookups

GameObject* ObjectStore::find(const std::string& name) const {
  return firstObject([&name](const GameObject& o) { return o.activeInHierarchy() && o.name() == name; });
}

GameObject* ObjectStore::findWithTag(const std::string& tag) const {
  return firstObject([&tag](const GameObject& o) { return o.activeInHierarchy() && o.tag() == tag; });
}

std::vector<GameObject*> ObjectStore::findAllWithTag(const std::string& tag) const {
  std::vector<GameObject*> out;
  forEachObject([&](GameObject& o) {
    if (o.activeInHierarchy() && o.tag() == tag) out.push_back(&o);
  });
  return out;
}

GameObject* ObjectStore::findByPath(const std::string& path) const {
  size_t start = 0;
  const std::vector<GameObject*>* level = &roots_;
  GameObject* current = nullptr;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    const std::string name = path.substr(start, end - start);
    current = nullptr;
    for (GameObject* o : *level)
      if (o->name() == name) {
        current = o;
        break;
      }
    if (!current) return nullptr;
    level = &current->children_;
    start = end + 1;
  }
  return current;
}

const std::vector<Component*>& ObjectStore::componentsOfType(const ComponentType* type) const {
  static const std::vector<Component*> none;
  auto it = type ? byType_.find(type) : byType_.end();
  return it == byType_.end() ? none : it->second;
}

// ---------------------------------------------------------------------------------------------------
// Component helpers

void Component::setEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (!created_ || !object_->activeInHierarchy()) return;
  if (enabled)
    Runtime::of(runtime()).objects().enableComponent(*this);
  else
    Runtime::of(runtime()).objects().disableComponent(*this);
}

}  // namespace tw
