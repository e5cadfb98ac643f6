// The behaviour every preference store must share, run against each store. The SQLite store is closed
// and reopened between writing and reading, so these also prove what reaches the file.

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <functional>
#include <limits>

#include "platform/services/preferences.h"
#include "platform/services/sqlite_preferences.h"
#include "temp_folder.h"

namespace tw {
namespace {

// Opens a store and, for stores with a file, closes and reopens it.
class StoreUnderTest {
 public:
  virtual ~StoreUnderTest() = default;
  // Ask for this again after each reopen(): the SQLite version destroys the old object there, so a
  // kept reference would dangle.
  virtual Preferences& store() = 0;
  virtual void reopen() = 0;
};

class MemoryStore : public StoreUnderTest {
 public:
  Preferences& store() override { return *prefs_; }
  // Nothing to close, so the same object stays in use and the shared tests only check that its
  // values stay readable.
  void reopen() override {}

 private:
  std::unique_ptr<Preferences> prefs_ = makeMemoryPreferences();
};

class SqliteStore : public StoreUnderTest {
 public:
  // freshTestFolder empties the folder, so each test starts without a database file. The log must
  // be keeping its entries before the first open, or the destructor's check could miss what that
  // open reports.
  SqliteStore() : path_((testing_support::freshTestFolder() / "preferences.db").string()) {
    log_.keepInMemory();
    reopen();
  }
  // Any line logged during the test fails it. The message is evaluated only on failure, so front()
  // is never called on an empty list.
  ~SqliteStore() override { EXPECT_TRUE(log_.entries().empty()) << formatLogLine(log_.entries().front()); }
  Preferences& store() override { return *prefs_; }
  void reopen() override {
    // Dropping the old store first closes it before the file is opened again; a plain assignment
    // would open the second store while the first still existed.
    prefs_.reset();
    prefs_ = openSqlitePreferences(path_, &log_);
  }

