#include "game/core/ExtensionsText.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <locale>

namespace Extensions {
namespace {

constexpr const char* kMoneySuffixes[] = {"", "K", "M", "B"};

char DecimalPoint() { return std::use_facet<std::numpunct<char>>(std::locale()).decimal_point(); }

int64_t WholePart(float value) {
  if (std::isnan(value)) return 0;
  double t = std::trunc(static_cast<double>(value));
  if (t >= 2147483647.0) return INT32_MAX;
  if (t <= -2147483648.0) return INT32_MIN;
  return static_cast<int64_t>(t);
}

std::string NonFinite(double value) {
  if (std::isnan(value)) return "NaN";
  return value > 0 ? "Infinity" : "-Infinity";
}

// At least two digits, the sign before them: 4 gives "04", -4 gives "-04".
std::string TwoDigits(int64_t v) {
  std::string digits = std::to_string(v < 0 ? -v : v);
  if (digits.size() < 2) digits.insert(0, 1, '0');
  return v < 0 ? "-" + digits : digits;
}

// Rounded half away from zero to one decimal, the decimal dropped when it is
// zero; a value that rounds to zero shows no sign.
std::string OneDecimal(double tenths) {
  double r = std::round(tenths);
  if (std::fabs(r) >= 1e15) {
    // Far beyond any fraction a double still holds.
    char buf[400];
    auto end = std::to_chars(buf, buf + sizeof buf, r / 10.0, std::chars_format::fixed, 0).ptr;
    return std::string(buf, end);
  }
  auto n = static_cast<int64_t>(r);
  int64_t m = n < 0 ? -n : n;
  std::string text = (n < 0 ? "-" : "") + std::to_string(m / 10);
  if (m % 10 != 0) text.append(1, DecimalPoint()).append(std::to_string(m % 10));
  return text;
}

}  // namespace

std::string ToIntString(float value) { return std::to_string(WholePart(value)); }

std::string ToDotString(float value) {
  if (!std::isfinite(value)) return NonFinite(value);
  char buf[64];
  // The shortest digits that read back as the value; plain digits for
  // magnitudes from 10^-5 to below 10^15, an exponent beyond.
  const float a = std::fabs(value);
  const bool plain = a == 0.0f || (a >= 1e-5f && a < 1e15f);
  auto format = plain ? std::chars_format::fixed : std::chars_format::scientific;
  auto end = std::to_chars(buf, buf + sizeof buf, value, format).ptr;
  std::string text(buf, end);
  // Written with the culture's separator, then every comma made a dot, so a
  // decimal comma reads as a dot.
  const char point = DecimalPoint();
  for (char& ch : text) {
    if (ch == '.') ch = point;
    else if (ch == 'e') ch = 'E';
  }
  for (char& ch : text)
    if (ch == ',') ch = '.';
  return text;
}

std::string ToUIntString(float value) {
  int64_t whole = WholePart(value);
  if (whole < 0) whole = -whole;
  if (whole < 1) whole = 1;
  return std::to_string(whole);
}

std::string ToShortTimeString(float timeValue) {
  const int64_t s = WholePart(timeValue) + 1;
  const int64_t hours = s / 3600;
  const int64_t minutes = (s / 60) % 60;
  if (s >= 3600) return TwoDigits(hours) + "h ";
  if (minutes >= 1) return TwoDigits(minutes) + "m ";
  return TwoDigits(s % 60) + "s";
}

std::string ToShortMoneyString(int value) { return ToShortMoneyString(static_cast<float>(value)); }

std::string ToShortMoneyString(float value) {
  const double v = value;
  if (!std::isfinite(v)) return NonFinite(v);
  // The suffix index by plain comparison: a logarithm may land just below a
  // power of ten. Below 1 the table's first entry and from 10^12 up its last
  // one are kept rather than reading outside it.
  const double a = std::fabs(v);
  const int i = a >= 1e9 ? 3 : a >= 1e6 ? 2 : a >= 1e3 ? 1 : 0;
  // Tenths of the quotient in one division, so 1450 is exactly 14.5 tenths of a K.
  const double tenths = i == 0 ? v * 10.0 : v / std::pow(10.0, 3 * i - 1);
  return OneDecimal(tenths) + kMoneySuffixes[i];
}

}  // namespace Extensions
