#pragma once
// How every component recognises the player among the objects it meets.

namespace tw {
class GameObject;
}

namespace game {

/// Whether the object is the player (its tag contains "Player"); false for null.
bool isPlayer(const tw::GameObject* object);

}  // namespace game
