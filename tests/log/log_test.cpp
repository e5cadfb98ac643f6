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

// A sink of the caller's own, to show every sink gets every line.
class CollectingSink : public LogSink {
 public:
  explicit CollectingSink(std::vector<LogEntry>* into) : into_(into) {}
  void write(const LogEntry& entry) override { into_->push_back(entry); }

 private:
  std::vector<LogEntry>* into_;
};

TEST(Log, LinesCarryTheFrameTheyWereWrittenInToEverySink) {
  auto path = testing_support::freshTestFolder() / "game.log";
  std::vector<LogEntry> collected;
  Log log;
  log.keepInMemory();
  log.addFile(path.string());
  log.addSink(std::make_unique<CollectingSink>(&collected));

  log.info("booting");
  log.setFrame(41);
  log.error("关卡 3 缺少出口");
  log.setFrame(42);
  log.info("");

  const std::vector<LogEntry> expected = {
      {0, LogLevel::Info, "booting"}, {41, LogLevel::Error, "关卡 3 缺少出口"}, {42, LogLevel::Info, ""}};
  EXPECT_EQ(log.entries(), expected);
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

}  // namespace
}  // namespace tw
