// The quick JSON reader against the library's parser: whatever it reads must be the library's tree.
#include "fuzz_entries.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tw::fuzz::readJson(data, size);
  return 0;
}
