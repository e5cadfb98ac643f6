#pragma once
// The JSON library itself, for the runtime's readers and writers of scene data, settings and the dump.
// Components see only the codec declarations (field_codec.h).

#include <nlohmann/json.hpp>

#include "platform/scene/field_codec.h"
