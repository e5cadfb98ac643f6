#pragma once
// The runtime's log: info and error lines stamped with the frame they were written in.
//
// Rules of use:
// - The runtime calls setFrame() once per frame before anything logs, so every line says when it happened.
// - A line goes to every sink added, in the order they were added. With no sink, lines are dropped.
// - Text is UTF-8 and passed through byte for byte (the game logs Chinese lines).
// - One thread: the log has no lock; log from the thread that owns it.

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tw {

enum class LogLevel { Info, Error };

/// One line as the memory sink keeps it.
struct LogEntry {
  /// Frame number current when the line was written.
  uint64_t frame = 0;
  /// Info or error.
  LogLevel level = LogLevel::Info;
  /// The text as given, UTF-8, without a trailing newline.
  std::string text;
  friend bool operator==(const LogEntry&, const LogEntry&) = default;
};

/// Where lines go. Implement this for a front-end's own console.
class LogSink {
 public:
  virtual ~LogSink() = default;
  virtual void write(const LogEntry& entry) = 0;
};

/// Thrown by Log::addFile when the file cannot be opened for appending; the message names the path.
class LogFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// "[frame 12] info: text" or "[frame 12] error: text", without a newline: the terminal and file form.
std::string formatLogLine(const LogEntry& entry);

class Log {
 public:
  Log();
  ~Log();
  Log(const Log&) = delete;
  Log& operator=(const Log&) = delete;

  /// Sets the frame number stamped on the lines that follow.
  void setFrame(uint64_t frame) { frame_ = frame; }
  /// The frame number lines are stamped with now.
  uint64_t frame() const { return frame_; }

  void info(std::string_view text) { write(LogLevel::Info, text); }
  void error(std::string_view text) { write(LogLevel::Error, text); }

  /// Adds the terminal sink: both levels go to stderr so stdout stays clean for tools.
  void addTerminal();
  /// Adds a sink appending to the file at `path` (created if missing), flushed after every line so a crash
  /// loses nothing already logged. Throws LogFileError naming the path when it cannot be opened.
  void addFile(const std::string& path);
  /// Starts keeping every following line in memory (see entries()); calling it again changes nothing.
  void keepInMemory();
  /// Adds a sink of the caller's own.
  void addSink(std::unique_ptr<LogSink> sink);

  /// Lines kept since keepInMemory(), oldest first; empty when memory is not kept.
  const std::vector<LogEntry>& entries() const { return memory_; }

 private:
  void write(LogLevel level, std::string_view text);

  /// Frame number stamped on new lines.
  uint64_t frame_ = 0;
  /// Sinks in the order they were added.
  std::vector<std::unique_ptr<LogSink>> sinks_;
  /// Whether lines are appended to memory_.
  bool keepInMemory_ = false;
  /// The memory sink's lines.
  std::vector<LogEntry> memory_;
};

}  // namespace tw
