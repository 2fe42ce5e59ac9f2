/*
 * Keeps log entries in memory behind one mutex and echoes them to stderr. The Debug functions feed
 * Write on the single LogCapture, and readers get copies made under the lock. Positions count from
 * the first entry ever written, as dropped_ plus the index in entries_, so a cursor taken from
 * Count stays usable after trimming or Clear.
 */
#include "platform/engine/log.h"

#include <cstdio>

namespace Engine {

namespace {
constexpr size_t kMaxEntries = 200000;
}

LogCapture& LogCapture::Get() {
  static LogCapture capture;
  return capture;
}

void LogCapture::Write(LogLevel level, std::string_view text) {
  int64_t frame = -1;
  std::function<int64_t()> source;
  {
    std::lock_guard lock(mutex_);
    // Copied under the lock but called outside it: mutex_ is not recursive, so a source that reads
    // this log would otherwise deadlock.
    source = frameSource_;
  }
  if (source) frame = source();
  std::lock_guard lock(mutex_);
  if (entries_.size() >= kMaxEntries) {
    // Removing half at once keeps the costly erase at the front rare.
    entries_.erase(entries_.begin(), entries_.begin() + kMaxEntries / 2);
    dropped_ += kMaxEntries / 2;
  }
  entries_.push_back({level, std::string(text), frame});
  if (echo_ && level >= minEcho_) {
    const char* tag = level == LogLevel::Error ? "[error] " : level == LogLevel::Warning ? "[warning] " : "";
    // The length is passed along because a string_view need not end in a null character.
    std::fprintf(stderr, "%s%.*s\n", tag, static_cast<int>(text.size()), text.data());
  }
}

std::vector<LogEntry> LogCapture::Entries() const {
  std::lock_guard lock(mutex_);
  return entries_;
}

size_t LogCapture::Count() const {
  std::lock_guard lock(mutex_);
  return dropped_ + entries_.size();
}

std::vector<LogEntry> LogCapture::Since(size_t cursor) const {
  std::lock_guard lock(mutex_);
  // With dropped_ at 100000, cursor 100005 gives index 5, and cursor 7 starts at the oldest entry
  // kept.
  size_t start = cursor > dropped_ ? cursor - dropped_ : 0;
  if (start >= entries_.size()) return {};
  return std::vector<LogEntry>(entries_.begin() + static_cast<long>(start), entries_.end());
}

bool LogCapture::Contains(std::string_view text, size_t since) const { return CountOf(text, since) > 0; }

bool LogCapture::ContainsAt(LogLevel level, std::string_view text, size_t since) const {
  for (const auto& e : Since(since))
    if (e.level == level && e.text.find(text) != std::string::npos) return true;
  return false;
}

size_t LogCapture::CountOf(std::string_view text, size_t since) const {
  size_t n = 0;
  for (const auto& e : Since(since))
    if (e.text.find(text) != std::string::npos) ++n;
  return n;
}

void LogCapture::Clear() {
  std::lock_guard lock(mutex_);
  dropped_ += entries_.size();
  entries_.clear();
}

void LogCapture::SetFrameSource(std::function<int64_t()> source) {
  std::lock_guard lock(mutex_);
  frameSource_ = std::move(source);
}

namespace Debug {
void Log(std::string_view text) { LogCapture::Get().Write(LogLevel::Message, text); }
void LogWarning(std::string_view text) { LogCapture::Get().Write(LogLevel::Warning, text); }
void LogError(std::string_view text) { LogCapture::Get().Write(LogLevel::Error, text); }
}  // namespace Debug

}  // namespace Engine
