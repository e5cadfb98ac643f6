#include "platform/services/sqlite_preferences.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>

namespace tw {

namespace fs = std::filesystem;

namespace {

struct DbCloser {
  void operator()(sqlite3* db) const { sqlite3_close(db); }
};
using Db = std::unique_ptr<sqlite3, DbCloser>;

struct StmtFinalizer {
  void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
};
using Stmt = std::unique_ptr<sqlite3_stmt, StmtFinalizer>;

using Rows = std::map<std::string, PrefValue>;

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS preferences(key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value)";
constexpr const char* kUpsert = "INSERT OR REPLACE INTO preferences(key, type, value) VALUES(?1, ?2, ?3)";
constexpr const char* kDelete = "DELETE FROM preferences WHERE key = ?1";
constexpr const char* kSelectAll = "SELECT key, type, value FROM preferences";
// How long a call waits for another process holding the file's lock before it gives up.
constexpr int kBusyTimeoutMs = 5000;
// How many of the damage findings are written out one per line; the rest are only counted.
constexpr size_t kDetailLines = 8;

std::string inQuotes(const std::string& path) {
  return "'" + path + "'";
}

// Errors that say the file's content is bad, as opposed to errors of the surroundings (locked by another
// process, disk failing, permission): only the first kind may send the file to a damaged copy.
bool isDamage(int rc) {
  int primary = rc & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_ERROR ||
         primary == SQLITE_MISMATCH;
}

[[noreturn]] void failOpen(const std::string& path, const std::string& why) {
  throw PreferencesOpenError("cannot open preferences " + inQuotes(path) + ": " + why);
}

Stmt prepare(sqlite3* db, const char* sql, int* rc) {
  sqlite3_stmt* stmt = nullptr;
  *rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
  return Stmt(stmt);
}

void bindText(sqlite3_stmt* stmt, int index, const std::string& text) {
  sqlite3_bind_text(stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

std::string columnText(sqlite3_stmt* stmt, int column) {
  const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
  return bytes ? std::string(bytes, static_cast<size_t>(sqlite3_column_bytes(stmt, column))) : std::string();
}

const char* typeName(const PrefValue& value) {
  static constexpr const char* kNames[] = {"int", "float", "string"};
  return kNames[value.index()];
}

void bindValue(sqlite3_stmt* stmt, int index, const PrefValue& value) {
  if (auto* i = std::get_if<int32_t>(&value)) sqlite3_bind_int64(stmt, index, *i);
  if (auto* f = std::get_if<float>(&value)) sqlite3_bind_int64(stmt, index, std::bit_cast<uint32_t>(*f));
  if (auto* s = std::get_if<std::string>(&value)) bindText(stmt, index, *s);
}

// The value of one row, or the reason it cannot be one.
std::optional<PrefValue> decodeValue(sqlite3_stmt* stmt, std::string* why) {
  std::string type = columnText(stmt, 1);
  int storage = sqlite3_column_type(stmt, 2);
  if (type == "string" && storage == SQLITE_TEXT) return columnText(stmt, 2);
  if ((type == "int" || type == "float") && storage == SQLITE_INTEGER) {
    int64_t raw = sqlite3_column_int64(stmt, 2);
    if (type == "int" && raw >= INT32_MIN && raw <= INT32_MAX) return static_cast<int32_t>(raw);
    if (type == "float" && raw >= 0 && raw <= UINT32_MAX)
      return std::bit_cast<float>(static_cast<uint32_t>(raw));
  }
  *why = "bad " + (type.empty() ? std::string("(empty)") : "'" + type + "'") + " value";
  return std::nullopt;
}

// What reading a file found: the rows that are sound and, for a damaged file, what was wrong.
struct Loaded {
  Rows rows;
  std::vector<std::string> problems;
  /// The table exists but its key is not unique (written by an old or foreign writer), so every save
  /// added a row; the rows were read oldest first, the newest value of each key kept.
  bool keyNotUnique = false;
};

// Records a failed call: damage goes to the findings, anything else means the store cannot be opened.
void noteFailure(sqlite3* db, int rc, const std::string& path, const std::string& doing, Loaded* loaded) {
  if (!isDamage(rc)) failOpen(path, doing + ": " + sqlite3_errmsg(db));
  loaded->problems.push_back(doing + ": " + sqlite3_errmsg(db));
}

// Runs SQLite's integrity check; false when the file could not even be read as a database.
bool checkIntegrity(sqlite3* db, const std::string& path, Loaded* loaded) {
  int rc = 0;
  Stmt stmt = prepare(db, "PRAGMA integrity_check", &rc);
  while (rc == SQLITE_OK || rc == SQLITE_ROW) {
    rc = sqlite3_step(stmt.get());
    if (rc != SQLITE_ROW) break;
    std::string line = columnText(stmt.get(), 0);
    if (line != "ok") loaded->problems.push_back("integrity check: " + line);
  }
  if (rc == SQLITE_DONE) return true;
  noteFailure(db, rc, path, "reading the file", loaded);
  return false;
}

// Keeps the row `stmt` is on (key, type, value) when it makes sense, else notes why not.
void takeRow(sqlite3_stmt* stmt, Loaded* loaded) {
  // The storage class must be asked before columnText(), which converts the value in place.
  bool keyIsText = sqlite3_column_type(stmt, 0) == SQLITE_TEXT;
  std::string key = columnText(stmt, 0);
  std::string why = keyIsText ? "" : "key is not text";
  auto value = why.empty() ? decodeValue(stmt, &why) : std::nullopt;
  if (value)
    loaded->rows[key] = std::move(*value);
  else
    loaded->problems.push_back("row " + inQuotes(key) + ": " + why);
}

// Reads every row in table order; false when a damaged page stopped the scan.
bool readRows(sqlite3* db, const std::string& path, Loaded* loaded) {
  int rc = 0;
  Stmt stmt = prepare(db, kSelectAll, &rc);
  while (rc == SQLITE_OK || rc == SQLITE_ROW) {
    rc = sqlite3_step(stmt.get());
    if (rc == SQLITE_ROW) takeRow(stmt.get(), loaded);
  }
  if (rc == SQLITE_DONE) return true;
  noteFailure(db, rc, path, "reading the rows", loaded);
  return false;
}

// After a scan stopped at a damaged page: walks the key index (a separate tree, often intact) and fetches
// each key not yet read on its own, so one bad page costs only the rows on it.
void salvageByKey(sqlite3* db, Loaded* loaded) {
  int rc = 0;
  Stmt keys = prepare(db, "SELECT key FROM preferences ORDER BY key", &rc);
  Stmt row = prepare(db, "SELECT key, type, value FROM preferences WHERE key = ?1", &rc);
  if (!keys || !row) return;
  while (sqlite3_step(keys.get()) == SQLITE_ROW) {
    if (sqlite3_column_type(keys.get(), 0) != SQLITE_TEXT) continue;
    std::string key = columnText(keys.get(), 0);
    if (loaded->rows.count(key)) continue;
    bindText(row.get(), 1, key);
    if (sqlite3_step(row.get()) == SQLITE_ROW) takeRow(row.get(), loaded);
    sqlite3_reset(row.get());
  }
}

void exec(sqlite3* db, const std::string& path, const char* sql) {
  int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) failOpen(path, std::string(sql) + ": " + sqlite3_errmsg(db));
}

Db openFile(const std::string& path) {
  sqlite3* raw = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  Db db(raw);
  if (rc != SQLITE_OK) failOpen(path, raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc));
  sqlite3_busy_timeout(db.get(), kBusyTimeoutMs);
  // SQLite quietly falls back to read-only for a write-protected file; a store that cannot save is an error.
  if (sqlite3_db_readonly(db.get(), "main") == 1) failOpen(path, "the file is read-only");
  return db;
}

int userVersion(sqlite3* db) {
  int rc = 0;
  Stmt stmt = prepare(db, "PRAGMA user_version", &rc);
  if (rc != SQLITE_OK || sqlite3_step(stmt.get()) != SQLITE_ROW) return -1;
  return sqlite3_column_int(stmt.get(), 0);
}

// The folder takes the journal of every write: a file made there and removed at once proves it can.
void proveFolderWritable(const std::string& path) {
  const std::string probe = path + "-probe-" + std::to_string(::getpid());
  const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) failOpen(path, "its folder does not take new files: " + std::string(std::strerror(errno)));
  ::close(fd);
  ::unlink(probe.c_str());
}

// Makes an opened file ready for writes, proving at open time that the file and its folder (where the
// journal goes) are writable, rather than failing on the first setting saved. A new file gets the
// table and its version written (that write is the proof); a file that has them is not written at
// every start (a journalled, synced transaction, some milliseconds of each start) and its folder is
// tried with a file instead.
void prepareForWrites(sqlite3* db, const std::string& path) {
  exec(db, path, "PRAGMA journal_mode = DELETE");
  exec(db, path, "PRAGMA synchronous = FULL");
  exec(db, path, kCreateTable);
  if (userVersion(db) == 1) {
    proveFolderWritable(path);
    return;
  }
  exec(db, path, "PRAGMA user_version = 1");
}

// Whether an existing table lacks the primary key on `key` (an absent table is created with it).
bool keyIsNotUnique(sqlite3* db) {
  int rc = 0;
  Stmt stmt = prepare(db, "SELECT pk FROM pragma_table_info('preferences') WHERE name = 'key'", &rc);
  if (rc != SQLITE_OK || sqlite3_step(stmt.get()) != SQLITE_ROW) return false;
  return sqlite3_column_int(stmt.get(), 0) == 0;
}

Loaded load(sqlite3* db, const std::string& path) {
  Loaded loaded;
  bool checked = checkIntegrity(db, path, &loaded);
  if (checked && loaded.problems.empty()) {
    loaded.keyNotUnique = keyIsNotUnique(db);
    exec(db, path, kCreateTable);
  }
  // A check that stopped halfway may still leave most rows readable; only a file that is no database
  // at all has nothing to salvage.
  if (!checked && sqlite3_errcode(db) == SQLITE_NOTADB) return loaded;
  if (!readRows(db, path, &loaded)) salvageByKey(db, &loaded);
  return loaded;
}

std::string firstFreeDamagedPath(const std::string& path) {
  for (int n = 1;; ++n) {
    std::string candidate = path + ".damaged-" + std::to_string(n);
    std::error_code ec;
    if (!fs::exists(candidate, ec) && !ec) return candidate;
    if (ec) failOpen(path, "cannot look for a free damaged-copy name: " + ec.message());
  }
}

// Keeps the damaged bytes and any journal beside them; refuses to go on when the copy cannot be made,
// so the only copy of the player's settings is never overwritten.
std::string keepDamagedCopy(const std::string& path) {
  std::string copy = firstFreeDamagedPath(path);
  std::error_code ec;
  fs::copy_file(path, copy, ec);
  if (ec) failOpen(path, "damaged, and cannot keep a copy at " + inQuotes(copy) + ": " + ec.message());
  // A leftover journal belongs to the damaged bytes; left in place, it would be played into the fresh file.
  for (const char* suffix : {"-journal", "-wal", "-shm"}) {
    if (fs::exists(path + suffix, ec)) fs::rename(path + suffix, copy + suffix, ec);
    if (ec) failOpen(path, std::string("cannot move the damaged file's ") + suffix + ": " + ec.message());
  }
  return copy;
}

void insertAll(sqlite3* db, const std::string& path, const Rows& rows) {
  int rc = 0;
  Stmt stmt = prepare(db, kUpsert, &rc);
  if (rc != SQLITE_OK) failOpen(path, sqlite3_errmsg(db));
  for (const auto& [key, value] : rows) {
    bindText(stmt.get(), 1, key);
    bindText(stmt.get(), 2, typeName(value));
    bindValue(stmt.get(), 3, value);
    if (sqlite3_step(stmt.get()) != SQLITE_DONE)
      failOpen(path, "writing salvaged rows: " + std::string(sqlite3_errmsg(db)));
    sqlite3_reset(stmt.get());
  }
}

// Builds the fresh file next to the damaged one and swaps it in with one rename, so a crash midway leaves
// either the damaged file (found again next time) or the complete fresh one.
void writeFreshFile(const std::string& path, const Rows& rows) {
  std::string fresh = path + ".fresh";
  std::error_code ec;
  fs::remove(fresh, ec);
  fs::remove(fresh + "-journal", ec);
  {
    Db db = openFile(fresh);
    prepareForWrites(db.get(), fresh);
    exec(db.get(), fresh, "BEGIN");
    insertAll(db.get(), fresh, rows);
    exec(db.get(), fresh, "COMMIT");
  }
  fs::rename(fresh, path, ec);
  if (ec) failOpen(path, "cannot replace the damaged file: " + ec.message());
}

void reportDamage(Log& log, const std::string& path, const std::string& copy, const Loaded& loaded) {
  log.error("preferences " + inQuotes(path) + " are damaged; kept a copy at " + inQuotes(copy) + ", saved " +
            std::to_string(loaded.rows.size()) + " readable keys into a fresh file");
  size_t shown = std::min(loaded.problems.size(), kDetailLines);
  for (size_t i = 0; i < shown; ++i) log.error("  " + loaded.problems[i]);
  if (loaded.problems.size() > shown)
    log.error("  and " + std::to_string(loaded.problems.size() - shown) + " more problems");
}

// Rebuilds a table without a unique key in place, in one transaction: one row per key, its newest value.
void rebuildWithUniqueKey(sqlite3* db, const std::string& path, const Rows& rows, Log& log) {
  exec(db, path, "BEGIN IMMEDIATE");
  exec(db, path, "DROP TABLE IF EXISTS preferences_unkeyed");
  exec(db, path, "ALTER TABLE preferences RENAME TO preferences_unkeyed");
  exec(db, path, kCreateTable);
  insertAll(db, path, rows);
  exec(db, path, "DROP TABLE preferences_unkeyed");
  exec(db, path, "COMMIT");
  log.error("preferences " + inQuotes(path) + " had no unique key; rebuilt with the newest value of " +
            std::to_string(rows.size()) + " keys");
}

class SqlitePreferences : public Preferences {
 public:
  SqlitePreferences(std::string path, Db db, Rows rows, Log* log)
      : path_(std::move(path)), db_(std::move(db)), rows_(std::move(rows)), log_(log) {}

