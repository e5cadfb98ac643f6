// Scene and loadable-object files, built and run.
#include "fuzz_entries.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tw::fuzz::loadScene(data, size);
  return 0;
}
