#pragma once
// The assets folder a test run of the game reads: the scenes and settings of one fixture set with the
// game's own sprites, so the pictures and animation tables are the real ones.

#include <filesystem>
#include <string>

namespace tw::testing_support {

/// Makes `dir`/assets from tests/fixtures/`set` (its scenes/ and project.json) and the game's sprites.
inline std::filesystem::path makeFixtureAssets(const std::filesystem::path& dir, const std::string& set) {
  namespace fs = std::filesystem;
  const fs::path assets = dir / "assets";
  const fs::path fixtures = fs::path(TW_FIXTURES_DIR) / set;
  fs::create_directories(assets);
  // A copy: a test may change its scenes (a reload of broken data) while others read theirs.
  fs::copy(fixtures / "scenes", assets / "scenes", fs::copy_options::recursive);
  fs::create_directory_symlink(fs::path(TW_ASSETS_DIR) / "sprites", assets / "sprites");
  fs::copy_file(fixtures / "project.json", assets / "project.json");
  return assets;
}

}  // namespace tw::testing_support
