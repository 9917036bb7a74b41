/*
 * Compares the texts that the number formatting helpers return with exact strings, for ordinary,
 * boundary and non-finite input. Most expectations sit in tables of one float and its text, and
 * the input is printed when a row fails. The fixture starts a test in the classic locale. Two
 * tests switch to a comma culture partway, which shows that dot and whole-number texts ignore the
 * culture while short money takes its decimal sign from it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <locale>
#include <string>

#include "game/core/ExtensionsText.h"

namespace {

// A culture with a decimal comma and thousands grouping, made here so no test
// depends on the locales installed on the machine.
struct CommaCulture : std::numpunct<char> {
  char do_decimal_point() const override { return ','; }
  char do_thousands_sep() const override { return '.'; }
  // A single byte of value 3 means groups of three digits, so a stream obeying this culture prints
  // 1234567 as 1.234.567.
  std::string do_grouping() const override { return "\3"; }
};

// Each test runs under a culture it sets itself; the process's one is put back.
class ExtensionsTextTest : public ::testing::Test {
 protected:
  // Setting the global locale returns the previous one, so one call both switches and saves.
  void SetUp() override { saved = std::locale::global(std::locale::classic()); }
  void TearDown() override { std::locale::global(saved); }
  // The new locale owns the facet and deletes it with its last copy.
  static void UseCommaCulture() { std::locale::global(std::locale(std::locale::classic(), new CommaCulture)); }

  std::locale saved;
};

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

struct Case {
  float in;
  const char* out;
};

TEST_F(ExtensionsTextTest, WholeNumbersCutTowardZero) {
  // The first entry names Case so that the list's element type can be deduced.
  for (Case c : {Case{3.9f, "3"}, {-3.9f, "-3"}, {0.0f, "0"}, {-0.5f, "0"}, {123456.0f, "123456"}})
    EXPECT_EQ(Extensions::ToIntString(c.in), c.out) << c.in;
  // The sign is dropped after the cut and a zero becomes 1: -3.7 gives 3, -0.2 gives 1.
  for (Case c : {Case{0.4f, "1"}, {0.0f, "1"}, {-0.2f, "1"}, {-3.7f, "3"}, {12.9f, "12"}, {1.0f, "1"}})
    EXPECT_EQ(Extensions::ToUIntString(c.in), c.out) << c.in;
}

TEST_F(ExtensionsTextTest, DotStringKeepsADotInACommaCulture) {
  for (Case c : {Case{2.5f, "2.5"}, {-0.125f, "-0.125"}, {0.1f, "0.1"}, {3.0f, "3"}, {1234567.0f, "1234567"},
                 {0.0001f, "0.0001"}, {1e20f, "1E+20"}, {1e-6f, "1E-06"}})
    EXPECT_EQ(Extensions::ToDotString(c.in), c.out) << c.in;
  UseCommaCulture();
  EXPECT_EQ(Extensions::ToDotString(2.5f), "2.5");
  EXPECT_EQ(Extensions::ToDotString(1234567.0f), "1234567");
  EXPECT_EQ(Extensions::ToIntString(1234567.0f), "1234567");  // no grouping either
}

TEST_F(ExtensionsTextTest, ShortTimeShowsOneUnitOfTheNextWholeSecond) {
  // The fraction is cut and one second added before the unit is chosen: 3598.7 becomes 3599 and
  // shows 59m, 3599 becomes 3600 and shows 01h. For -100 the sum is -99, whose remainder by 60 is
  // -39.
  const Case cases[] = {
      {0, "01s"},        {4.2f, "05s"},      {5, "06s"},     {58.5f, "59s"},   {59, "01m "},
      {59.99f, "01m "},  {3598.7f, "59m "},  {3599, "01h "}, {3600, "01h "},   {9000, "02h "},
      {36000, "10h "},   {-1.5f, "00s"},     {-5, "-04s"},   {-100, "-39s"},
  };
  for (Case c : cases) EXPECT_EQ(Extensions::ToShortTimeString(c.in), c.out) << c.in;
}

TEST_F(ExtensionsTextTest, ShortMoneyTakesTheSuffixFromTheUnroundedMagnitude) {
  // 999999 is below a million, so it takes K and only then rounds from 999.999 to 1000. Halves
  // round away from zero.
  const Case cases[] = {
      {1, "1"},          {999, "999"},         {1000, "1K"},          {1500, "1.5K"},  {1450, "1.5K"},
      {999999, "1000K"}, {1234567, "1.2M"},    {2500000000.0f, "2.5B"}, {-1500, "-1.5K"}, {1.26f, "1.3"},
      {1.25f, "1.3"},    {-1.25f, "-1.3"},     {12.04f, "12"},
  };
  for (Case c : cases) EXPECT_EQ(Extensions::ToShortMoneyString(c.in), c.out) << c.in;
  EXPECT_EQ(Extensions::ToShortMoneyString(1500), "1.5K");
  EXPECT_EQ(Extensions::ToShortMoneyString(-1234567), "-1.2M");
  EXPECT_EQ(Extensions::ToShortMoneyString(std::numeric_limits<int>::min()), "-2.1B");
  UseCommaCulture();
  EXPECT_EQ(Extensions::ToShortMoneyString(1500), "1,5K");
  EXPECT_EQ(Extensions::ToShortMoneyString(999999), "1000K");
}

TEST_F(ExtensionsTextTest, ShortMoneyOutsideTheSuffixTableStaysInIt) {
  const Case cases[] = {
      {0, "0"},  {-0.0f, "0"}, {0.5f, "0.5"}, {-0.04f, "0"}, {0.06f, "0.1"},
      {1e12f, "1000B"}, {-2.5e12f, "-2500B"},
  };
  for (Case c : cases) EXPECT_EQ(Extensions::ToShortMoneyString(c.in), c.out) << c.in;
  // The largest float is about 3.4e38; divided by 1e9 it leaves 30 digits before the B.
  std::string huge = Extensions::ToShortMoneyString(std::numeric_limits<float>::max());
  EXPECT_EQ(huge.substr(0, 3), "340");
  EXPECT_EQ(huge.back(), 'B');
  EXPECT_EQ(huge.size(), 30u + 1u);
}

TEST_F(ExtensionsTextTest, NaNAndInfinitiesGiveDefinedTexts) {
  EXPECT_EQ(Extensions::ToIntString(kNaN), "0");
  EXPECT_EQ(Extensions::ToIntString(kInf), "2147483647");
  EXPECT_EQ(Extensions::ToIntString(-1e20f), "-2147483648");
  EXPECT_EQ(Extensions::ToUIntString(kNaN), "1");
  EXPECT_EQ(Extensions::ToUIntString(-kInf), "2147483648");
  EXPECT_EQ(Extensions::ToShortTimeString(kNaN), "01s");
  // The largest int, 2147483647, divided by 3600 gives 596523 whole hours.
  EXPECT_EQ(Extensions::ToShortTimeString(kInf), "596523h ");
  // The smallest int plus one is -2147483647, whose remainder by 60 is -7.
  EXPECT_EQ(Extensions::ToShortTimeString(-kInf), "-07s");
  EXPECT_EQ(Extensions::ToDotString(kNaN), "NaN");
  EXPECT_EQ(Extensions::ToDotString(-kInf), "-Infinity");
  EXPECT_EQ(Extensions::ToShortMoneyString(kNaN), "NaN");
  EXPECT_EQ(Extensions::ToShortMoneyString(kInf), "Infinity");
}

}  // namespace
