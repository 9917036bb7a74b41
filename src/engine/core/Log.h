#pragma once
#include <cstddef>
#include <deque>
#include <string>

namespace nox {

enum class LogLevel { Info, Warning, Error };

struct LogEntry {
  LogLevel level;
  std::string message;
};

// The engine's log. Entries are kept (the newest `capacity`) so tests and
// tools can read them back; with `echo` on they also go to stderr.
class Log {
 public:
  void Info(std::string message) { Write(LogLevel::Info, std::move(message)); }
  void Warning(std::string message) { Write(LogLevel::Warning, std::move(message)); }
  void Error(std::string message) { Write(LogLevel::Error, std::move(message)); }
  void Write(LogLevel level, std::string message);

  const std::deque<LogEntry>& entries() const { return entries_; }
  size_t Count(LogLevel level) const;
  // True if some entry of this level contains `text`.
  bool Contains(LogLevel level, const std::string& text) const;
  void Clear() { entries_.clear(); }

  bool echo = false;
  size_t capacity = 10000;

 private:
  std::deque<LogEntry> entries_;
};

}  // namespace nox
