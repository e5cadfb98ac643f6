// Project settings files.
#include "fuzz_entries.h"

// Returns 0 for refused settings too, since loadSettings catches SceneError itself.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tw::fuzz::loadSettings(data, size);
  return 0;
}
