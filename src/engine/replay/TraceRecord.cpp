/*
 * Builds one JSON object as text in a string that is reused from line to line. Begin drops the old
 * text, each field method writes its key through Key and then its value, and End adds the closing
 * brace.
 */
#include "engine/replay/TraceRecord.h"

#include <cmath>
#include <cstdio>

namespace nox {

void TraceRecord::Begin() {
  line_.clear();
  line_ += '{';
  first_ = true;
}

void TraceRecord::Key(std::string_view key) {
  if (!first_) line_ += ',';
  first_ = false;
  Quoted(key);
  line_ += ':';
}

void TraceRecord::Quoted(std::string_view text) {
  line_ += '"';
  for (char c : text) {
    switch (c) {
      case '"': line_ += "\\\""; break;
      case '\\': line_ += "\\\\"; break;
      case '\n': line_ += "\\n"; break;
      case '\r': line_ += "\\r"; break;
      case '\t': line_ += "\\t"; break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          line_ += buf;
        } else {
          line_ += c;
        }
    }
  }
  line_ += '"';
}

void TraceRecord::Num(double value) {
  if (!std::isfinite(value)) {
    line_ += "null";
    return;
  }
  char buf[32];
  // 0.1 is written as 0.1 and 1234567890 as 1.23456789e+09.
  std::snprintf(buf, sizeof buf, "%.9g", value);
  line_ += buf;
}

void TraceRecord::Number(std::string_view key, double value) {
  Key(key);
  Num(value);
}

void TraceRecord::Integer(std::string_view key, long long value) {
  Key(key);
  line_ += std::to_string(value);
}

void TraceRecord::Text(std::string_view key, std::string_view value) {
  Key(key);
  Quoted(value);
}

void TraceRecord::Flag(std::string_view key, bool value) {
  Key(key);
  line_ += value ? "true" : "false";
}

void TraceRecord::Vector(std::string_view key, Vector3 value) {
  Key(key);
  line_ += '[';
  Num(value.x);
  line_ += ',';
  Num(value.y);
  line_ += ',';
  Num(value.z);
  line_ += ']';
}

void TraceRecord::Texts(std::string_view key, const std::vector<std::string>& values) {
  Key(key);
  line_ += '[';
  for (size_t i = 0; i < values.size(); ++i) {
    if (i) line_ += ',';
    Quoted(values[i]);
  }
  line_ += ']';
}

// The reference points into the record, so the next Begin changes the text behind it. Call this
// once per Begin: a second call would add another brace.
const std::string& TraceRecord::End() {
  line_ += '}';
  return line_;
}

}  // namespace nox
