#include "engine/core/KeyCode.h"

#include <array>
#include <cctype>
#include <string>

namespace nox {

namespace {
struct Named {
  std::string_view name;
  KeyCode key;
};
constexpr std::array<Named, 24> kNamed{{
    {"None", KeyCode::None},         {"Backspace", KeyCode::Backspace}, {"Tab", KeyCode::Tab},
    {"Return", KeyCode::Return},     {"Escape", KeyCode::Escape},       {"Space", KeyCode::Space},
    {"UpArrow", KeyCode::UpArrow},   {"DownArrow", KeyCode::DownArrow}, {"RightArrow", KeyCode::RightArrow},
    {"LeftArrow", KeyCode::LeftArrow}, {"LeftShift", KeyCode::LeftShift}, {"RightShift", KeyCode::RightShift},
    {"LeftControl", KeyCode::LeftControl}, {"RightControl", KeyCode::RightControl}, {"LeftAlt", KeyCode::LeftAlt},
    {"RightAlt", KeyCode::RightAlt}, {"F1", KeyCode::F1}, {"F2", KeyCode::F2}, {"F3", KeyCode::F3},
    {"F4", KeyCode::F4}, {"F5", KeyCode::F5}, {"F6", KeyCode::F6}, {"F7", KeyCode::F7}, {"F8", KeyCode::F8},
}};
}  // namespace

std::optional<KeyCode> KeyCodeFromName(std::string_view name) {
  if (name.size() == 1 && std::isalpha(static_cast<unsigned char>(name[0])))
    return static_cast<KeyCode>(std::toupper(static_cast<unsigned char>(name[0])));
  if (name.size() == 6 && name.substr(0, 5) == "Alpha" && std::isdigit(static_cast<unsigned char>(name[5])))
    return static_cast<KeyCode>(name[5]);
  for (const Named& n : kNamed)
    if (n.name == name) return n.key;
  if (name == "F9") return KeyCode::F9;
  if (name == "F10") return KeyCode::F10;
  if (name == "F11") return KeyCode::F11;
  if (name == "F12") return KeyCode::F12;
  return std::nullopt;
}

std::string_view KeyCodeName(KeyCode key) {
  static const std::array<std::string, 26> letters = [] {
    std::array<std::string, 26> a;
    for (int i = 0; i < 26; ++i) a[static_cast<size_t>(i)] = std::string(1, static_cast<char>('A' + i));
    return a;
  }();
  static const std::array<std::string, 10> digits = [] {
    std::array<std::string, 10> a;
    for (int i = 0; i < 10; ++i) a[static_cast<size_t>(i)] = "Alpha" + std::to_string(i);
    return a;
  }();
  int k = static_cast<int>(key);
  if (k >= 'A' && k <= 'Z') return letters[static_cast<size_t>(k - 'A')];
  if (k >= '0' && k <= '9') return digits[static_cast<size_t>(k - '0')];
  for (const Named& n : kNamed)
    if (n.key == key) return n.name;
  return "Unknown";
}

}  // namespace nox
