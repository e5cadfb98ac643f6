#pragma once
// The state of a run as one JSON document: frame, scene, clocks, every object with its components'
// fields, the saved preferences and the log. The same run always gives the same document.

#include "platform/core/runtime.h"
#include "platform/scene/field_codec.h"

namespace tw {

Json dumpRuntime(Runtime& runtime);
Json dumpObject(GameObject& object);

}  // namespace tw
