// Every input a fuzzer once broke a loader with, replayed through the same entry: each must now be
// accepted or refused cleanly. New findings land in fuzz/regressions/TARGET/ (see scripts/fuzz).

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "fuzz_entries.h"

namespace tw {
namespace {

namespace fs = std::filesystem;

struct Target {
  const char* folder;
  void (*entry)(const uint8_t*, size_t);
};

void loadMapEntry(const uint8_t* data, size_t size) {
  fuzz::loadMap(data, size);
}

std::string bytesOf(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(FuzzRegressions, EveryKeptFindingLoadsOrIsRefusedCleanly) {
  const Target targets[] = {{"scene", fuzz::loadScene},
                            {"settings", fuzz::loadSettings},
                            {"input_script", fuzz::loadInputScript},
                            {"map", loadMapEntry},
                            {"json_reader", fuzz::readJson}};
  for (const Target& target : targets) {
    const fs::path folder = fs::path(TW_FUZZ_REGRESSIONS_DIR) / target.folder;
    if (!fs::is_directory(folder)) continue;
    for (const auto& entry : fs::directory_iterator(folder)) {
      if (entry.path().filename().string().front() == '.') continue;
      SCOPED_TRACE(entry.path().string());
      const std::string bytes = bytesOf(entry.path());
      EXPECT_NO_THROW(target.entry(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    }
  }
}

// The fuzzer starts from these: a seed the harness refuses would leave the map's properties and its
// frames of play unreached, as every seed once was.
TEST(FuzzSeeds, EveryMapSeedLoadsFullyInTheHarness) {
  size_t seeds = 0;
  for (const auto& entry : fs::directory_iterator(fs::path(TW_FUZZ_SEEDS_DIR) / "map")) {
    if (entry.path().extension() != ".tmj") continue;
    SCOPED_TRACE(entry.path().string());
    const std::string bytes = bytesOf(entry.path());
    EXPECT_TRUE(fuzz::loadMap(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    ++seeds;
  }
  EXPECT_GE(seeds, 4u * 7u);
}

}  // namespace
}  // namespace tw
