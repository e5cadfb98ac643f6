#pragma once
#include "platform/component_type.h"
namespace game {
void registerGameComponents(tw::ComponentRegistry& registry);
}
