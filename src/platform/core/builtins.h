#pragma once
// The runtime's own component types and systems, installed the same way by every front-end and test.

#include "platform/core/component_type.h"
#include "platform/core/runtime.h"
#include "platform/present/draw_list.h"

namespace tw {

/// Registers RigidBody2D, the colliders, PlatformEffector2D, SpriteRenderer, WorldText, Camera,
/// Animator, AudioSource, Canvas, UiRect, Image, Text and Button.
void registerPlatformComponents(ComponentRegistry& registry);

/// Installs physics, the user-interface state and the visibility and animation updates of a frame.
void installSystems(Runtime& runtime);

/// Everything a frame shows: world, widgets and (with `debug`) collider outlines.
void collectFrame(Runtime& runtime, DrawList& out, bool debug);

}  // namespace tw
