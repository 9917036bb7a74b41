#pragma once
#include <optional>
#include <string_view>
#include <vector>

namespace nox {

// Keyboard keys the game can test. Letters and digits keep their ASCII codes.
enum class KeyCode : int {
  None = 0,
  Backspace = 8,
  Tab = 9,
  Return = 13,
  Escape = 27,
  Space = 32,
  Alpha0 = '0', Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
  A = 'A', B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  UpArrow = 273, DownArrow, RightArrow, LeftArrow,
  F1 = 282, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  LeftShift = 304, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
  Max = 320
};

// One table of names, shared by input recordings and asset files.
// "Q", "q", "Space", "Alpha1", "F3", "LeftArrow" ...; empty when unknown.
std::optional<KeyCode> KeyCodeFromName(std::string_view name);
// The key's name; "Unknown" for a code no key has.
std::string_view KeyCodeName(KeyCode key);
// Every key that has a name, None included.
const std::vector<KeyCode>& NamedKeyCodes();

}  // namespace nox
