/*
 * Parses asset JSON and reads typed values out of it, throwing an AssetFileError that carries the
 * file and path for whatever does not fit. Member, Object and Array check structure, while the As
 * functions convert a value already in hand. Readers that take a fallback use it only when the
 * member is absent, so a present value of the wrong kind, null included, is an error. Callers pass
 * the path along, and Join extends it by one step per level.
 */
#include "engine/render/JsonReader.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include <cstdlib>

#include "engine/core/JsonNesting.h"

namespace nox {
namespace {

const char* KindName(const OrderedJson& v) { return v.type_name(); }

}  // namespace

OrderedJson JsonReader::Parse(const std::string& file, std::string_view text) {
  // Checked first so that text nested too deeply never reaches the parser.
  if (!JsonNesting::Within(text)) throw AssetFileError(file, "", "not valid JSON (" + JsonNesting::TooDeep() + ")");
  try {
    return OrderedJson::parse(text.begin(), text.end());
  } catch (const nlohmann::json::parse_error& e) {
    // There is no tree to point into yet, so the byte offset stands in for the path.
    throw AssetFileError(file, "byte " + std::to_string(e.byte), "not valid JSON (" + std::string(e.what()) + ")");
  }
}

// Never returns: the checks below rely on the throw to keep bad values from the conversions after
// them.
void JsonReader::Fail(const std::string& path, const std::string& message) const {
  throw AssetFileError(file_, path, message);
}

std::string JsonReader::Join(const std::string& path, std::string_view key) {
  return path + "/" + std::string(key);
}

// Join("/states", 2) gives "/states/2"; the root is the empty path.
std::string JsonReader::Join(const std::string& path, size_t index) { return path + "/" + std::to_string(index); }

const OrderedJson& JsonReader::Object(const OrderedJson& v, const std::string& path) const {
  if (!v.is_object()) Fail(path, std::string("expected an object, found ") + KindName(v));
  return v;
}

const OrderedJson& JsonReader::Array(const OrderedJson& v, const std::string& path) const {
  if (!v.is_array()) Fail(path, std::string("expected an array, found ") + KindName(v));
  return v;
}

const OrderedJson& JsonReader::Member(const OrderedJson& obj, const char* key, const std::string& path) const {
  // Without this check a value that is no object would be reported as missing a member.
  Object(obj, path);
  auto it = obj.find(key);
  if (it == obj.end()) Fail(path, std::string("missing member \"") + key + "\"");
  return *it;
}

float JsonReader::AsFloat(const OrderedJson& v, const std::string& path) const {
  if (!v.is_number()) Fail(path, std::string("expected a number, found ") + KindName(v));
  // Converting a number beyond float range is undefined, so it is an error.
  double d = v.get<double>();
  // 1e39 fits a double but not a float, whose limit is about 3.4e38.
  if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) Fail(path, "number out of range");
  return static_cast<float>(d);
}

float JsonReader::Float(const OrderedJson& obj, const char* key, float fallback, const std::string& path) const {
  auto it = obj.find(key);
  return it == obj.end() ? fallback : AsFloat(*it, Join(path, key));
}

int JsonReader::Int(const OrderedJson& obj, const char* key, int fallback, const std::string& path) const {
  auto it = obj.find(key);
  if (it == obj.end()) return fallback;
  // A number written as 2.0 is stored as floating point and is refused.
  if (!it->is_number_integer()) Fail(Join(path, key), std::string("expected an integer, found ") + KindName(*it));
  // Non-negative integers are parsed as unsigned 64-bit and compared as such: read as signed,
  // 18446744073709551615 would turn into -1 and pass.
  if (it->is_number_unsigned() ? it->get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int>::max())
                               : (it->get<int64_t>() < std::numeric_limits<int>::min() ||
                                  it->get<int64_t>() > std::numeric_limits<int>::max()))
    Fail(Join(path, key), "integer out of range");
  return static_cast<int>(it->get<int64_t>());
}

