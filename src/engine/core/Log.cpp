/*
 * Keeps log messages in a queue, oldest first, and can echo them to stderr.
 */
#include "engine/core/Log.h"

#include <cstdio>

namespace nox {

void Log::Write(LogLevel level, std::string message) {
  if (echo) {
    const char* tag = level == LogLevel::Error ? "error" : level == LogLevel::Warning ? "warning" : "info";
    std::fprintf(stderr, "[%s] %s\n", tag, message.c_str());
  }
  // With a capacity of 3 and entries A, B, C, writing D leaves B, C, D.
  if (entries_.size() >= capacity) entries_.pop_front();
  entries_.push_back({level, std::move(message)});
}

// Messages already pushed out by newer ones are not counted.
size_t Log::Count(LogLevel level) const {
  size_t n = 0;
  for (const LogEntry& e : entries_) n += e.level == level;
  return n;
}

bool Log::Contains(LogLevel level, const std::string& text) const {
  for (const LogEntry& e : entries_)
    if (e.level == level && e.message.find(text) != std::string::npos) return true;
  return false;
}

}  // namespace nox
