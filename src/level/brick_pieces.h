#pragma once
// Breaking a block into four flying pieces, shared by bricks and destroy-blocks.

#include "platform/core/object.h"

namespace game {

/// Copies `piece` four times at the block, flings the copies at (3, 12), (-3, 12), (3, 8), (-3, 8)
/// and destroys the block. Does nothing once the block is destroyed (a second contact in the same
/// step must not make four more pieces).
void BreakIntoPieces(tw::GameObject& block, const tw::Ref<tw::GameObject>& piece);

}  // namespace game
