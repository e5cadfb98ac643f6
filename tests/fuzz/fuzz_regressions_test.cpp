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

TEST(FuzzRegressions, EveryKeptFindingLoadsOrIsRefusedCleanly) {
  const Target targets[] = {{"scene", fuzz::loadScene},
                            {"settings", fuzz::loadSettings},
                            {"input_script", fuzz::loadInputScript},
                            {"map", fuzz::loadMap}};
  for (const Target& target : targets) {
    const fs::path folder = fs::path(TW_FUZZ_REGRESSIONS_DIR) / target.folder;
    if (!fs::is_directory(folder)) continue;
    for (const auto& entry : fs::directory_iterator(folder)) {
      if (entry.path().filename().string().front() == '.') continue;
      SCOPED_TRACE(entry.path().string());
      std::ifstream in(entry.path(), std::ios::binary);
      const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
      EXPECT_NO_THROW(target.entry(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    }
  }
}

}  // namespace
}  // namespace tw