bool JsonReader::Bool(const OrderedJson& obj, const char* key, bool fallback, const std::string& path) const {
  auto it = obj.find(key);
  if (it == obj.end()) return fallback;
  if (!it->is_boolean()) Fail(Join(path, key), std::string("expected true or false, found ") + KindName(*it));
  return it->get<bool>();
}

std::string JsonReader::String(const OrderedJson& obj, const char* key, const std::string& fallback,
                               const std::string& path) const {
  auto it = obj.find(key);
  if (it == obj.end()) return fallback;
  if (!it->is_string()) Fail(Join(path, key), std::string("expected a string, found ") + KindName(*it));
  return it->get<std::string>();
}

std::string JsonReader::RequiredString(const OrderedJson& obj, const char* key, const std::string& path) const {
  const OrderedJson& v = Member(obj, key, path);
  if (!v.is_string()) Fail(Join(path, key), std::string("expected a string, found ") + KindName(v));
  return v.get<std::string>();
}

Vector2 JsonReader::AsVector2(const OrderedJson& v, const std::string& path) const {
  if (!v.is_array() || v.size() != 2) Fail(path, "expected [x, y]");
  return {AsFloat(v[0], Join(path, 0)), AsFloat(v[1], Join(path, 1))};
}

Vector3 JsonReader::AsVector3(const OrderedJson& v, const std::string& path) const {
  if (!v.is_array() || v.size() != 3) Fail(path, "expected [x, y, z]");
  return {AsFloat(v[0], Join(path, 0)), AsFloat(v[1], Join(path, 1)), AsFloat(v[2], Join(path, 2))};
}

Quaternion JsonReader::AsRotation(const OrderedJson& v, const std::string& path) const {
  // The array's length picks the form: three numbers are Euler angles, four a quaternion.
  if (v.is_array() && v.size() == 3) return Quaternion::Euler(AsVector3(v, path));
  if (!v.is_array() || v.size() != 4) Fail(path, "expected Euler angles [x, y, z] or a quaternion [x, y, z, w]");
  Quaternion q(AsFloat(v[0], Join(path, 0)), AsFloat(v[1], Join(path, 1)), AsFloat(v[2], Join(path, 2)),
               AsFloat(v[3], Join(path, 3)));
  // The dot product is the squared length, so anything shorter than about 1e-6 is refused before
  // normalising. [0, 0, 0, 2] passes and becomes [0, 0, 0, 1].
  if (Quaternion::Dot(q, q) < 1e-12f) Fail(path, "a quaternion of length zero is no rotation");
  return q.normalized();
}

Color JsonReader::AsColor(const OrderedJson& v, const std::string& path) const {
  if (v.is_string()) {
    std::string s = v.get<std::string>();
    // strtol alone would accept signs and spaces, so every character after the # must be a hex
    // digit.
    bool hex = (s.size() == 7 || s.size() == 9) && s[0] == '#' &&
               s.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos;
    if (!hex) Fail(path, "expected a colour \"#rrggbb\" or \"#rrggbbaa\", found \"" + s + "\"");
    // "#ff8000" gives 255 / 255 = 1, 128 / 255 = about 0.502 and 0, with alpha 1.
    auto channel = [&s](size_t at) { return static_cast<float>(std::strtol(s.substr(at, 2).c_str(), nullptr, 16)) / 255.0f; };
    return {channel(1), channel(3), channel(5), s.size() == 9 ? channel(7) : 1.0f};
  }
  // Array channels are used as written, neither divided by 255 nor clamped.
  if (!v.is_array() || (v.size() != 3 && v.size() != 4)) Fail(path, "expected a colour [r, g, b] or [r, g, b, a]");
  return {AsFloat(v[0], Join(path, 0)), AsFloat(v[1], Join(path, 1)), AsFloat(v[2], Join(path, 2)),
          v.size() == 4 ? AsFloat(v[3], Join(path, 3)) : 1.0f};
}

}  // namespace nox
