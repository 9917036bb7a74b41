#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace nox {

// The known name closest to a misspelt one, for "did you mean" hints:
// letters compared without case, a swap of two neighbours counting as one
// edit. Only a name within a third of the wrong name's length (at least one
// edit, at most three) is offered, so a name unlike any gives nothing.
// Empty when nothing is close enough; the first known name wins a tie.
std::string NearestName(std::string_view wrong, const std::vector<std::string_view>& known);

// " (did you mean \"size\"?)" for the nearest name, or empty.
std::string DidYouMean(std::string_view wrong, const std::vector<std::string_view>& known);

}  // namespace nox
