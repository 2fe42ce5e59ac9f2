#pragma once
// Engine log: three levels, written to stderr and kept in a capture that tests read.
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

enum class LogLevel { Message = 0, Warning = 1, Error = 2 };

struct LogEntry {
  LogLevel level;
  std::string text;
  int64_t frame;
};

// Process-wide log sink. Thread-safe: worker threads may log too.
class LogCapture {
 public:
  static LogCapture& Get();

  void Write(LogLevel level, std::string_view text);
  std::vector<LogEntry> Entries() const;
  // Number of entries ever written; a cursor for "logged since".
  size_t Count() const;
  std::vector<LogEntry> Since(size_t cursor) const;
  bool Contains(std::string_view text, size_t since = 0) const;
  bool ContainsAt(LogLevel level, std::string_view text, size_t since = 0) const;
  size_t CountOf(std::string_view text, size_t since = 0) const;
  void Clear();

  void SetEcho(bool echo) { echo_ = echo; }
  bool Echo() const { return echo_; }
  void SetMinEchoLevel(LogLevel level) { minEcho_ = level; }
  void SetFrameSource(std::function<int64_t()> source);

 private:
  mutable std::mutex mutex_;
  std::vector<LogEntry> entries_;
  size_t dropped_ = 0;  // entries removed from the front when the capture grows too big
  bool echo_ = true;
  LogLevel minEcho_ = LogLevel::Message;
  std::function<int64_t()> frameSource_;
};

namespace Debug {
void Log(std::string_view text);
void LogWarning(std::string_view text);
void LogError(std::string_view text);
}  // namespace Debug

}  // namespace Engine
