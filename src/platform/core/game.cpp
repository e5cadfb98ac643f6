// The game's face of the runtime forwards to the runtime's parts; the few calls that are made every
// frame are inline in game.h.

#include "platform/core/game.h"

#include "platform/core/runtime.h"

namespace tw {

// Runtime::of reaches the full runtime behind this face. That holds for every GameRuntime, because
// the constructor is protected and Runtime is the only kind there is.
HostBridge* GameRuntime::host() const {
  return Runtime::of(*this).frontEnd().host();
}

void GameRuntime::setHostReceiver(GameObject* receiver) {
  Runtime::of(*this).hostReceiver_ = receiver;
}

// ---------------------------------------------------------------------------------------------------
// Objects

GameObject& GameRuntime::createObject(const std::string& name, GameObject* parent) {
  return Runtime::of(*this).objects_.createObject(name, parent);
}

GameObject& GameRuntime::instantiate(const GameObject& source, GameObject* parent) {
  return Runtime::of(*this).scenes_.instantiate(source, parent);
}

GameObject& GameRuntime::instantiateResource(const std::string& name, GameObject* parent) {
  return Runtime::of(*this).scenes_.instantiateResource(name, parent);
}

void GameRuntime::destroy(GameObject& object) {
  Runtime::of(*this).objects_.destroy(object);
}

void GameRuntime::destroy(GameObject& object, float delay) {
  // A zero or negative delay destroys the object before this call returns, so the caller must not
  // use it afterwards; only a positive delay goes through the scheduler.
  if (delay <= 0.0f) {
    destroy(object);
    return;
  }
  Runtime::of(*this).scheduler_.destroyLater(object, delay);
}

void GameRuntime::destroyComponent(Component& component) {
  Runtime::of(*this).objects_.destroyComponent(component);
}

void GameRuntime::keepAcrossScenes(GameObject& object) {
  Runtime::of(*this).objects_.keepAcrossScenes(object);
}

GameObject* GameRuntime::find(const std::string& name) const {
  return Runtime::of(*this).objects_.find(name);
}

GameObject* GameRuntime::findWithTag(const std::string& tag) const {
  return Runtime::of(*this).objects_.findWithTag(tag);
}

// The caller gets a vector of its own, so destroying objects while looping over it does not
// disturb the loop, though its pointers to them are then stale.
std::vector<GameObject*> GameRuntime::findAllWithTag(const std::string& tag) const {
  return Runtime::of(*this).objects_.findAllWithTag(tag);
}

GameObject* GameRuntime::findByPath(const std::string& path) const {
  return Runtime::of(*this).objects_.findByPath(path);
}

// Handed out by reference, not copied: creating or destroying root objects while looping over it
// may invalidate the loop's iterators.
const std::vector<GameObject*>& GameRuntime::roots() const {
  return Runtime::of(*this).objects_.roots();
}

// ---------------------------------------------------------------------------------------------------
// Scenes

void GameRuntime::loadScene(const std::string& name) {
  // The switch waits for the end of the frame, so code after this call still runs in the old
  // scene.
  Runtime::of(*this).scenes_.loadScene(name);
}

const std::string& GameRuntime::activeScene() const {
  return Runtime::of(*this).scenes_.activeScene();
}

bool GameRuntime::sceneLoadPending() const {
  return Runtime::of(*this).scenes_.loadPending();
}

// ---------------------------------------------------------------------------------------------------
// Delayed calls, sequences and operations

void GameRuntime::invoke(Component& component, const std::string& operation, float delay) {
  Runtime::of(*this).scheduler_.invoke(component, operation, delay);
}

void GameRuntime::cancelInvoke(Component& component, const std::string& operation) {
  Runtime::of(*this).scheduler_.cancelInvoke(component, operation);
}

// The sequence is taken by value and moved on, so it passes to the scheduler without a copy.
void GameRuntime::startSequence(Component& owner, Sequence sequence) {
  Runtime::of(*this).scheduler_.startSequence(owner, std::move(sequence));
}

void GameRuntime::stopSequences(Component& owner) {
  Runtime::of(*this).scheduler_.stopSequences(owner);
}

void GameRuntime::callOperation(Component& component, const std::string& operation,
                                const std::vector<std::string>& args) {
  const OperationInfo* op = component.type().operation(operation);
  if (!op) throw OperationError("no operation \"" + operation + "\" on " + component.type().name);
  // Checked here because the stored call reads its arguments by position. With arity 1, an empty
  // list is refused, while two arguments pass and the second is ignored.
  if (args.size() < op->arity)
    throw OperationError("operation " + operation + " takes " + std::to_string(op->arity) + " arguments");
  op->call(component, args);
}

bool GameRuntime::call(GameObject& target, const std::string& operation,
                       const std::vector<std::string>& args) {
  // Index loop: the operation may add components to its own object.
  for (size_t i = 0; i < target.components().size(); ++i) {
    // The reference stays good if the operation adds components, since growing the list moves its
    // pointers and not the components they point to.
    Component& c = *target.components()[i];
    if (!c.alive() || !c.type().operation(operation)) continue;
    // The result is dropped on purpose of the contract: true means a component had the operation,
    // even if it threw. Later components with the same operation are not called.
    callGuarded(c, operation, args);
    return true;
  }
  return false;
}

bool GameRuntime::callGuarded(Component& component, const std::string& operation,
                              const std::vector<std::string>& args) {
  // The look-up runs inside the guarded lambda too, so an unknown name or too few arguments is
  // handled like an exception from the operation itself.
  return runGuarded(log_, component, [&] { callOperation(component, operation, args); });
}

bool GameRuntime::claimRunLongSlot(Component& self) {
  Ref<Component>& claimed = Runtime::of(*this).singletonSlot(self.type());
  // The slot is shared by all components of one type. If A claims it first, B of the same type
  // gets false while the slot still refers to A, and A may claim again and get true.
  if (claimed && claimed.get() != &self) return false;
  claimed = &self;
  return true;
}

// ---------------------------------------------------------------------------------------------------
// Component helpers

void Component::invoke(const std::string& operation, float delay) {
  // These helpers pass the component itself along, which is how the scheduler knows whose calls
  // and sequences to start or cancel.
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
