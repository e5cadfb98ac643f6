#include "platform/core/log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "temp_folder.h"

namespace tw {
namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A sink of the caller's own, to show every sink gets every line. It keeps copies: a line's text
// lasts only for the call.
class CollectingSink : public LogSink {
 public:
  explicit CollectingSink(std::vector<std::string>* into) : into_(into) {}
  void write(const LogEntry& entry) override { into_->push_back(formatLogLine(entry)); }

 private:
  std::vector<std::string>* into_;
};

std::vector<std::string> kept(const Log& log) {
  std::vector<std::string> out;
  for (const LogEntry& e : log.entries()) out.push_back(formatLogLine(e));
  return out;
}

TEST(Log, LinesCarryTheFrameTheyWereWrittenInToEverySink) {
  auto path = testing_support::freshTestFolder() / "game.log";
  std::vector<std::string> collected;
  Log log;
  log.keepInMemory();
  log.addFile(path.string());
  log.addSink(std::make_unique<CollectingSink>(&collected));

  log.info({"boot", "ing"});
  log.setFrame(41);
  log.error("关卡 3 缺少出口");
  log.setFrame(42);
  log.info({"", ""});

  const std::vector<std::string> expected = {"[frame 0] info: booting", "[frame 41] error: 关卡 3 缺少出口",
                                             "[frame 42] info: "};
  EXPECT_EQ(kept(log), expected);
  EXPECT_EQ(collected, expected);
  // Read while the log is still open: each line must already be on disk.
  EXPECT_EQ(readFile(path),
            "[frame 0] info: booting\n[frame 41] error: 关卡 3 缺少出口\n[frame 42] info: \n");
}

TEST(Log, FileSinkAppendsToWhatIsThere) {
  auto path = testing_support::freshTestFolder() / "game.log";
  {
    Log first;
    first.addFile(path.string());
    first.info("first run");
  }
  Log second;
  second.addFile(path.string());
  second.setFrame(7);
  second.error("second run");
  EXPECT_EQ(readFile(path), "[frame 0] info: first run\n[frame 7] error: second run\n");
}

TEST(Log, AnUnopenableFileIsAnErrorNamingIt) {
  auto path = testing_support::freshTestFolder() / "missing-folder" / "game.log";
  Log log;
  try {
    log.addFile(path.string());
    ADD_FAILURE() << "opened " << path;
  } catch (const LogFileError& e) {
    EXPECT_NE(std::string(e.what()).find(path.string()), std::string::npos) << e.what();
  }
}

TEST(Log, TerminalWritesBothLevelsToStderrOnly) {
  Log log;
  log.addTerminal();
  log.setFrame(3);
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  log.info("hello");
  log.error("oops");
  std::string err = ::testing::internal::GetCapturedStderr();
  std::string out = ::testing::internal::GetCapturedStdout();
  EXPECT_EQ(err, "[frame 3] info: hello\n[frame 3] error: oops\n");
  EXPECT_EQ(out, "");
}

TEST(Log, MemoryIsKeptOnlyWhenAsked) {
  Log log;
  log.info("dropped");
  log.keepInMemory();
  log.info("kept");
  ASSERT_EQ(log.entries().size(), 1u);
  EXPECT_EQ(log.entries()[0].text, "kept");
}

// The memory keeps the newest lines whole within both bounds, whatever mix of lengths comes: after
// every line, what it holds is exactly the last lines written, and with the dropped ones it counts all.
TEST(Log, MemoryKeepsTheNewestLinesWholeAndCountsTheDropped) {
  struct Case {
    size_t maxLines, maxBytes;
  };
  for (const Case c : {Case{5, 4096}, Case{1000, 256}, Case{40, 300}, Case{1, 64}}) {
    SCOPED_TRACE("lines " + std::to_string(c.maxLines) + ", bytes " + std::to_string(c.maxBytes));
    Log log;
    log.keepInMemory(c.maxLines, c.maxBytes);
    std::vector<std::string> written;
    for (int i = 0; i < 600; ++i) {
      // Lengths 0 to 31, a few at or past the cut (an eighth of the text space).
      std::string text =
          std::to_string(i) + std::string(static_cast<size_t>(i * 7 % 30), static_cast<char>('a' + i % 26));
      text = text.substr(0, c.maxBytes / 8);
      log.setFrame(static_cast<uint64_t>(i));
      log.info(text);
      written.push_back(text);
      const LogMemory& kept = log.entries();
      ASSERT_GE(kept.size(), 1u);
      ASSERT_LE(kept.size(), c.maxLines);
      ASSERT_EQ(kept.size() + kept.dropped(), written.size());
      for (size_t k = 0; k < kept.size(); ++k) {
        const size_t w = written.size() - kept.size() + k;
        ASSERT_EQ(kept[k].text, written[w]) << "line " << k << " after " << i;
        ASSERT_EQ(kept[k].frame, w);
      }
    }
    EXPECT_GT(log.droppedLines(), 0u);
  }
}

TEST(Log, AnOverlongLineIsCutAtACharacterBoundary) {
  Log log;
  log.keepInMemory(10, 80);  // lines of at most 10 bytes
  log.info("关卡缺少出口");  // 18 bytes, 3 a character
  ASSERT_EQ(log.entries().size(), 1u);
  EXPECT_EQ(log.entries()[0].text, "关卡缺");
}

}  // namespace
}  // namespace tw
