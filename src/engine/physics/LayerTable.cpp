/*
 * Holds layer names and a 32 by 32 collision matrix with one bit mask per layer, and fills both
 * from JSON settings. Loading goes through the same SetName and SetCollision that code calls, so
 * names stay unique and the matrix symmetric whichever way they are changed. Real matrix changes
 * raise a version number, which the physics world compares to know when to filter its pairs again.
 */
#include "engine/physics/LayerTable.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/JsonNesting.h"
#include "engine/core/Log.h"

namespace nox {

namespace {
// LayerToName returns a reference, so its empty answer needs a string that outlives the call.
const std::string kEmpty;
bool InRange(int layer) { return layer >= 0 && layer < LayerTable::kCount; }
}  // namespace

LayerTable::LayerTable() {
  names_[0] = "Default";
  names_[1] = "TransparentFX";
  names_[2] = "Ignore Raycast";
  names_[4] = "Water";
  names_[5] = "UI";
  names_[8] = "Wall";
  names_[9] = "Bullet";
  matrix_.fill(0xFFFFFFFFu);
}

// Unnamed layers hold empty strings, so without the first check an empty name would find layer 3
// in a new table.
int LayerTable::NameToLayer(std::string_view name) const {
  if (name.empty()) return kMissing;
  for (int i = 0; i < kCount; ++i)
    if (names_[static_cast<size_t>(i)] == name) return i;
  return kMissing;
}

const std::string& LayerTable::LayerToName(int layer) const {
  return InRange(layer) ? names_[static_cast<size_t>(layer)] : kEmpty;
}

// A missing name gives -1, for which Bit returns 0. "Wall" and "Bullet" give 256 | 512 = 768.
int LayerTable::GetMask(std::initializer_list<std::string_view> names) const {
  int mask = 0;
  for (std::string_view n : names) mask |= LayerMask::Bit(NameToLayer(n));
  return mask;
}

// An empty name is reported as missing, so several layers can be unnamed at once; giving a layer
// its own name again also succeeds.
bool LayerTable::SetName(int layer, std::string name) {
  if (!InRange(layer)) return false;
  int other = NameToLayer(name);
  if (other != kMissing && other != layer) return false;
  names_[static_cast<size_t>(layer)] = std::move(name);
  return true;
}

bool LayerTable::Collides(int a, int b) const {
  if (!InRange(a) || !InRange(b)) return false;
  return (matrix_[static_cast<size_t>(a)] >> b) & 1u;
}

// Leaves early when nothing would change, so the version does not move and cause needless
// filtering. Both rows are written to keep the matrix symmetric: switching off 8 and 9 clears bit
// 9 of row 8 and bit 8 of row 9.
void LayerTable::SetCollision(int a, int b, bool collide) {
  if (!InRange(a) || !InRange(b) || Collides(a, b) == collide) return;
  auto set = [collide](uint32_t& row, int bit) {
    if (collide) row |= 1u << bit;
    else row &= ~(1u << bit);
  };
  set(matrix_[static_cast<size_t>(a)], b);
  set(matrix_[static_cast<size_t>(b)], a);
  ++collisionVersion_;
}

int LayerTable::CollisionMask(int layer) const {
  return InRange(layer) ? static_cast<int>(matrix_[static_cast<size_t>(layer)]) : 0;
}

bool LayerTable::LoadJson(std::string_view text, Log& log, std::string_view source) {
  using Json = nlohmann::ordered_json;
  const std::string where(source);
  // Refused before parsing: the parser recurses as deep as the text nests.
  if (!JsonNesting::Within(text)) {
    log.Error(where + ": not valid JSON: " + JsonNesting::TooDeep());
    return false;
  }
  Json doc = Json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (doc.is_discarded() || !doc.is_object()) {
    log.Error(where + ": not a JSON object");
    return false;
  }
  // Names come before pairs, so ignoreCollisions can use names given in the same file.
  if (auto it = doc.find("layers"); it != doc.end()) {
    if (!it->is_array()) {
      log.Error(where + ": \"layers\" must be a list");
    } else {
      size_t i = 0;
      for (const Json& entry : *it) {
        // Counts before the checks, so skipped entries keep later indices right.
        std::string at = where + ": layers[" + std::to_string(i++) + "]";
        if (!entry.is_object() || !entry.contains("index") || !entry.contains("name") ||
            !entry["index"].is_number_integer() || !entry["name"].is_string()) {
          log.Error(at + " needs an integer \"index\" and a string \"name\"");
          continue;
        }
        int index = entry["index"].get<int>();
        std::string name = entry["name"].get<std::string>();
        if (!InRange(index)) {
          log.Error(at + ": index " + std::to_string(index) + " is outside 0..31");
        } else if (!SetName(index, name)) {
          log.Error(at + ": the name \"" + name + "\" is already layer " + std::to_string(NameToLayer(name)));
        }
      }
    }
  }
  if (auto it = doc.find("ignoreCollisions"); it != doc.end()) {
    if (!it->is_array()) {
      log.Error(where + ": \"ignoreCollisions\" must be a list");
    } else {
      size_t i = 0;
      for (const Json& entry : *it) {
        std::string at = where + ": ignoreCollisions[" + std::to_string(i++) + "]";
        if (!entry.is_array() || entry.size() != 2 || !entry[0].is_string() || !entry[1].is_string()) {
          log.Error(at + " must be a pair of layer names");
          continue;
        }
        int a = NameToLayer(entry[0].get<std::string>());
        int b = NameToLayer(entry[1].get<std::string>());
        if (a == kMissing || b == kMissing) {
          log.Error(at + " names a layer that does not exist");
          continue;
        }
        SetCollision(a, b, false);
      }
    }
  }
  // True even if entries were logged and skipped.
  return true;
}

bool LayerTable::LoadFile(const std::string& path, Log& log) {
  std::ifstream in(path);
  if (!in) {
    log.Error("cannot read layer settings '" + path + "'");
    return false;
  }
  std::ostringstream text;
  text << in.rdbuf();
  return LoadJson(text.str(), log, path);
}

}  // namespace nox
