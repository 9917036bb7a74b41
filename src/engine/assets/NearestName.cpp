/*
 * Finds the known name with the fewest edits from a misspelt one and words it as a hint. The edit
 * limit follows from the misspelt name's length and is passed down to the distance count, which
 * gives up as soon as the limit is out of reach.
 */
#include "engine/assets/NearestName.h"

#include <algorithm>
#include <cctype>

namespace nox {
namespace {

char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

// Edits between two names (insert, delete, replace, swap of neighbours),
// counted up to `limit + 1` and no further.
size_t Distance(std::string_view a, std::string_view b, size_t limit) {
  const size_t n = a.size(), m = b.size();
  // Each edit changes the length by at most one, so the difference in length is a lower bound.
  if ((n > m ? n - m : m - n) > limit) return limit + 1;
  // Three rows of the edit table are enough: `before` is two rows back, needed for swaps.
  std::vector<size_t> before(m + 1), last(m + 1), row(m + 1);
  for (size_t j = 0; j <= m; ++j) last[j] = j;
  for (size_t i = 1; i <= n; ++i) {
    row[0] = i;
    size_t best = row[0];
    for (size_t j = 1; j <= m; ++j) {
      const bool same = Lower(a[i - 1]) == Lower(b[j - 1]);
      row[j] = std::min({last[j] + 1, row[j - 1] + 1, last[j - 1] + (same ? 0 : 1)});
      if (i > 1 && j > 1 && Lower(a[i - 1]) == Lower(b[j - 2]) && Lower(a[i - 2]) == Lower(b[j - 1]))
        row[j] = std::min(row[j], before[j - 2] + 1);
      best = std::min(best, row[j]);
    }
    // Once a whole row is over the limit, no later row can come back under it.
    if (best > limit) return limit + 1;
    before.swap(last);
    last.swap(row);
  }
  return last[m];
}

}  // namespace

std::string NearestName(std::string_view wrong, const std::vector<std::string_view>& known) {
  // Four letters allow 1 edit, six allow 2, nine or more allow 3.
  const size_t limit = std::clamp<size_t>(wrong.size() / 3, 1, 3);
  std::string_view best;
  size_t bestDistance = limit + 1;
  for (std::string_view name : known) {
    // Only an exact match is skipped; a name differing just in case has distance 0 and is offered.
    if (name == wrong) continue;
    const size_t d = Distance(wrong, name, limit);
    if (d < bestDistance) {
      bestDistance = d;
      best = name;
    }
  }
  return std::string(best);
}

std::string DidYouMean(std::string_view wrong, const std::vector<std::string_view>& known) {
  std::string name = NearestName(wrong, known);
  return name.empty() ? name : " (did you mean \"" + name + "\"?)";
}

}  // namespace nox
