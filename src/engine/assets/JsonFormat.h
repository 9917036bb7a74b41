#pragma once
#include <string>

#include "engine/assets/JsonValues.h"

namespace nox {

// Writes JSON the way asset files are laid out for reading: objects and
// long arrays one entry per line, indented; short arrays of numbers (a
// position, a colour, an animation key) on one line, so a scene reads as
// objects, not as a column of numbers. Ends with a line feed.
// Numbers with a fraction are written at float precision, the precision of
// every design value: the shortest text that reads back as the same float.
std::string FormatJson(const Json& value, int indent = 1);
std::string FloatText(double value);

}  // namespace nox
