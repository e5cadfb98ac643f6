// The quick JSON reader must build exactly the tree the library's parser builds, or give the text
// back to it: a value that differs, in type or in order, would change what a scene loads. And the
// files it reads are read whole, and only regular ones where a data file is looked for.

#include "platform/scene/json_reader.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string>

#include "fuzz_entries.h"
#include "platform/scene/json.h"
#include "platform/scene/json_drop.h"
#include "platform/scene/scene_error.h"
#include "platform/scene/scene_loader.h"
#include "temp_folder.h"

namespace tw {
namespace {

namespace fs = std::filesystem;

TEST(PlainJsonReader, ReadsEveryShippedDataFileAsTheLibraryDoes) {
  size_t files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(TW_ASSETS_DIR)) {
    const std::string ext = entry.path().extension().string();
    if (ext != ".json" && ext != ".tmj" && ext != ".tsj" && ext != ".tj") continue;
    SCOPED_TRACE(entry.path().string());
    const std::string text = readTextFile(entry.path().string());
    Json plain;
    ASSERT_TRUE(readPlainJson(text, plain)) << "a shipped file fell back to the slow parser";
    EXPECT_TRUE(fuzz::sameJsonTree(plain, Json::parse(text)));
    ++files;
  }
  EXPECT_GT(files, 50u);
}

TEST(DataFiles, AreReadWholeWhateverTheirSize) {
  const fs::path folder = testing_support::freshTestFolder();
  for (const size_t size :
       {size_t{0}, size_t{1}, size_t{16383}, size_t{16384}, size_t{16385}, size_t{70001}}) {
    SCOPED_TRACE(size);
    std::string bytes(size, ' ');
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>('a' + i % 23);
    const fs::path file = folder / ("f" + std::to_string(size));
    testing_support::writeBytes(file, bytes);
    EXPECT_EQ(readTextFile(file.string()), bytes);
  }
  // A file the system writes as it is read says it is empty, and is not.
  EXPECT_NE(readTextFile("/proc/self/status").find("Name:"), std::string::npos);
}

TEST(DataFiles, OnlyARegularFileIsReadWhenOneIsAskedFor) {
  const fs::path folder = testing_support::freshTestFolder();
  testing_support::writeBytes(folder / "plain", "{}");
  fs::create_directory(folder / "folder");
  ASSERT_EQ(::mkfifo((folder / "pipe").c_str(), 0600), 0);  // opening it to read would wait for a writer
  const struct {
    const char* name;
    std::optional<std::string> text;
  } cases[] = {
      {"plain", "{}"},        {"missing", std::nullopt},      {"folder", std::nullopt},
      {"pipe", std::nullopt}, {"plain/inside", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(readRegularFile((folder / c.name).string()), c.text);
  }
}

// {"k0": [0], "k1": [1], ...}, with the last key written again when `repeat`.
std::string objectOfKeys(int count, bool repeat) {
  std::string text = "{";
  for (int i = 0; i < count; ++i) text += "\"k" + std::to_string(i) + "\": [" + std::to_string(i) + "], ";
  return text + "\"k" + std::to_string(repeat ? count - 1 : count) + "\": {\"x\": 1}}";
}

TEST(PlainJsonReader, EitherAgreesWithTheLibraryOrLeavesTheTextToIt) {
  struct Case {
    std::string text;
    bool readHere;  // false: the reader declines, the library decides
  };
  const Case cases[] = {
      {R"({"a": 1, "b": -2, "c": 0, "d": -0, "e": 1.5, "f": -0.0, "g": 1e3, "h": 2E-2, "i": 1.25e+1})", true},
      {R"([true, false, null, "", [], {}, [[]], {"x": {}}])", true},
      {R"("tab\t quote\" slash\/ back\\ \b\f\n\r")", true},
      {"\"caf\xC3\xA9 \xE8\xBF\x9B \xF0\x9F\x90\xB1\"", true},
      {"\" ~\x7F\xC3\xA9~ \"", true},  // the edges of plain text: space, tilde, delete
      {" \r\n\t 42 \n", true},
      {"999999999999999999", true},
      {"-999999999999999999", true},
      {"0.1", true},
      {"123456789.123456789e-5", true},
      {"4.9406564584124654e-324", true},
      {"1.7976931348623157e308", true},
      // Left to the library:
      {"18446744073709551615", false},  // fits an unsigned
      {"18446744073709551616", false},  // does not: a double
      {"-9223372036854775808", false},  // the smallest integer
      {"1e400", false},                 // overflow: the library's error
      {"1e-400", false},                // underflow: the library's rounding
      {R"("\u00e9\ud83d\udc31")", false},
      {R"({"a": 1, "a": 2})", false},  // the library keeps the last value at the first place
      {"\xEF\xBB\xBF{}", false},       // byte order mark
      {"[1, 2,]", false},
      {"{\"a\" 1}", false},
      {"01", false},
      {"1.", false},
      {"-", false},
      {".5", false},
      {"+1", false},
      {"1e", false},
      {"tru", false},
      {"nul", false},
      {"[1] [2]", false},
      {"", false},
      {"\"open", false},
      {"\"ctl \x01\"", false},
      {"\"\\x\"", false},
      {"\"\xC0\xAF\"", false},          // overlong
      {"\"\xED\xA0\x80\"", false},      // a surrogate
      {"\"\xF4\x90\x80\x80\"", false},  // past U+10FFFF
      {"\"\xE2\x82\"", false},          // cut short
      {"{\"a\":1}x", false},
      {std::string(600, '['), false},  // deeper than the reader goes
      {objectOfKeys(3, false), true},
      {objectOfKeys(40, false), true},
      {objectOfKeys(3, true), false},
      {objectOfKeys(40, true), false},
      {"{\"a\": {\"b\": {\"c\": 1, \"d\": 2}, \"e\": {\"c\": 3}}, \"f\": {\"c\": 4}}", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 60));
    Json plain;
    const bool read = readPlainJson(c.text, plain);
    EXPECT_EQ(read, c.readHere);
    if (!read) continue;
    EXPECT_TRUE(fuzz::sameJsonTree(plain, Json::parse(c.text)));
  }
}

TEST(PlainJsonReader, TheSmallerTreeTypeReadsAlike) {
  const char* text = R"({"z": [1, -1, 0.5], "a": {"k": "v"}, "m": null})";
  nlohmann::json plain;
  ASSERT_TRUE(readPlainJson(text, plain));
  EXPECT_EQ(plain.dump(), nlohmann::json::parse(text).dump());
  EXPECT_FALSE(readPlainJson(R"({"a": 1, "a": 2})", plain));
}

TEST(PlainJsonReader, GivesUpPastTheCallersDepth) {
  const auto nested = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
  Json plain;
  EXPECT_TRUE(readPlainJson(nested(256), plain, 256));
  EXPECT_FALSE(readPlainJson(nested(257), plain, 256));
  EXPECT_TRUE(readPlainJson(nested(257), plain));
}

TEST(PlainJsonReader, BadTextStillGetsTheLibrarysMessage) {
  for (const char* text : {"{\"a\": [1, 2,]}", "{\"a\": 1e400}", "\xEF\xBB{}"}) {
    SCOPED_TRACE(text);
    std::string expected;
    try {
      const Json parsed = Json::parse(text);
      ADD_FAILURE() << "parsed: " << parsed.dump();
    } catch (const Json::exception& e) {
      expected = std::string("scenes/x.json: not valid JSON: ") + e.what();
    }
    ASSERT_FALSE(expected.empty());
    try {
      (void)parseJsonText(text, "scenes/x.json");
      ADD_FAILURE() << "no error";
    } catch (const SceneError& e) {
      EXPECT_EQ(e.what(), expected);
    }
  }
}

// Dropping frees every value (the sanitiser build sees a leak or a double free) and leaves null, at any
// depth: past the bound the library's own destructor takes the rest.
TEST(DropJson, FreesDocumentsOfAnyDepthAndLeavesNull) {
  std::string deep;
  for (int i = 0; i < 300; ++i)
    deep += i % 2 ? R"({"a long key, past the short-string buffer": )" : "[\"x\", ";
  deep += "1";
  for (int i = 299; i >= 0; --i) deep += i % 2 ? "}" : "]";
  const std::string shipped = readTextFile(std::string(TW_ASSETS_DIR) + "/maps/world01/section1.tmj");
  for (const std::string& text : {shipped, deep, std::string(R"([[], {}, "", 1, [[1], {"k": [2]}]])")}) {
    Json doc = Json::parse(text);
    const Json copy = doc;
    dropJson(doc);
    EXPECT_TRUE(doc.is_null());
    EXPECT_EQ(copy, Json::parse(text));
    nlohmann::json sorted = nlohmann::json::parse(text);
    dropJson(sorted);
    EXPECT_TRUE(sorted.is_null());
  }
}

}  // namespace
}  // namespace tw
