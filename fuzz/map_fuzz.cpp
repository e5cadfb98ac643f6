// Tiled map files, loaded with the shipped tilesets and built into a scene.
#include "fuzz_entries.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tw::fuzz::loadMap(data, size);
  return 0;
}
