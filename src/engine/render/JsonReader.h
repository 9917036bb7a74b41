#pragma once
#include <nlohmann/json.hpp>

#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/core/Color.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"

namespace nox {

using OrderedJson = nlohmann::ordered_json;

// A broken asset file: what() reads "<file>: <json pointer>: <message>".
class AssetFileError : public std::runtime_error {
 public:
  AssetFileError(const std::string& file, const std::string& where, const std::string& message)
      : std::runtime_error(file + ": " + (where.empty() ? "/" : where) + ": " + message), where_(where), message_(message) {}
  const std::string& where() const { return where_; }
  const std::string& message() const { return message_; }

 private:
  std::string where_;
  std::string message_;
};

// Typed reads of the members of an asset file's JSON, each naming the file
// and the JSON pointer of the value when it is missing or of the wrong kind.
// Paths are JSON pointers ("/states/2/clip").
class JsonReader {
 public:
  explicit JsonReader(std::string file) : file_(std::move(file)) {}
  const std::string& file() const { return file_; }

  static OrderedJson Parse(const std::string& file, std::string_view text);

  [[noreturn]] void Fail(const std::string& path, const std::string& message) const;
  const OrderedJson& Member(const OrderedJson& obj, const char* key, const std::string& path) const;
  const OrderedJson& Object(const OrderedJson& v, const std::string& path) const;
  const OrderedJson& Array(const OrderedJson& v, const std::string& path) const;

  float Float(const OrderedJson& obj, const char* key, float fallback, const std::string& path) const;
  int Int(const OrderedJson& obj, const char* key, int fallback, const std::string& path) const;
  bool Bool(const OrderedJson& obj, const char* key, bool fallback, const std::string& path) const;
  std::string String(const OrderedJson& obj, const char* key, const std::string& fallback,
                     const std::string& path) const;
  std::string RequiredString(const OrderedJson& obj, const char* key, const std::string& path) const;

  float AsFloat(const OrderedJson& v, const std::string& path) const;
  Vector2 AsVector2(const OrderedJson& v, const std::string& path) const;
  Vector3 AsVector3(const OrderedJson& v, const std::string& path) const;
  // [x, y, z, w], or Euler angles in degrees as [x, y, z].
  Quaternion AsRotation(const OrderedJson& v, const std::string& path) const;
  // [r, g, b], [r, g, b, a] or "#rrggbb" / "#rrggbbaa".
  Color AsColor(const OrderedJson& v, const std::string& path) const;

  static std::string Join(const std::string& path, std::string_view key);
  static std::string Join(const std::string& path, size_t index);

 private:
  std::string file_;
};

}  // namespace nox
