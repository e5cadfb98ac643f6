#pragma once
// The saved preferences as one SQLite file.
//
// Layout: one table `preferences(key TEXT PRIMARY KEY, type TEXT, value)`, type being 'int', 'float' or
// 'string'. Ints are stored as INTEGER, strings as TEXT (bytes as given), floats as the INTEGER holding
// their 32 bits, because a REAL would turn NaN into NULL and may drop the sign of -0.
//
// Rules of use:
// - Reads come from a map loaded at open; each write is its own transaction, committed before the call
//   returns. The journal is the rollback kind with full sync: between writes the whole store is the one
//   file, so copying it (or keeping a damaged copy) takes everything, and writes are rare enough that
//   the write-ahead log's speed buys nothing.
// - Keys and values only ever reach SQL as bound parameters.
// - A write that cannot be committed keeps the new value in memory for this run and writes an error line
//   naming the key and the file; it does not throw, so a full disk never stops the game.
// - One process and one thread use a store at a time.

#include <memory>
#include <stdexcept>
#include <string>

#include "platform/core/log.h"
#include "platform/services/preferences.h"

namespace tw {

/// Thrown when the store cannot be opened or created at all (folder missing and not creatable, permission
/// denied, path is a folder...). The message names the path and says why.
class PreferencesOpenError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// Opens the store at `path`, creating the file and its folder when missing.
///
/// A damaged file (not a database, failing the integrity check, unreadable table, rows with a bad type or
/// value) is never dropped silently: its bytes are kept beside it as `<path>.damaged-<n>` (first free n),
/// the readable rows are salvaged into a fresh file at `path`, and an error line says what was found and
/// where the copy is. Error lines go to `log`, or to stderr when `log` is null.
///
/// Throws PreferencesOpenError when no store can be opened at `path`.
std::unique_ptr<Preferences> openSqlitePreferences(const std::string& path, Log* log = nullptr);

}  // namespace tw
