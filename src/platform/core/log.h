#pragma once
// The runtime's log: info and error lines stamped with the frame they were written in.
//
// Rules of use:
// - The runtime calls setFrame() once per frame before anything logs, so every line says when it happened.
// - A line goes to every sink added, in the order they were added. With no sink, lines are dropped.
// - Text is UTF-8 and passed through byte for byte (the game logs Chinese lines).
// - One thread: the log has no lock; log from the thread that owns it.
// - Writing a line allocates nothing once the sinks are warm: the memory keeps lines in space taken
//   when it is turned on, and it is bounded (the newest lines stay, the count of those dropped is kept).

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tw {

enum class LogLevel { Info, Error };

/// One line as sinks and the memory hand it out.
struct LogEntry {
  /// Frame number current when the line was written.
  uint64_t frame = 0;
  /// Info or error.
  LogLevel level = LogLevel::Info;
  /// The text as given, UTF-8, without a trailing newline. A view: in a sink's write it lasts for the
  /// call; from the memory, until the memory drops the line. Copy it to keep it.
  std::string_view text;
  friend bool operator==(const LogEntry&, const LogEntry&) = default;
};

/// Where lines go. Implement this for a front-end's own console.
class LogSink {
 public:
  virtual ~LogSink() = default;
  /// `entry.text` lasts only for the call.
  virtual void write(const LogEntry& entry) = 0;
};

/// Thrown by Log::addFile when the file cannot be opened for appending; the message names the path.
class LogFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// "[frame 12] info: text" or "[frame 12] error: text", without a newline: the terminal and file form.
std::string formatLogLine(const LogEntry& entry);
/// The same form appended to `out`, which keeps its memory from line to line.
void appendLogLine(std::string& out, const LogEntry& entry);

/// The newest lines of a log, in space taken once: a ring of line headers and a ring of text bytes.
/// When either is full, the oldest lines go and are counted. A line longer than an eighth of the text
/// space is cut (at a character boundary) to that length.
class LogMemory {
 public:
  /// Room for `maxLines` lines and `maxTextBytes` bytes of their text.
  LogMemory(size_t maxLines, size_t maxTextBytes);

  void add(uint64_t frame, LogLevel level, std::string_view text);

  size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  /// Line `i`, the oldest first.
  LogEntry operator[](size_t i) const;
  LogEntry front() const { return (*this)[0]; }
  LogEntry back() const { return (*this)[count_ - 1]; }
  /// Lines dropped to make room since the memory was turned on.
  uint64_t dropped() const { return dropped_; }

  class Iterator {
   public:
    using iterator_category = std::input_iterator_tag;
    using value_type = LogEntry;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = LogEntry;
    Iterator(const LogMemory* memory, size_t i) : memory_(memory), i_(i) {}
    LogEntry operator*() const { return (*memory_)[i_]; }
    Iterator& operator++() {
      ++i_;
      return *this;
    }
    Iterator operator++(int) {
      Iterator was = *this;
      ++i_;
      return was;
    }
    friend bool operator==(const Iterator&, const Iterator&) = default;

   private:
    const LogMemory* memory_;
    size_t i_;
  };
  Iterator begin() const { return {this, 0}; }
  Iterator end() const { return {this, count_}; }

 private:
  struct Line {
    uint64_t frame;
    uint32_t offset;  // where its text starts in text_
    uint32_t length;
    LogLevel level;
  };
  const Line& line(size_t i) const { return lines_[(first_ + i) % maxLines_]; }
  void dropOldest();

  // Both rings are taken uninitialised: untouched, their pages cost no memory until lines fill them.
  std::unique_ptr<Line[]> lines_;  // a ring: count_ lines from first_
  size_t maxLines_;
  size_t first_ = 0;
  size_t count_ = 0;
  std::unique_ptr<char[]> text_;
  size_t textBytes_;
  size_t textEnd_ = 0;  // where the newest line's text ends: the next one goes here, or at 0
  uint64_t dropped_ = 0;
};

class Log {
 public:
  /// The memory's bounds unless keepInMemory is told others: hours of play, a few MB at most.
  static constexpr size_t kMemoryLines = 20000;
  static constexpr size_t kMemoryTextBytes = 2u << 20;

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
  /// A line made of pieces, joined in the log's own buffer: `info({"进入===", tag})` allocates
  /// nothing once the buffer has grown, where `"进入===" + tag` builds a fresh string every time.
  void info(std::initializer_list<std::string_view> pieces) { write(LogLevel::Info, join(pieces)); }
  void error(std::initializer_list<std::string_view> pieces) { write(LogLevel::Error, join(pieces)); }

  /// Adds the terminal sink: both levels go to stderr so stdout stays clean for tools.
  void addTerminal();
  /// Adds a sink appending to the file at `path` (created if missing), flushed after every line so a crash
  /// loses nothing already logged. Throws LogFileError naming the path when it cannot be opened.
  void addFile(const std::string& path);
  /// Starts keeping the following lines in memory, the newest within the bounds (see entries());
  /// calling it again changes nothing.
  void keepInMemory(size_t maxLines = kMemoryLines, size_t maxTextBytes = kMemoryTextBytes);
  /// Adds a sink of the caller's own.
  void addSink(std::unique_ptr<LogSink> sink);

  /// Lines kept since keepInMemory(), oldest first; empty when memory is not kept.
  const LogMemory& entries() const { return memory_ ? *memory_ : kNothingKept; }
  /// Lines the memory dropped to stay within its bounds.
  uint64_t droppedLines() const { return entries().dropped(); }

 private:
  void write(LogLevel level, std::string_view text);
  std::string_view join(std::initializer_list<std::string_view> pieces);
  static const LogMemory kNothingKept;

  /// Where pieces of a line are joined; it keeps its memory from line to line.
  std::string joined_;

  /// Frame number stamped on new lines.
  uint64_t frame_ = 0;
  /// Sinks in the order they were added.
  std::vector<std::unique_ptr<LogSink>> sinks_;
  /// The memory sink's lines, once asked for.
  std::unique_ptr<LogMemory> memory_;
};

}  // namespace tw
