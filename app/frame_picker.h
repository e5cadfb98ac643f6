#pragma once
// Chooses each sprite's frame from its object's animator: the front-end's side of animation.

#include "platform/core/runtime.h"

namespace app {

/// Sets SpriteRenderer::frameName on every active renderer with an animator beside it.
void pickFrames(tw::Runtime& runtime);

}  // namespace app
