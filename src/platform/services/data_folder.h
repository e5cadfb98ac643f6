#pragma once
// Where the game keeps its files on desktop: the XDG data folder. Android front-ends pass their own
// app-private folder instead.

#include <filesystem>
#include <stdexcept>

namespace tw {

/// Thrown when no data folder can be found or created; the message names the folder or the missing variable.
class DataFolderError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// `$XDG_DATA_HOME/trapworlds`, or `$HOME/.local/share/trapworlds` when XDG_DATA_HOME is unset, empty or
/// relative (relative values are to be ignored, as the XDG rules say). Pure: reads no environment and
/// creates nothing. Either argument may be null. Throws DataFolderError when neither gives a folder.
std::filesystem::path dataFolderFrom(const char* xdgDataHome, const char* home);

/// dataFolderFrom() with this process's environment, created (with its parents) when missing.
/// Throws DataFolderError naming the folder when it cannot be created.
std::filesystem::path defaultDataFolder();

/// defaultDataFolder() / "preferences.db": the file to hand to openSqlitePreferences().
std::filesystem::path defaultPreferencesPath();

}  // namespace tw
