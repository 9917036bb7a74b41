#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace nox {

// How deep a JSON text nests its arrays and objects, measured on the text
// before it is parsed. The JSON library copies and frees nested values
// recursively, so a file nested thousands deep (a damaged or hostile file)
// would overflow the stack inside the parser; readers refuse such text first.
class JsonNesting {
 public:
  // Far deeper than any asset or settings file needs.
  static constexpr size_t kMaxDepth = 128;

  // The deepest nesting of the text, counting only brackets outside
  // strings; stops counting once it passes `limit`.
  static size_t Depth(std::string_view text, size_t limit = kMaxDepth);
  static bool Within(std::string_view text) { return Depth(text) <= kMaxDepth; }
  // The message readers give for text that is not Within().
  static std::string TooDeep();
};

}  // namespace nox
