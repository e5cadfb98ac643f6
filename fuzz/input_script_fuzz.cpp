// Input scripts, parsed and replayed on the menu.
#include "fuzz_entries.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tw::fuzz::loadInputScript(data, size);
  return 0;
}
