#include "platform/core/runtime.h"

#include <filesystem>

#include "platform/physics/physics_system.h"
#include "platform/present/rendering.h"
#include "platform/present/ui.h"
#include "platform/scene/asset_store.h"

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

GameRuntime::GameRuntime(std::unique_ptr<Preferences> preferences)
    : preferences_(preferences ? std::move(preferences) : makeMemoryPreferences()) {}

GameRuntime::~GameRuntime() = default;

Runtime::Runtime(const ComponentRegistry& registry, RuntimeConfig config,
                 std::unique_ptr<Preferences> preferences)
    : GameRuntime(std::move(preferences)),
      registry_(registry),
      config_(std::move(config)),
      assets_(std::make_unique<AssetStore>(config_.assetsDir)),
      frontEnd_(&bareFrontEnd()),
      scenes_(*this, objects_, config_.assetsDir) {
  app_.setFrontEnd(frontEnd_);
  assets_->setClipLoader([this](const std::string& name) { return frontEnd_->loadClip(name); });
  const std::string settingsPath = config_.assetsDir + "/project.json";
  if (std::filesystem::exists(settingsPath)) settings_ = ProjectSettings::load(settingsPath);
  time_.fixedStep = settings_.fixedStep;
}

Runtime::~Runtime() {
  // Sequences hold coroutine frames whose locals may refer to objects: end them first.
  scheduler_.endAllSequences();
  // Everything goes: the physics world goes whole, before its bodies' components one by one.
  if (physics_) physics_->discardWorld();
  objects_.destroyRoots(0, [](const GameObject&) { return true; });
  scenes_.dropTemplates();
  objects_.freeDestroyed();
}

void Runtime::setPhysics(std::unique_ptr<Physics2D> physics) {
  ownedPhysics_ = std::move(physics);
  physics_ = ownedPhysics_.get();
}

void Runtime::setUi(std::unique_ptr<UiSystem> ui) {
  ownedUi_ = std::move(ui);
  ui_ = ownedUi_.get();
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
  objects_.runStarts();
  runPhysics();
  objects_.runFrames();
  scheduler_.runDelayedCalls();
  scheduler_.runSequences(false);
  objects_.runAfterFrames();
  for (auto& system : afterFrameSystems_) system(*this);
  for (auto& system : visibilitySystems_) system(*this);
  frontEnd_->present(*this);
  scheduler_.runSequences(true);
  objects_.freeDestroyed();
  if (scenes_.loadPending()) scenes_.performRequestedLoad();
}

void Runtime::runPhysics() {
  const float step = time_.fixedStep;
  if (step <= 0.0f) return;
  physicsAccumulator_ += time_.frameGameDelta;
  int steps = 0;
  while (physicsAccumulator_ + kTimeSlack >= step) {
    physicsAccumulator_ -= step;
    time_.inStep = true;
    objects_.runSteps();
    if (physics_) physics_->step(step);
    time_.inStep = false;
    if (++steps >= settings_.maxStepsPerFrame) {
      physicsAccumulator_ = 0.0;  // the machine cannot keep up: drop time rather than spiral
      break;
    }
  }
  if (physicsAccumulator_ < 0.0) physicsAccumulator_ = 0.0;
}

// ---------------------------------------------------------------------------------------------------
// Moments of other systems

template <class Fn>
void Runtime::dispatchTo(GameObject& receiver, uint32_t moment, Fn&& fn) {
  // Index loop: a moment may add components to its own object.
  for (size_t i = 0; i < receiver.components().size(); ++i) {
    Component& c = *receiver.components()[i];
    if (!(c.type().moments & moment) || !c.isActiveAndEnabled()) continue;
    guarded(c, [&] { fn(c); });
  }
}

void Runtime::dispatchBecameInvisible(GameObject& object) {
  dispatchTo(object, kMomentInvisible, [](Component& c) { c.onBecameInvisible(); });
}

}  // namespace tw
