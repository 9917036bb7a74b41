#pragma once
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "engine/core/Color.h"
#include "engine/core/KeyCode.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"

namespace nox {

using Json = nlohmann::ordered_json;

// Conversions from JSON values to design values. Each returns an empty
// string on success, otherwise what was expected and what was found
// ("expected a number, got a string"); the target is untouched on failure.
std::string JsonKind(const Json& j);
std::string ReadJson(const Json& j, bool& out);
std::string ReadJson(const Json& j, int& out);
std::string ReadJson(const Json& j, float& out);
std::string ReadJson(const Json& j, std::string& out);
std::string ReadJson(const Json& j, Vector2& out);
std::string ReadJson(const Json& j, Vector3& out);
// Three numbers are Euler angles in degrees, four are x, y, z, w.
std::string ReadJson(const Json& j, Quaternion& out);
// Three numbers are r, g, b with alpha 1; four are r, g, b, a.
std::string ReadJson(const Json& j, Color& out);
// A key's name from the shared key table, or the code of a named key.
std::string ReadJson(const Json& j, KeyCode& out);

// The other way, for writing files: vectors and colours as arrays, rotations
// as four numbers so they read back exactly.
Json ToJson(Vector2 v);
Json ToJson(Vector3 v);
Json ToJson(Quaternion q);
Json ToJson(Color c);
// By name; a code no key has stays a number.
Json ToJson(KeyCode key);

}  // namespace nox
