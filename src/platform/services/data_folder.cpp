/*
 * Chooses the data folder from two environment values, creates it and builds the preferences path
 * on it, so asking for that path also touches the disk.
 */
#include "platform/services/data_folder.h"

#include <cstdlib>

namespace tw {

namespace fs = std::filesystem;

namespace {

bool isAbsoluteValue(const char* value) {
  // The null test must come first, since a path cannot be built from a null pointer.
  return value && value[0] != '\0' && fs::path(value).is_absolute();
}

}  // namespace

fs::path dataFolderFrom(const char* xdgDataHome, const char* home) {
  if (isAbsoluteValue(xdgDataHome)) return fs::path(xdgDataHome) / "trapworlds";
  if (isAbsoluteValue(home)) return fs::path(home) / ".local" / "share" / "trapworlds";
  throw DataFolderError("no data folder: neither XDG_DATA_HOME nor HOME is set to an absolute path");
}

fs::path defaultDataFolder() {
  fs::path folder = dataFolderFrom(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
  std::error_code ec;
  // With ec given, a failure is reported there and leaves as DataFolderError; a folder that
  // already exists is no error.
  fs::create_directories(folder, ec);
  if (ec) throw DataFolderError("cannot create the data folder '" + folder.string() + "': " + ec.message());
  return folder;
}

fs::path defaultPreferencesPath() {
  return defaultDataFolder() / "preferences.db";
}

}  // namespace tw