 private:
  std::string path_;
  // Declared before prefs_ so that it is destroyed after it, because the store was handed a
  // pointer to this log.
  Log log_;
  std::unique_ptr<Preferences> prefs_;
};

struct StoreKind {
  const char* name;
  // A factory rather than a finished store, because freshTestFolder needs the name of the running
  // test, which does not exist yet when the parameters are listed.
  std::function<std::unique_ptr<StoreUnderTest>()> make;
};

void PrintTo(const StoreKind& kind, std::ostream* out) {
  *out << kind.name;
}

class PreferencesBehaviour : public ::testing::TestWithParam<StoreKind> {
 protected:
  // GoogleTest builds a new fixture for each test and parameter, so no store is shared between
  // tests.
  std::unique_ptr<StoreUnderTest> subject = GetParam().make();
  Preferences& prefs() { return subject->store(); }
};

TEST_P(PreferencesBehaviour, IntsSurviveReopenAtTheirLimits) {
  const int32_t values[] = {0, -1, 7, std::numeric_limits<int32_t>::min(),
                            std::numeric_limits<int32_t>::max()};
  for (size_t i = 0; i < std::size(values); ++i) prefs().setInt("int" + std::to_string(i), values[i]);
  subject->reopen();
  // The fallback 99 is not one of the written values, so a lost key cannot pass for a stored one.
  for (size_t i = 0; i < std::size(values); ++i)
    EXPECT_EQ(prefs().getInt("int" + std::to_string(i), 99), values[i]);
}

TEST_P(PreferencesBehaviour, FloatsReadBackBitExact) {
  // NaN with a payload, -0 and the smallest subnormal are the values a double or text round trip mangles.
  const uint32_t bits[] = {
      std::bit_cast<uint32_t>(0.1f),      std::bit_cast<uint32_t>(-0.0f),
      0x00000001u /* subnormal */,        0x7fc01234u /* NaN with payload */,
      std::bit_cast<uint32_t>(INFINITY),  std::bit_cast<uint32_t>(std::numeric_limits<float>::max()),
      std::bit_cast<uint32_t>(-1.5e-30f),
  };
  for (size_t i = 0; i < std::size(bits); ++i)
    prefs().setFloat("f" + std::to_string(i), std::bit_cast<float>(bits[i]));
  subject->reopen();
  for (size_t i = 0; i < std::size(bits); ++i) {
    auto value = prefs().get("f" + std::to_string(i));
    // Stops here on a missing key or another type, since std::get would throw on the wrong
    // alternative.
    ASSERT_TRUE(value && std::holds_alternative<float>(*value)) << i;
    // Compared as bits because NaN is unequal to itself, and -0 equals 0, which would hide a lost
    // sign.
    EXPECT_EQ(std::bit_cast<uint32_t>(std::get<float>(*value)), bits[i]) << i;
  }
}

TEST_P(PreferencesBehaviour, StringsKeepEveryByte) {
  // The explicit length 10 counts "nul", the zero byte and "inside" (3 + 1 + 6); without it the
  // string would end after "nul".
  const std::string values[] = {"",
                                "plain",
                                "it's \"quoted\"",
                                "  spaces  ",
                                "玩家一号 通关",
                                "line\nbreak",
                                std::string("nul\0inside", 10),
                                "\xff\xfe not UTF-8"};
  for (size_t i = 0; i < std::size(values); ++i) prefs().setString("s" + std::to_string(i), values[i]);
  subject->reopen();
  for (size_t i = 0; i < std::size(values); ++i)
    EXPECT_EQ(prefs().getString("s" + std::to_string(i), "?"), values[i]);
}

TEST_P(PreferencesBehaviour, WritingAnotherTypeReplacesTheValue) {
  prefs().setInt("volume", 8);
  prefs().setFloat("volume", 0.5f);
  prefs().setString("volume", "loud");
  subject->reopen();
  // Only the last type written may answer. The int and float getters must return their fallbacks,
  // and all() must hold one entry, so the type is not part of the key.
  EXPECT_EQ(prefs().getInt("volume", -1), -1);
  EXPECT_EQ(prefs().getFloat("volume", -1.0f), -1.0f);
  EXPECT_EQ(prefs().getString("volume"), "loud");
  ASSERT_EQ(prefs().all().size(), 1u);

  prefs().setInt("volume", 3);
  subject->reopen();
  EXPECT_EQ(prefs().getInt("volume"), 3);
  EXPECT_EQ(prefs().getString("volume", "none"), "none");
}

TEST_P(PreferencesBehaviour, DeleteRemovesTheKeyForGood) {
  EXPECT_FALSE(prefs().hasKey("level"));
  prefs().deleteKey("level");  // absent: nothing happens
  prefs().setInt("level", 4);
  prefs().setInt("lives", 3);
  EXPECT_TRUE(prefs().hasKey("level"));
  prefs().deleteKey("level");
  subject->reopen();
  EXPECT_FALSE(prefs().hasKey("level"));
  EXPECT_EQ(prefs().getInt("level", -7), -7);
  // A second key shows that the delete took only the row it named.
  EXPECT_TRUE(prefs().hasKey("lives"));
}

TEST_P(PreferencesBehaviour, KeysAreDataNeverSql) {
  const std::string keys[] = {"with space",
                              "it's",
                              "\"double\"",
                              "'; DROP TABLE preferences; --",
                              "x') ; DELETE FROM preferences; --",
                              "% _ * ?1",
                              "最高分",
                              ""};
  // Values run from 100 to 107 by position, so a mixed-up key shows as the wrong number and a lost
  // one as -1. The empty string is a valid key too.
  for (size_t i = 0; i < std::size(keys); ++i) prefs().setInt(keys[i], static_cast<int32_t>(i) + 100);
  prefs().deleteKey("' OR '1'='1");  // matches nothing if bound, everything if spliced
  subject->reopen();
  auto all = prefs().all();
  ASSERT_EQ(all.size(), std::size(keys));
  for (size_t i = 0; i < std::size(keys); ++i)
    EXPECT_EQ(prefs().getInt(keys[i], -1), static_cast<int32_t>(i) + 100) << keys[i];
  // all() must come back in ascending key order, by the byte order of std::string.
  EXPECT_TRUE(std::is_sorted(all.begin(), all.end(), [](auto& a, auto& b) { return a.first < b.first; }));
}

INSTANTIATE_TEST_SUITE_P(
    Stores, PreferencesBehaviour,
    ::testing::Values(StoreKind{"Memory", [] { return std::unique_ptr<StoreUnderTest>(new MemoryStore); }},
                      StoreKind{"Sqlite", [] { return std::unique_ptr<StoreUnderTest>(new SqliteStore); }}),
    [](const auto& suite) { return std::string(suite.param.name); });

}  // namespace
}  // namespace tw