  std::optional<PrefValue> get(const std::string& key) const override {
    auto it = rows_.find(key);
    if (it == rows_.end()) return std::nullopt;
    return it->second;
  }

  std::vector<std::pair<std::string, PrefValue>> all() const override { return {rows_.begin(), rows_.end()}; }

 protected:
  void erase(const std::string& key) override {
    rows_.erase(key);
    openBatchTransaction();
    int rc = 0;
    Stmt stmt = prepare(db_.get(), kDelete, &rc);
    if (rc == SQLITE_OK) {
      bindText(stmt.get(), 1, key);
      rc = sqlite3_step(stmt.get());
    }
    if (rc != SQLITE_DONE) reportWriteFailure("delete", key);
  }

  void write(const std::string& key, const PrefValue& value) override {
    rows_[key] = value;
    openBatchTransaction();
    int rc = 0;
    Stmt stmt = prepare(db_.get(), kUpsert, &rc);
    if (rc == SQLITE_OK) {
      bindText(stmt.get(), 1, key);
      bindText(stmt.get(), 2, typeName(value));
      bindValue(stmt.get(), 3, value);
      rc = sqlite3_step(stmt.get());
    }
    if (rc != SQLITE_DONE) reportWriteFailure("save", key);
  }

  // A batch opens its transaction at its first write: most batches (a count saved every frame in
  // case it changed) write nothing, and then they cost no file locks and no journal.
  void beginTransaction() override { batchWaiting_ = true; }

