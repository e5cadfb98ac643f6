#include "platform/core/runtime.h"

#include <algorithm>
#include <filesystem>

#include "platform/physics/physics_system.h"
#include "platform/present/rendering.h"
#include "platform/present/ui.h"
#include "platform/scene/asset_store.h"
#include "platform/scene/scene_error.h"
#include "platform/scene/scene_loader.h"

namespace tw {
namespace {

// Float sums of fixed steps drift; a due time this close counts as reached.
constexpr double kTimeSlack = 1e-7;

// The front-end of a runtime that has none: no host, no sound, no window.
FrontEnd& bareFrontEnd() {
  static FrontEnd none;
  return none;
}

}  // namespace

Runtime::Runtime(const ComponentRegistry& registry, RuntimeConfig config,
                 std::unique_ptr<Preferences> preferences)
    : registry_(registry),
      config_(std::move(config)),
      preferences_(preferences ? std::move(preferences) : makeMemoryPreferences()),
      assets_(std::make_unique<AssetStore>(config_.assetsDir)),
      frontEnd_(&bareFrontEnd()) {
  app_.setFrontEnd(frontEnd_);
  assets_->setClipLoader([this](const std::string& name) { return frontEnd_->loadClip(name); });
  const std::string settingsPath = config_.assetsDir + "/project.json";
  if (std::filesystem::exists(settingsPath)) settings_ = ProjectSettings::load(settingsPath);
  time_.fixedStep = settings_.fixedStep;
}

Runtime::~Runtime() {
  // Sequences hold coroutine frames whose locals may refer to objects: end them first.
  scheduler_.endAllSequences();
  destroyRoots(0, [](const GameObject&) { return true; });
  templates_.clear();
  freeDestroyed();
}

void Runtime::setPhysics(std::unique_ptr<Physics2D> physics) {
  physics_ = std::move(physics);
}

void Runtime::setUi(std::unique_ptr<UiSystem> ui) {
  ui_ = std::move(ui);
}

void Runtime::setVisibility(std::unique_ptr<VisibilitySystem> visibility) {
  visibility_ = std::move(visibility);
}

void Runtime::setFrontEnd(FrontEnd* frontEnd) {
  frontEnd_ = frontEnd ? frontEnd : &bareFrontEnd();
  app_.setFrontEnd(frontEnd_);
}

void Runtime::setFrontEnd(std::unique_ptr<FrontEnd> frontEnd) {
  setFrontEnd(frontEnd.get());
  ownedFrontEnd_ = std::move(frontEnd);
}

void Runtime::addSystem(SystemPhase phase, std::function<void(Runtime&)> system) {
  (phase == SystemPhase::AfterFrame ? afterFrameSystems_ : visibilitySystems_).push_back(std::move(system));
}

bool Runtime::deliverHostCallback(const std::string& operation, const std::string& argument) {
  GameObject* receiver = hostReceiver_.get();
  if (receiver && call(*receiver, operation, {argument})) return true;
  log_.error("host callback " + operation + ": no receiver has it");
  return false;
}

bool Runtime::call(GameObject& target, const std::string& operation, const std::vector<std::string>& args) {
  // Index loop: the operation may add components to its own object.
  for (size_t i = 0; i < target.components_.size(); ++i) {
    Component& c = *target.components_[i];
    if (!c.alive() || !c.type().operation(operation)) continue;
    callGuarded(c, operation, args);
    return true;
  }
  return false;
}

bool Runtime::callGuarded(Component& component, const std::string& operation,
                          const std::vector<std::string>& args) {
  return guarded(component, [&] { callOperation(component, operation, args); });
}

// ---------------------------------------------------------------------------------------------------
// The frame

void Runtime::tick(double realSeconds) {
  if (!(realSeconds >= 0.0)) realSeconds = 0.0;  // negative or NaN: no time passes
  ++time_.frame;
  log_.setFrame(time_.frame);
  time_.frameRealDelta = static_cast<float>(realSeconds);
  time_.frameGameDelta = static_cast<float>(realSeconds * time_.timeScale);
  time_.realTime += realSeconds;
  time_.gameTime += realSeconds * time_.timeScale;
  wallClock_.setRealTime(time_.realTime);

  // Outside events first, so every click and callback runs inside this frame with its number.
  inputQueue_.drain(*this);
  input_.beginFrame();
  if (HostBridge* bridge = host())
    for (const HostCallback& cb : bridge->takeCallbacks(time_.realTime))
      deliverHostCallback(cb.operation, cb.argument);
  runStarts();
  runPhysics();
  runMoment<&Component::onFrame>(frames_);
  scheduler_.runDelayedCalls();
  scheduler_.runSequences(false);
  runMoment<&Component::onAfterFrame>(afterFrames_);
  for (auto& system : afterFrameSystems_) system(*this);
  for (auto& system : visibilitySystems_) system(*this);
  frontEnd_->present(*this);
  scheduler_.runSequences(true);
  freeDestroyed();
  if (!pendingScene_.empty()) performRequestedSceneLoad();
}

void Runtime::runStarts() {
  if (pendingStart_.empty()) return;
  std::vector<Component*> starting;
  starting.swap(pendingStart_);
  for (Component* c : starting) {
    if (!c->alive() || c->started_) continue;
    if (!c->isActiveAndEnabled()) {
      pendingStart_.push_back(c);  // starts when it is next enabled
      continue;
    }
    c->started_ = true;
    runnableChanged();
    guarded(*c, [c] { c->onStart(); });
  }
}

void Runtime::runPhysics() {
  const float step = time_.fixedStep;
  if (step <= 0.0f) return;
  physicsAccumulator_ += time_.frameGameDelta;
  int steps = 0;
  while (physicsAccumulator_ + kTimeSlack >= step) {
    physicsAccumulator_ -= step;
    time_.inStep = true;
    runMoment<&Component::onStep>(steps_);
    if (physics_) physics_->step(step);
    time_.inStep = false;
    if (++steps >= settings_.maxStepsPerFrame) {
      physicsAccumulator_ = 0.0;  // the machine cannot keep up: drop time rather than spiral
      break;
    }
  }
  if (physicsAccumulator_ < 0.0) physicsAccumulator_ = 0.0;
}

void Runtime::rebuildRunnable() {
  builtEpoch_ = runnableEpoch_;
  for (MomentList* list : {&steps_, &frames_, &afterFrames_}) {
    list->runnable.clear();
    for (Component* c : list->all)
      if (c->started_ && c->isActiveAndEnabled()) list->runnable.push_back(c);
  }
}

template <void (Component::*Moment)()>
void Runtime::runMoment(MomentList& list) {
  if (builtEpoch_ != runnableEpoch_) rebuildRunnable();
  // Components that start during the loop wait for the next frame. One that a moment of this loop
  // disables or destroys must not run after it: only then is each remaining one checked.
  // The list itself changes only between loops (rebuilt above, pruned after the frame).
  const uint64_t epoch = runnableEpoch_;
  Component* const* items = list.runnable.data();
  const size_t count = list.runnable.size();
  for (size_t i = 0; i < count; ++i) {
    Component* c = items[i];
    if (runnableEpoch_ != epoch && !(c->started_ && c->isActiveAndEnabled())) continue;
    guarded(*c, [c] { (c->*Moment)(); });
  }
}

void Runtime::invoke(Component& component, const std::string& operation, float delay) {
  scheduler_.invoke(component, operation, delay);
}

void Runtime::cancelInvoke(Component& component, const std::string& operation) {
  scheduler_.cancelInvoke(component, operation);
}

void Runtime::startSequence(Component& owner, Sequence sequence) {
  scheduler_.startSequence(owner, std::move(sequence));
}

void Runtime::stopSequences(Component& owner) {
  scheduler_.stopSequences(owner);
}

void Runtime::callOperation(Component& component, const std::string& operation,
                            const std::vector<std::string>& args) {
  const OperationInfo* op = component.type().operation(operation);
  if (!op) throw OperationError("no operation \"" + operation + "\" on " + component.type().name);
  if (args.size() < op->arity)
    throw OperationError("operation " + operation + " takes " + std::to_string(op->arity) + " arguments");
  op->call(component, args);
}

// ---------------------------------------------------------------------------------------------------
// Objects

GameObject& Runtime::newObject(const std::string& name, GameObject* parent) {
  auto object = std::make_unique<GameObject>(*this, name, nextObjectId_++);
  GameObject& ref = *object;
  objects_.emplace(&ref, std::move(object));
  attach(ref, parent);
  ref.refreshActiveInHierarchy();
  return ref;
}

GameObject& Runtime::createObject(const std::string& name, GameObject* parent) {
  return newObject(name, parent);
}

void Runtime::attach(GameObject& object, GameObject* parent, int index) {
  auto& list = parent ? parent->children_ : roots_;
  if (index < 0 || static_cast<size_t>(index) > list.size())
    list.push_back(&object);
  else
    list.insert(list.begin() + index, &object);
  object.parent_ = parent;
  object.invalidatePose();
}

void Runtime::detach(GameObject& object) {
  auto& list = object.parent_ ? object.parent_->children_ : roots_;
  std::erase(list, &object);
  object.parent_ = nullptr;
  object.invalidatePose();
}

void Runtime::componentAdded(Component& component) {
  if (building_ > 0) return;  // the loader brings whole trees to life once their fields are set
  if (component.gameObject().activeInHierarchy()) createComponent(component);
}

void Runtime::createComponent(Component& c) {
  if (c.created_ || !c.alive()) return;
  c.created_ = true;
  const uint32_t moments = c.type().moments;
  if (moments & kMomentStep) steps_.all.push_back(&c);
  if (moments & kMomentFrame) frames_.all.push_back(&c);
  if (moments & kMomentAfterFrame) afterFrames_.all.push_back(&c);
  byType_[&c.type()].push_back(&c);
  guarded(c, [&c] { c.onCreate(); });
  if (c.enabled_ && c.gameObject().activeInHierarchy()) enableComponent(c);
}

void Runtime::enableComponent(Component& c) {
  if (c.enabledSeen_ || !c.alive()) return;
  c.enabledSeen_ = true;
  runnableChanged();
  guarded(c, [&c] { c.onEnable(); });
  if (!c.started_) pendingStart_.push_back(&c);
}

void Runtime::disableComponent(Component& c) {
  if (!c.enabledSeen_) return;
  c.enabledSeen_ = false;
  runnableChanged();
  guarded(c, [&c] { c.onDisable(); });
}

void Runtime::bringToLife(GameObject& object) {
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

void Runtime::activationChanged(GameObject& object, bool wasActive) {
  const bool now = object.activeInHierarchy();
  if (now == wasActive || building_ > 0) return;
  if (now) {
    bringToLife(object);
    return;
  }
  putToSleep(object);
}

void Runtime::putToSleep(GameObject& object) {
  for (size_t i = 0; i < object.components_.size(); ++i) disableComponent(*object.components_[i]);
  for (size_t i = 0; i < object.children_.size(); ++i) putToSleep(*object.children_[i]);
}

void Runtime::destroy(GameObject& object) {
  if (object.destroyed()) return;
  killObject(object);
  detach(object);
}

void Runtime::destroyRoots(size_t first, bool (*pick)(const GameObject&)) {
  // A snapshot: onDestroy may create or destroy objects. The dead stay in memory until freeDestroyed.
  const std::vector<GameObject*> roots(
      roots_.begin() + static_cast<std::ptrdiff_t>(std::min(first, roots_.size())), roots_.end());
  for (GameObject* root : roots)
    if (!root->destroyed() && pick(*root)) killObject(*root);
  std::erase_if(roots_, [](const GameObject* root) { return root->destroyed(); });
}

void Runtime::killObject(GameObject& object) {
  for (size_t i = 0; i < object.components_.size(); ++i) killComponent(*object.components_[i]);
  for (size_t i = 0; i < object.children_.size(); ++i) killObject(*object.children_[i]);
  object.markDead();
  auto it = objects_.find(&object);
  if (it != objects_.end()) {
    graveyard_.push_back(std::move(it->second));
    objects_.erase(it);
  }
  listsDirty_ = true;
}

void Runtime::killComponent(Component& c) {
  if (!c.alive()) return;
  if (c.enabledSeen_) disableComponent(c);
  if (c.created_) guarded(c, [&c] { c.onDestroy(); });
  c.markDead();
  runnableChanged();
  listsDirty_ = true;
}

void Runtime::destroy(GameObject& object, float delay) {
  if (delay <= 0.0f) {
    destroy(object);
    return;
  }
  scheduler_.destroyLater(object, delay);
}

void Runtime::destroyComponent(Component& component) {
  killComponent(component);
  componentsToFree_.push_back(&component.gameObject());
}

void Runtime::keepAcrossScenes(GameObject& object) {
  object.root()->keep_ = true;
}

void Runtime::freeDestroyed() {
  if (!listsDirty_) return;
  // Sequence locals may refer to their owner: they go while its memory is still there (a scene load
  // frees owners after the frame's last sequence phase).
  scheduler_.dropEnded();
  listsDirty_ = false;
  auto dead = [](Component* c) { return !c->alive(); };
  for (MomentList* list : {&steps_, &frames_, &afterFrames_}) {
    std::erase_if(list->all, dead);
    std::erase_if(list->runnable, dead);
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

GameObject* Runtime::find(const std::string& name) const {
  GameObject* found = nullptr;
  forEachObject([&](GameObject& o) {
    if (!found && o.activeInHierarchy() && o.name() == name) found = &o;
  });
  return found;
}

GameObject* Runtime::findWithTag(const std::string& tag) const {
  GameObject* found = nullptr;
  forEachObject([&](GameObject& o) {
    if (!found && o.activeInHierarchy() && o.tag() == tag) found = &o;
  });
  return found;
}

std::vector<GameObject*> Runtime::findAllWithTag(const std::string& tag) const {
  std::vector<GameObject*> out;
  forEachObject([&](GameObject& o) {
    if (o.activeInHierarchy() && o.tag() == tag) out.push_back(&o);
  });
  return out;
}

GameObject* Runtime::findByPath(const std::string& path) const {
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

// ---------------------------------------------------------------------------------------------------
// Contacts

template <class Fn>
void Runtime::dispatchTo(GameObject& receiver, uint32_t moment, Fn&& fn) {
  // Index loop: a moment may add components to its own object.
  for (size_t i = 0; i < receiver.components_.size(); ++i) {
    Component& c = *receiver.components_[i];
    if (!(c.type().moments & moment) || !c.isActiveAndEnabled()) continue;
    guarded(c, [&] { fn(c); });
  }
}

void Runtime::dispatchContact(GameObject& receiver, ContactPhase phase, const Contact& contact) {
  dispatchTo(receiver, contactMoment(phase), [&](Component& c) {
    switch (phase) {
      case ContactPhase::Begin:
        return c.onContactBegin(contact);
      case ContactPhase::Persist:
        return c.onContactPersist(contact);
      case ContactPhase::End:
        return c.onContactEnd(contact);
    }
  });
}

void Runtime::dispatchTrigger(GameObject& receiver, ContactPhase phase, const TriggerContact& contact) {
  dispatchTo(receiver, triggerMoment(phase), [&](Component& c) {
    switch (phase) {
      case ContactPhase::Begin:
        return c.onTriggerEnter(contact);
      case ContactPhase::Persist:
        return c.onTriggerStay(contact);
      case ContactPhase::End:
        return c.onTriggerExit(contact);
    }
  });
}

void Runtime::dispatchBecameInvisible(GameObject& object) {
  dispatchTo(object, kMomentInvisible, [](Component& c) { c.onBecameInvisible(); });
}

// ---------------------------------------------------------------------------------------------------
// Scenes and templates

void Runtime::loadSceneNow(const std::string& name) {
  pendingScene_.clear();
  SceneLoader loader(*this);
  const SceneLoader::Parsed parsed = loader.parseScene(name);  // a bad file leaves the running scene alone
  unloadScene();
  activeScene_ = name;
  loader.buildScene(parsed);
}

void Runtime::performRequestedSceneLoad() {
  const std::string name = std::exchange(pendingScene_, std::string());
  SceneLoader loader(*this);
  SceneLoader::Parsed parsed;
  try {
    parsed = loader.parseScene(name);
  } catch (const SceneError& e) {
    // A scene that is not there (a stale saved name, a typo in a level) must not end the game: the
    // running scene stays, untouched, and the error is logged. Broken data found while building still
    // stops the run, with its message.
    log_.error(std::string("scene load refused, the current scene stays: ") + e.what());
    return;
  }
  // Parsed once: the file is not read again to build it.
  unloadScene();
  activeScene_ = name;
  loader.buildScene(parsed);
}

void Runtime::unloadScene() {
  destroyRoots(0, [](const GameObject& root) { return !root.keptAcrossScenes(); });
  sceneTemplates_.clear();
  freeDestroyed();
}

GameObject& Runtime::instantiate(const GameObject& source, GameObject* parent) {
  SceneLoader loader(*this);
  // Copies are told apart from their template by the suffix, already in their creation moments.
  return loader.instantiate(source, parent, source.name() + "(Clone)");
}

GameObject& Runtime::instantiateResource(const std::string& name, GameObject* parent) {
  SceneLoader loader(*this);
  return instantiate(loader.resourceTemplate(name), parent);
}

// ---------------------------------------------------------------------------------------------------
// Component helpers

void Component::setEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (!created_ || !object_->activeInHierarchy()) return;
  if (enabled)
    runtime().enableComponent(*this);
  else
    runtime().disableComponent(*this);
}

void Component::invoke(const std::string& operation, float delay) {
  runtime().invoke(*this, operation, delay);
}

void Component::cancelInvoke(const std::string& operation) {
  runtime().cancelInvoke(*this, operation);
}

void Component::startSequence(Sequence sequence) {
  runtime().startSequence(*this, std::move(sequence));
}

void Component::stopAllSequences() {
  runtime().stopSequences(*this);
}

}  // namespace tw
