// What the SQLite store does with files it did not write cleanly, and with places it cannot write.

#include "platform/services/sqlite_preferences.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <optional>
#include <thread>

#include "temp_folder.h"

namespace tw {
namespace {

namespace fs = std::filesystem;
using testing_support::readBytes;
using testing_support::writeBytes;

class SqliteStoreFile : public ::testing::Test {
 protected:
  void SetUp() override { log.keepInMemory(); }

  std::unique_ptr<Preferences> open() { return openSqlitePreferences(path.string(), &log); }

  // Writes rows straight into a file the way a buggy or foreign writer might.
  void writeRawRows(const std::vector<std::string>& inserts) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.string().c_str(), &db), SQLITE_OK);
    std::string sql = "CREATE TABLE preferences(key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value);";
    for (const auto& insert : inserts) sql += "INSERT INTO preferences VALUES" + insert + ";";
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
  }

  std::string errorText() const {
    std::string text;
    for (const auto& entry : log.entries())
      if (entry.level == LogLevel::Error) text += std::string(entry.text) + "\n";
    return text;
  }

  // The damaged bytes are kept, the report names the file and the copy, and the fresh file opens clean.
  void expectKeptAndReported(const std::string& damagedBytes) {
    fs::path copy = path.string() + ".damaged-1";
    EXPECT_EQ(readBytes(copy), damagedBytes);
    EXPECT_NE(errorText().find(path.string()), std::string::npos) << errorText();
    EXPECT_NE(errorText().find(copy.string()), std::string::npos) << errorText();
    size_t linesAfterFirstOpen = log.entries().size();
    auto again = open();
    EXPECT_EQ(log.entries().size(), linesAfterFirstOpen) << errorText();
    EXPECT_FALSE(fs::exists(path.string() + ".damaged-2"));
  }

  fs::path folder = testing_support::freshTestFolder();
  fs::path path = folder / "preferences.db";
  Log log;
};

TEST_F(SqliteStoreFile, NotADatabaseIsKeptAsideAndAFreshStoreOpens) {
  const std::string garbage = "this was never a database, it's a saved note: 最高分 9000\n";
  writeBytes(path, garbage);
  {
    auto prefs = open();
    EXPECT_TRUE(prefs->all().empty());
    prefs->setInt("lives", 3);
  }
  expectKeptAndReported(garbage);
  EXPECT_EQ(open()->getInt("lives"), 3);
}

TEST_F(SqliteStoreFile, RowsWithBadTypesAreDroppedAndTheRestSalvaged) {
  writeRawRows({"('volume', 'float', 1056964608)",  // 0.5f
                "('name', 'string', '玩家')", "('level', 'int', 4)", "('text-as-int', 'int', 'four')",
                "('too-big', 'int', 4294967296)", "('bool', 'bool', 1)", "('float-as-real', 'float', 0.5)",
                "('null', 'string', NULL)", "(X'6b6579', 'int', 1)" /* a key stored as bytes */});
  const std::string damaged = readBytes(path);
  {
    auto prefs = open();
    EXPECT_EQ(prefs->all().size(), 3u);
    EXPECT_EQ(prefs->getFloat("volume"), 0.5f);
    EXPECT_EQ(prefs->getString("name"), "玩家");
    EXPECT_EQ(prefs->getInt("level"), 4);
  }
  for (const char* bad : {"text-as-int", "too-big", "bool", "float-as-real", "null", "not text"})
    EXPECT_NE(errorText().find(bad), std::string::npos) << bad << "\n" << errorText();
  expectKeptAndReported(damaged);
  EXPECT_EQ(open()->all().size(), 3u);
}

