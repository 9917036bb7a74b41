#pragma once
#include <string>

// Short texts of numbers, durations and amounts for labels on screen. Every
// number text uses the process's current culture (the global C++ locale) for
// its decimal separator; none of them groups thousands.
//
// The whole part of a value is the value cut toward zero to a 32-bit integer,
// saturated at the integer's bounds; NaN counts as 0. Texts of fractions
// write NaN and infinities as "NaN", "Infinity" and "-Infinity".
namespace Extensions {

// The whole part: 3.9 gives "3", -3.9 gives "-3".
std::string ToIntString(float value);
// The value in the general number format, with a dot as separator whatever the culture.
std::string ToDotString(float value);
// The magnitude of the whole part, never below 1: 0.4 gives "1", -3.7 gives "3".
std::string ToUIntString(float value);
// One unit of a duration in seconds, rounded up to the next whole second
// (a whole time gains one): "05s", "01m ", "02h ".
std::string ToShortTimeString(float timeValue);
// An amount with a thousands suffix: "999", "1.5K", "1000K", "1.2M", "2.5B".
std::string ToShortMoneyString(int value);
std::string ToShortMoneyString(float value);

}  // namespace Extensions
