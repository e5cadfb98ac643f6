#include "platform/core/log.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>

namespace tw {

namespace {

// One fwrite per line keeps a line whole when several writers share the stream; the flush makes the
// line survive a crash that follows it. The line is built in the sink's own buffer, which keeps its
// memory: a steady game writes its lines without allocating.
class StreamSink : public LogSink {
 public:
  void write(const LogEntry& entry) override {
    line_.clear();
    appendLogLine(line_, entry);
    line_ += '\n';
    std::fwrite(line_.data(), 1, line_.size(), stream());
    std::fflush(stream());
  }

 protected:
  virtual std::FILE* stream() = 0;

 private:
  std::string line_;
};

class TerminalSink : public StreamSink {
  std::FILE* stream() override { return stderr; }
};

class FileSink : public StreamSink {
 public:
  explicit FileSink(std::FILE* file) : file_(file) {}
  ~FileSink() override { std::fclose(file_); }
  FileSink(const FileSink&) = delete;
  FileSink& operator=(const FileSink&) = delete;

 private:
  std::FILE* stream() override { return file_; }
  std::FILE* file_;
};

// The longest prefix of `text` of at most `bytes` bytes that does not end inside a UTF-8 character.
std::string_view cutAtCharacter(std::string_view text, size_t bytes) {
  if (text.size() <= bytes) return text;
  size_t end = bytes;
  // Step back over continuation bytes (10xxxxxx) to the start of the character that does not fit.
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end);
}

}  // namespace

void appendLogLine(std::string& out, const LogEntry& entry) {
  char frame[24];
  const auto [end, ec] = std::to_chars(frame, frame + sizeof frame, entry.frame);
  (void)ec;  // 24 characters hold every 64-bit number
  out += "[frame ";
  out.append(frame, end);
  out += entry.level == LogLevel::Error ? "] error: " : "] info: ";
  out += entry.text;
}

std::string formatLogLine(const LogEntry& entry) {
  std::string line;
  appendLogLine(line, entry);
  return line;
}

LogMemory::LogMemory(size_t maxLines, size_t maxTextBytes)
    : lines_(new Line[maxLines > 0 ? maxLines : 1]),
      maxLines_(maxLines > 0 ? maxLines : 1),
      text_(new char[maxTextBytes]),
      textBytes_(maxTextBytes) {}

LogEntry LogMemory::operator[](size_t i) const {
  const Line& l = line(i);
  return {l.frame, l.level, std::string_view(text_.get() + l.offset, l.length)};
}

void LogMemory::dropOldest() {
  first_ = (first_ + 1) % maxLines_;
  --count_;
  ++dropped_;
}

void LogMemory::add(uint64_t frame, LogLevel level, std::string_view text) {
  text = cutAtCharacter(text, textBytes_ / 8);
  const size_t length = text.size();
  // Text is laid down in a circle: the bytes after the newest line's end hold the oldest lines. A line
  // that does not fit before the end of the space starts again at 0, and the lines in the unused tail
  // (older than every line at the start) go first.
  size_t at = textEnd_;
  if (at + length > textBytes_) {
    while (count_ > 0 && line(0).offset >= textEnd_) dropOldest();
    at = 0;
  }
  while (count_ > 0 && line(0).offset >= at && line(0).offset < at + length) dropOldest();
  if (count_ == maxLines_) dropOldest();
  if (length > 0) std::memcpy(text_.get() + at, text.data(), length);
  lines_[(first_ + count_) % maxLines_] = {frame, static_cast<uint32_t>(at), static_cast<uint32_t>(length),
                                           level};
  ++count_;
  textEnd_ = at + length;
}

const LogMemory Log::kNothingKept{1, 0};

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

void Log::keepInMemory(size_t maxLines, size_t maxTextBytes) {
  if (!memory_) memory_ = std::make_unique<LogMemory>(maxLines, maxTextBytes);
}

void Log::addSink(std::unique_ptr<LogSink> sink) {
  if (sink) sinks_.push_back(std::move(sink));
}

std::string_view Log::join(std::initializer_list<std::string_view> pieces) {
  joined_.clear();
  for (std::string_view piece : pieces) joined_ += piece;
  return joined_;
}

void Log::write(LogLevel level, std::string_view text) {
  const LogEntry entry{frame_, level, text};
  for (auto& sink : sinks_) sink->write(entry);
  if (memory_) memory_->add(frame_, level, text);
}

}  // namespace tw