TEST_F(SqliteStoreFile, AFileFailingTheIntegrityCheckIsKeptAndTheStoreStillWorks) {
  {
    auto prefs = open();
    for (int i = 0; i < 300; ++i)
      prefs->setString("key" + std::to_string(i), std::string(100, static_cast<char>('a' + i % 26)));
  }
  // Scribble over all of the fourth page: one of the table's leaves, well past the header and schema.
  std::string bytes = readBytes(path);
  ASSERT_GT(bytes.size(), 6u * 4096u);
  for (size_t i = 3 * 4096; i < 4 * 4096; ++i) bytes[i] = static_cast<char>(0xA5);
  writeBytes(path, bytes);
  {
    auto prefs = open();
    // Only the rows on the scribbled page are lost; the rest are fetched past it by key.
    EXPECT_LT(prefs->all().size(), 300u);
    EXPECT_GT(prefs->all().size(), 250u);
    for (const auto& [key, value] : prefs->all())
      EXPECT_EQ(std::get<std::string>(value),
                std::string(100, static_cast<char>('a' + std::stoi(key.substr(3)) % 26)))
          << key;
    prefs->setInt("after", 1);
  }
  expectKeptAndReported(bytes);
  EXPECT_EQ(open()->getInt("after"), 1);
}

TEST_F(SqliteStoreFile, EachDamageGetsItsOwnCopy) {
  writeBytes(path, std::string(64, 'x'));
  open();
  writeBytes(path, std::string(64, 'y'));
  open();
  EXPECT_EQ(readBytes(path.string() + ".damaged-1"), std::string(64, 'x'));
  EXPECT_EQ(readBytes(path.string() + ".damaged-2"), std::string(64, 'y'));
}

TEST_F(SqliteStoreFile, AnEmptyFileIsANewStoreNotDamage) {
  writeBytes(path, "");
  open()->setInt("a", 1);
  EXPECT_TRUE(log.entries().empty()) << errorText();
  EXPECT_FALSE(fs::exists(path.string() + ".damaged-1"));
}

TEST_F(SqliteStoreFile, AWriteThatCannotBeSavedIsReportedAndKeptForTheRun) {
  auto prefs = open();
  prefs->setInt("lives", 3);
  // With its folder gone the journal cannot be created, so the next commit must fail.
  fs::remove_all(folder);
  prefs->setInt("lives", 4);
  prefs->deleteKey("lives");
  prefs->setString("名字", "x");
  EXPECT_EQ(prefs->getString("名字"), "x");
  EXPECT_FALSE(prefs->hasKey("lives"));
  ASSERT_EQ(log.entries().size(), 3u) << errorText();
  EXPECT_NE(log.entries()[0].text.find("'lives'"), std::string::npos) << errorText();
  EXPECT_NE(log.entries()[2].text.find("'名字'"), std::string::npos) << errorText();
  EXPECT_NE(log.entries()[2].text.find(path.string()), std::string::npos) << errorText();
}

// What another process sees in the file: the int under `key`, or nullopt when the key is absent.
std::optional<int64_t> readFromOutside(const fs::path& path, const std::string& key) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(path.string().c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* stmt = nullptr;
  sqlite3_prepare_v2(db, "SELECT value FROM preferences WHERE key = ?1", -1, &stmt, nullptr);
  sqlite3_bind_text(stmt, 1, key.c_str(), -1, SQLITE_TRANSIENT);
  std::optional<int64_t> value;
  if (sqlite3_step(stmt) == SQLITE_ROW) value = sqlite3_column_int64(stmt, 0);
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  return value;
}

TEST_F(SqliteStoreFile, ABatchReachesTheFileWholeWhenTheOutermostBatchEnds) {
  auto prefs = open();
  prefs->setInt("hp", 5);
  {
    auto batch = prefs->batch();
    prefs->setInt("hp", 6);
    {
      auto inner = prefs->batch();
      prefs->setInt("starttime", 600);
    }
    EXPECT_EQ(prefs->getInt("hp"), 6);  // reads see the batch at once
    EXPECT_EQ(readFromOutside(path, "hp"), 5);
    EXPECT_EQ(readFromOutside(path, "starttime"), std::nullopt);
  }
  EXPECT_EQ(readFromOutside(path, "hp"), 6);
  EXPECT_EQ(readFromOutside(path, "starttime"), 600);
  EXPECT_TRUE(log.entries().empty()) << errorText();
}