  void openBatchTransaction() {
    if (!batchWaiting_) return;
    batchWaiting_ = false;
    // IMMEDIATE takes the write lock before the batch's first write, so the batch cannot fail
    // halfway for want of it.
    if (sqlite3_exec(db_.get(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
      reportBatchFailure("begin");
  }

  void commitTransaction() override {
    batchWaiting_ = false;
    if (sqlite3_get_autocommit(db_.get())) return;  // the begin failed, or SQLite rolled back on an error
    if (sqlite3_exec(db_.get(), "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK) return;
    reportBatchFailure("commit");
    // Leaves the file at the old values, all of them; later writes start afresh.
    sqlite3_exec(db_.get(), "ROLLBACK", nullptr, nullptr, nullptr);
  }

 private:
  void reportBatchFailure(const char* action) {
    log_->error(std::string("cannot ") + action + " a batch of preferences in " + inQuotes(path_) + ": " +
                sqlite3_errmsg(db_.get()));
  }

  void reportWriteFailure(const char* action, const std::string& key) {
    log_->error(std::string("cannot ") + action + " preference " + inQuotes(key) + " in " + inQuotes(path_) +
                ": " + sqlite3_errmsg(db_.get()));
  }

  /// The file, for messages.
  std::string path_;
  Db db_;
  /// Mirror of the table; every read is served from here.
  Rows rows_;
  /// Where write failures are reported; never null.
  Log* log_;
  /// A batch is open and has not written yet: its transaction begins with its first write.
  bool batchWaiting_ = false;
};

// Used when the caller gives no log, so damage and failed writes still reach someone.
Log& stderrLog() {
  struct TerminalLog {
    Log log;
    TerminalLog() { log.addTerminal(); }
  };
  static TerminalLog terminal;
  return terminal.log;
}

void createFolderFor(const std::string& path) {
  fs::path folder = fs::path(path).parent_path();
  if (folder.empty()) return;
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) failOpen(path, "cannot create the folder " + inQuotes(folder.string()) + ": " + ec.message());
}

}  // namespace

std::unique_ptr<Preferences> openSqlitePreferences(const std::string& path, Log* log) {
  Log& out = log ? *log : stderrLog();
  createFolderFor(path);
  Db db = openFile(path);
  Loaded loaded = load(db.get(), path);
  if (!loaded.problems.empty()) {
    db.reset();
    std::string copy = keepDamagedCopy(path);
    writeFreshFile(path, loaded.rows);
    reportDamage(out, path, copy, loaded);
    db = openFile(path);
  } else if (loaded.keyNotUnique) {
    rebuildWithUniqueKey(db.get(), path, loaded.rows, out);
  }
  prepareForWrites(db.get(), path);
  return std::make_unique<SqlitePreferences>(path, std::move(db), std::move(loaded.rows), &out);
}

}  // namespace tw
