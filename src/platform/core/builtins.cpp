/*
 * Names the platform's component types for the registry, installs the systems that run on them,
 * and gathers what one frame shows. installSystems places the user-interface and visibility
 * systems in the runtime, and the visibility step fetches its system from there each time it runs.
 * collectFrame then fills one draw list, world first and widgets after.
 */
#include "platform/core/builtins.h"

#include <memory>

#include "platform/physics/physics_system.h"
#include "platform/present/animation.h"
#include "platform/present/animator.h"
#include "platform/present/audio_source.h"
#include "platform/present/rendering.h"
#include "platform/present/ui.h"
#include "platform/scene/asset_store.h"

namespace tw {

void registerPlatformComponents(ComponentRegistry& r) {
  r.add<RigidBody2D>("RigidBody2D");
  r.add<BoxCollider2D>("BoxCollider2D");
  r.add<CircleCollider2D>("CircleCollider2D");
  r.add<PlatformEffector2D>("PlatformEffector2D");
  r.add<SpriteRenderer>("SpriteRenderer");
  r.add<WorldText>("WorldText");
  r.add<Camera>("Camera");
  r.add<Animator>("Animator");
  r.add<AudioSource>("AudioSource");
  r.add<Canvas>("Canvas");
  r.add<UiRect>("UiRect");
  r.add<Image>("Image");
  r.add<Text>("Text");
  r.add<Button>("Button");
  r.add<VirtualButton>("VirtualButton");
}

void installSystems(Runtime& rt) {
  Physics2D::install(rt);
  rt.setUi(std::make_unique<UiSystem>());
  rt.setVisibility(std::make_unique<VisibilitySystem>());
  // The lambda's shared pointer is what keeps the animation system alive once this function
  // returns.
  auto animation = std::make_shared<AnimationSystem>(rt.assets().assetsDir());
  rt.addSystem(SystemPhase::AfterFrame, [animation](Runtime& r) { animation->update(r); });
  rt.addSystem(SystemPhase::Visibility, [](Runtime& r) { r.visibility()->update(r); });
}

void collectFrame(Runtime& rt, DrawList& out, bool debug) {
  collectWorld(rt, out);
  UiSystem::collect(rt, out);
  // Cleared even without debug, so a reused list drops the outlines of an earlier debug frame.
  out.debugShapes.clear();
  out.debugLines.clear();
  if (debug)
    if (Physics2D* p = Physics2D::of(rt)) p->debugShapes(out.debugShapes, out.debugLines);
}

}  // namespace tw
