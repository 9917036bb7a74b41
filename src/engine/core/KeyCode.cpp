/*
 * Translates between keys and their names through one table that is built on first use. Both
 * lookups and the key list read that table, so a new row reaches all three.
 */
#include "engine/core/KeyCode.h"

#include <array>
#include <cctype>
#include <string>

namespace nox {

namespace {

struct Named {
  std::string name;
  KeyCode key;
};

// Every key by its one name, for recordings and asset files alike.
const std::vector<Named>& Table() {
  // The table lives until the program exits and is not changed after it is built, so the views
  // that KeyCodeName returns into its strings stay valid.
  static const std::vector<Named> table = [] {
    std::vector<Named> t = {
        {"None", KeyCode::None},           {"Backspace", KeyCode::Backspace},   {"Tab", KeyCode::Tab},
        {"Return", KeyCode::Return},       {"Escape", KeyCode::Escape},         {"Space", KeyCode::Space},
        {"UpArrow", KeyCode::UpArrow},     {"DownArrow", KeyCode::DownArrow},   {"RightArrow", KeyCode::RightArrow},
        {"LeftArrow", KeyCode::LeftArrow}, {"LeftShift", KeyCode::LeftShift},   {"RightShift", KeyCode::RightShift},
        {"LeftControl", KeyCode::LeftControl}, {"RightControl", KeyCode::RightControl},
        {"LeftAlt", KeyCode::LeftAlt},     {"RightAlt", KeyCode::RightAlt},
    };
    for (int i = 0; i < 10; ++i) t.push_back({"Alpha" + std::to_string(i), static_cast<KeyCode>('0' + i)});
    for (int i = 0; i < 26; ++i) t.push_back({std::string(1, static_cast<char>('A' + i)), static_cast<KeyCode>('A' + i)});
    // Relies on the function keys having consecutive codes: i = 9 gives "F10" with code 282 + 9 =
    // 291.
    for (int i = 0; i < 12; ++i)
      t.push_back({"F" + std::to_string(i + 1), static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + i)});
    return t;
  }();
  return table;
}

}  // namespace

std::optional<KeyCode> KeyCodeFromName(std::string_view name) {
  // A single letter matches in either case without the table, so "q" gives KeyCode::Q. Longer
  // names must match exactly: "space" finds nothing. The unsigned char casts matter because
  // isalpha and toupper are undefined for negative values.
  if (name.size() == 1 && std::isalpha(static_cast<unsigned char>(name[0])))
    return static_cast<KeyCode>(std::toupper(static_cast<unsigned char>(name[0])));
  for (const Named& n : Table())
    if (n.name == name) return n.key;
  return std::nullopt;
}

std::string_view KeyCodeName(KeyCode key) {
  for (const Named& n : Table())
    if (n.key == key) return n.name;
  return "Unknown";
}

const std::vector<KeyCode>& NamedKeyCodes() {
  static const std::vector<KeyCode> keys = [] {
    std::vector<KeyCode> out;
    for (const Named& n : Table()) out.push_back(n.key);
    return out;
  }();
  return keys;
}

}  // namespace nox