// The game saves its counts under a batch every frame in case one changed: a batch with no write
// must not take the file's write lock (nor cost a transaction).
TEST_F(SqliteStoreFile, ABatchThatWritesNothingTakesNoLock) {
  auto prefs = open();
  prefs->setInt("hp", 5);
  auto batch = prefs->batch();
  EXPECT_EQ(prefs->getInt("hp"), 5);
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(path.string().c_str(), &other), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE; ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK)
      << sqlite3_errmsg(other);
  sqlite3_close(other);
  EXPECT_TRUE(log.entries().empty()) << errorText();
}

// A start reads the store and writes nothing to it (a write at every start costs a synced transaction);
// the folder is still tried for writes, and the trial leaves nothing behind.
TEST_F(SqliteStoreFile, OpeningASavedStoreLeavesItsFileAsItWas) {
  open()->setInt("hp", 5);
  const std::string saved = readBytes(path);
  const auto writeTime = fs::last_write_time(path);
  {
    auto prefs = open();
    EXPECT_EQ(prefs->getInt("hp"), 5);
    EXPECT_EQ(readBytes(path), saved);
    EXPECT_EQ(fs::last_write_time(path), writeTime);
    prefs->setInt("hp", 6);
  }
  EXPECT_EQ(open()->getInt("hp"), 6);
  size_t files = 0;
  for (const auto& entry : fs::directory_iterator(folder)) files += entry.path() != path;
  EXPECT_EQ(files, 0u);
  EXPECT_TRUE(log.entries().empty()) << errorText();
}

TEST_F(SqliteStoreFile, ATableWithoutAUniqueKeyIsRebuiltKeepingTheNewestValues) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.string().c_str(), &db), SQLITE_OK);
  const char* sql =
      "CREATE TABLE preferences(key TEXT, type TEXT, value);"
      "INSERT INTO preferences VALUES('hp', 'int', 20), ('name', 'string', '猫'), ('hp', 'int', 7),"
      "('volume', 'float', 1056964608), ('hp', 'int', 3);";
  ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
  {
    auto prefs = open();
    EXPECT_EQ(prefs->getInt("hp"), 3);
    EXPECT_EQ(prefs->getString("name"), "猫");
    EXPECT_EQ(prefs->getFloat("volume"), 0.5f);
    prefs->setInt("hp", 4);
  }
  EXPECT_NE(errorText().find("no unique key"), std::string::npos) << errorText();
  const size_t linesAfterRepair = log.entries().size();
  auto again = open();
  EXPECT_EQ(again->getInt("hp"), 4);
  EXPECT_EQ(again->all().size(), 3u);
  EXPECT_EQ(log.entries().size(), linesAfterRepair) << errorText();
}

TEST_F(SqliteStoreFile, AFileLockedForAMomentIsWaitedFor) {
  open()->setInt("hp", 9);
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(path.string().c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  std::thread release([other] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
  });
  std::unique_ptr<Preferences> prefs;
  EXPECT_NO_THROW(prefs = open());
  release.join();
  sqlite3_close(other);
  ASSERT_TRUE(prefs);
  EXPECT_EQ(prefs->getInt("hp"), 9);
}

TEST(SqlitePreferencesOpen, CreatesMissingFolders) {
  auto path = testing_support::freshTestFolder() / "a" / "b" / "preferences.db";
  openSqlitePreferences(path.string())->setInt("x", 1);
  EXPECT_EQ(openSqlitePreferences(path.string())->getInt("x"), 1);
}

TEST(SqlitePreferencesOpen, AnUnopenablePathIsAClearErrorNamingIt) {
  auto folder = testing_support::freshTestFolder();
  writeBytes(folder / "a-file", "not a folder");
  fs::create_directories(folder / "a-folder");
  // Root ignores permission bits, so these are the unopenable places that hold for every user.
  const fs::path paths[] = {folder / "a-file" / "preferences.db", folder / "a-folder"};
  for (const auto& path : paths) {
    try {
      openSqlitePreferences(path.string());
      ADD_FAILURE() << "opened " << path;
    } catch (const PreferencesOpenError& e) {
      EXPECT_NE(std::string(e.what()).find(path.string()), std::string::npos) << e.what();
    }
  }
  EXPECT_EQ(readBytes(folder / "a-file"), "not a folder");
}

}  // namespace
}  // namespace tw
