/*
 * Converts between JSON values and the engine's design values, with one ReadJson overload per
 * target type. Each overload checks the kind and range first and assigns its target last, so a
 * returned message means nothing was stored. The vector, rotation and colour readers share one
 * helper for fixed-length number arrays. ToJson writes forms with the same element order the
 * readers use.
 */
#include "engine/assets/JsonValues.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/assets/NearestName.h"

namespace nox {
namespace {

std::string Expected(const char* what, const Json& j) { return std::string("expected ") + what + ", got " + JsonKind(j); }

// A JSON number a float can hold; converting a larger one is undefined.
bool IsFloat(const Json& j) {
  if (!j.is_number()) return false;
  double d = j.get<double>();
  return std::isfinite(d) && std::fabs(d) <= std::numeric_limits<float>::max();
}

// Reads an array of exactly `n` numbers (or of `n` or `alt` when alt > 0).
bool ReadNumbers(const Json& j, size_t n, size_t alt, float* out) {
  if (!j.is_array() || (j.size() != n && (alt == 0 || j.size() != alt))) return false;
  // The whole array is checked before the first write, so `out` changes only on success.
  for (const Json& e : j)
    if (!IsFloat(e)) return false;
  for (size_t i = 0; i < j.size(); ++i) out[i] = j[i].get<float>();
  return true;
}

}  // namespace

// Gives the "got ..." half of the messages. An array's length is included because a wrong length
// is one reason for refusing it.
std::string JsonKind(const Json& j) {
  switch (j.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return "a boolean";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned: return "an integer";
    case Json::value_t::number_float: return "a number";
    case Json::value_t::string: return "a string";
    case Json::value_t::array: return "an array of " + std::to_string(j.size());
    case Json::value_t::object: return "an object";
    default: return "an unreadable value";
  }
}

std::string ReadJson(const Json& j, bool& out) {
  if (!j.is_boolean()) return Expected("a boolean", j);
  out = j.get<bool>();
  return {};
}

std::string ReadJson(const Json& j, int& out) {
  // A whole number written with a fraction or exponent, such as 3.0 or 1e3, is accepted; 3.5 falls
  // through to the "expected an integer" message. The range check comes before the cast because
  // converting a double that does not fit an int is undefined. An infinity equals its own floor
  // and is caught by that check too.
  if (j.is_number_float() && std::floor(j.get<double>()) == j.get<double>()) {
    double d = j.get<double>();
    if (d < std::numeric_limits<int>::min() || d > std::numeric_limits<int>::max()) return "integer out of range";
    out = static_cast<int>(d);
    return {};
  }
  if (!j.is_number_integer()) return Expected("an integer", j);
  // Unsigned values are compared as unsigned: read as int64_t, one of 2^63 or more would turn
  // negative and slip past the upper bound.
  if (j.is_number_unsigned() ? j.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int>::max())
                             : (j.get<int64_t>() < std::numeric_limits<int>::min() ||
                                j.get<int64_t>() > std::numeric_limits<int>::max()))
    return "integer out of range";
  out = static_cast<int>(j.get<int64_t>());
  return {};
}

std::string ReadJson(const Json& j, float& out) {
  if (!j.is_number()) return Expected("a number", j);
  if (!IsFloat(j)) return "number out of range";
  out = j.get<float>();
  return {};
}

std::string ReadJson(const Json& j, std::string& out) {
  if (!j.is_string()) return Expected("a string", j);
  out = j.get<std::string>();
  return {};
}

std::string ReadJson(const Json& j, Vector2& out) {
  float v[2];
  if (!ReadNumbers(j, 2, 0, v)) return Expected("an array of 2 numbers", j);
  out = {v[0], v[1]};
  return {};
}

std::string ReadJson(const Json& j, Vector3& out) {
  float v[3];
  if (!ReadNumbers(j, 3, 0, v)) return Expected("an array of 3 numbers", j);
  out = {v[0], v[1], v[2]};
  return {};
}

std::string ReadJson(const Json& j, Quaternion& out) {
  float v[4];
  if (!ReadNumbers(j, 3, 4, v)) return Expected("3 Euler angles or 4 quaternion numbers", j);
  // The length alone decides the meaning, so a quaternion must be given with all four numbers.
  if (j.size() == 3) {
    out = Quaternion::Euler(v[0], v[1], v[2]);
    return {};
  }
  // Scaled to length 1, so [0, 0, 0, 2] is stored as (0, 0, 0, 1). A length near zero has no
  // direction to keep and would divide by almost nothing.
  float len = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2] + v[3] * v[3]);
  if (!(len > 1e-6f)) return "expected a rotation, got a quaternion of length 0";
  out = {v[0] / len, v[1] / len, v[2] / len, v[3] / len};
  return {};
}

std::string ReadJson(const Json& j, Color& out) {
  // The last element is the default alpha; it stays 1 when the array has only three numbers.
  float v[4] = {0, 0, 0, 1};
  if (!ReadNumbers(j, 3, 4, v)) return Expected("an array of 3 or 4 numbers (r, g, b, a)", j);
  out = {v[0], v[1], v[2], v[3]};
  return {};
}

Json ToJson(Vector2 v) { return Json::array({v.x, v.y}); }
Json ToJson(Vector3 v) { return Json::array({v.x, v.y, v.z}); }
Json ToJson(Quaternion q) { return Json::array({q.x, q.y, q.z, q.w}); }
Json ToJson(Color c) { return Json::array({c.r, c.g, c.b, c.a}); }

std::string ReadJson(const Json& j, KeyCode& out) {
  // A string is looked up as a name only and never goes on to the code path below.
  if (j.is_string()) {
    std::optional<KeyCode> key = KeyCodeFromName(j.get<std::string>());
    if (!key) {
      std::vector<std::string_view> names;
      for (KeyCode k : NamedKeyCodes()) names.push_back(KeyCodeName(k));
      return "unknown key name \"" + j.get<std::string>() + "\"" + DidYouMean(j.get<std::string>(), names);
    }
    out = *key;
    return {};
  }
  // Stricter than the int reader: a float such as 65.0 is refused here although that overload
  // would take it.
  if (!j.is_number_integer()) return Expected("a key name or code", j);
  int code = 0;
  if (std::string err = ReadJson(j, code); !err.empty()) return err;
  const auto key = static_cast<KeyCode>(code);
  // The cast accepts any int, so the name lookup is what tells a real key from a stray number.
  if (KeyCodeName(key) == "Unknown") return "no key has the code " + std::to_string(code);
  out = key;
  return {};
}

Json ToJson(KeyCode key) {
  std::string_view name = KeyCodeName(key);
  return name == "Unknown" ? Json(static_cast<int>(key)) : Json(std::string(name));
}

}  // namespace nox
