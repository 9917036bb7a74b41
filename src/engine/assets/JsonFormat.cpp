/*
 * Turns a JSON value into indented text by one recursive walk that appends to a single string. A
 * value that fits on one line is written whole; any other has its entries written one per line,
 * one depth further in. Floating-point numbers go through FloatText on either path.
 */
#include "engine/assets/JsonFormat.h"

#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>

namespace nox {
namespace {

constexpr size_t kInlineWidth = 72;

// Numbers, and arrays of them, short enough for one line.
bool Inline(const Json& j) {
  if (j.is_number() || j.is_boolean() || j.is_null()) return true;
  if (!j.is_array() || j.empty()) return j.is_array();
  for (const Json& e : j)
    if (!(e.is_number() || (e.is_array() && Inline(e)))) return false;
  // Measured on the compact dump, without the spaces OneLine adds, so the written line can differ
  // in length.
  return j.dump().size() <= kInlineWidth;
}

std::string Scalar(const Json& j) { return j.is_number_float() ? FloatText(j.get<double>()) : j.dump(); }

std::string OneLine(const Json& j) {
  if (!j.is_array()) return Scalar(j);
  std::string out = "[";
  for (size_t i = 0; i < j.size(); ++i) out += (i ? ", " : "") + OneLine(j[i]);
  return out + "]";
}

void Write(const Json& j, int indent, int depth, std::string& out) {
  if (Inline(j) || (!j.is_array() && !j.is_object()) || j.empty()) {
    out += j.is_array() ? OneLine(j) : Scalar(j);
    return;
  }
  const std::string inner(static_cast<size_t>(indent * (depth + 1)), ' ');
  const std::string outer(static_cast<size_t>(indent * depth), ' ');
  const bool object = j.is_object();
  out += object ? "{\n" : "[\n";
  size_t i = 0;
  for (auto it = j.begin(); it != j.end(); ++it, ++i) {
    out += inner;
    if (object) out += Json(it.key()).dump() + ": ";
    Write(it.value(), indent, depth + 1, out);
    out += i + 1 < j.size() ? ",\n" : "\n";
  }
  out += outer + (object ? "}" : "]");
}

}  // namespace

std::string FloatText(double v) {
  char buf[32];
  // 0.1f widened to double is 0.10000000149; one digit gives "0.1", which reads back as the same
  // float, so the loop stops. Nine digits are enough for any float.
  for (int digits = 1; digits <= 9; ++digits) {
    std::snprintf(buf, sizeof buf, "%.*g", digits, v);
    if (static_cast<float>(std::strtod(buf, nullptr)) == static_cast<float>(v)) break;
  }
  return buf;
}

std::string FormatJson(const Json& value, int indent) {
  std::string out;
  Write(value, indent, 0, out);
  return out + "\n";
}

}  // namespace nox
