#pragma once
// The state of a run as one JSON document: frame, scene, clocks, every object with its components'
// fields, the saved preferences and the log. The same run always gives the same document.

#include "platform/core/runtime.h"
#include "platform/scene/json.h"

namespace tw {

Json dumpRuntime(Runtime& runtime);
Json dumpObject(GameObject& object);

/// The document as text, always valid UTF-8 JSON: bytes of strings (log lines, preferences, names) that
/// are not UTF-8 become U+FFFD.
std::string dumpText(const Json& document);

/// Writes the run's dump to `path` whole or not at all: into a temporary file beside it, then renamed over
/// it, so a failure or a crash midway leaves the previous file. Throws std::runtime_error naming the path.
void writeDumpFile(Runtime& runtime, const std::string& path);

}  // namespace tw
