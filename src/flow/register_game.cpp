#include "flow/register_game.h"
namespace game {
void registerGameComponents(tw::ComponentRegistry&) {}
}
