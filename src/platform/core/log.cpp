#include "platform/core/log.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace tw {

namespace {

// One fwrite per line keeps a line whole when several writers share the stream; the flush makes the
// line survive a crash that follows it.
void writeLine(std::FILE* out, const LogEntry& entry) {
  std::string line = formatLogLine(entry);
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), out);
  std::fflush(out);
}

class TerminalSink : public LogSink {
 public:
  void write(const LogEntry& entry) override { writeLine(stderr, entry); }
};

class FileSink : public LogSink {
 public:
  explicit FileSink(std::FILE* file) : file_(file) {}
  ~FileSink() override { std::fclose(file_); }
  FileSink(const FileSink&) = delete;
  FileSink& operator=(const FileSink&) = delete;
  void write(const LogEntry& entry) override { writeLine(file_, entry); }

 private:
  std::FILE* file_;
};

}  // namespace

std::string formatLogLine(const LogEntry& entry) {
  std::string line = "[frame " + std::to_string(entry.frame) + "] ";
  line += entry.level == LogLevel::Error ? "error: " : "info: ";
  line += entry.text;
  return line;
}

Log::Log() = default;
Log::~Log() = default;

void Log::addTerminal() {
  sinks_.push_back(std::make_unique<TerminalSink>());
}

void Log::addFile(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "ab");
  if (!file) throw LogFileError("cannot open log file '" + path + "': " + std::strerror(errno));
  sinks_.push_back(std::make_unique<FileSink>(file));
}

void Log::keepInMemory() {
  keepInMemory_ = true;
}

void Log::addSink(std::unique_ptr<LogSink> sink) {
  if (sink) sinks_.push_back(std::move(sink));
}

void Log::write(LogLevel level, std::string_view text) {
  LogEntry entry{frame_, level, std::string(text)};
  for (auto& sink : sinks_) sink->write(entry);
  if (keepInMemory_) memory_.push_back(std::move(entry));
}

}  // namespace tw
