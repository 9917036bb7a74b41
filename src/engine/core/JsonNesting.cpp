/*
 * Measures bracket nesting in one pass with counters instead of recursion, so deep text cannot
 * exhaust the stack here.
 */
#include "engine/core/JsonNesting.h"

namespace nox {

size_t JsonNesting::Depth(std::string_view text, size_t limit) {
  size_t depth = 0, deepest = 0;
  bool inString = false, escaped = false;
  for (char c : text) {
    if (inString) {
      if (escaped) escaped = false;
      else if (c == '\\') escaped = true;
      else if (c == '"') inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      // With a limit of 2, the text [[[[ returns 3 at the third bracket and the rest is not read.
      if (++depth > deepest && (deepest = depth) > limit) return deepest;
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return deepest;
}

std::string JsonNesting::TooDeep() {
  return "arrays and objects nested deeper than " + std::to_string(kMaxDepth) + " levels";
}

}  // namespace nox
