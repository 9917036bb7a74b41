/*
 * Turns one vector a quarter turn about each axis and holds the degree and radian forms to the
 * same result.
 */
#include "game/core/Vector3Extension.h"
#include "support/GameTest.h"

namespace nox::test {
namespace {

using Rotation = Vector3 (*)(Vector3, float);

TEST(Vector3ExtensionTest, QuarterTurnsAboutEachAxisWithTheSignsOfTheirFormulas) {
  struct Case {
    const char* name;
    Rotation deg, rad;
    Vector3 want;  // (1, 2, 3) turned by 90 degrees
  };
  // About X, y becomes 2*0 + 3*1 = 3 and z becomes 3*0 - 2*1 = -2.
  const Case cases[] = {
      // About X the signs run the other way from Y and Z.
      {"X", Vector3Extension::RotateFromX_Deg, Vector3Extension::RotateFromX_Rad, {1, 3, -2}},
      {"Y", Vector3Extension::RotateFromY_Deg, Vector3Extension::RotateFromY_Rad, {-3, 2, 1}},
      {"Z", Vector3Extension::RotateFromZ_Deg, Vector3Extension::RotateFromZ_Rad, {-2, 1, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Vector3 byDeg = c.deg({1, 2, 3}, 90);
    EXPECT_NEAR(byDeg.x, c.want.x, 1e-6);
    EXPECT_NEAR(byDeg.y, c.want.y, 1e-6);
    EXPECT_NEAR(byDeg.z, c.want.z, 1e-6);
    const Vector3 byRad = c.rad({1, 2, 3}, 90 * 0.017453292f);
    // Equality is exact, so both forms must convert with the same factor and share the same
    // arithmetic.
    EXPECT_EQ(byRad.x, byDeg.x);
    EXPECT_EQ(byRad.y, byDeg.y);
    EXPECT_EQ(byRad.z, byDeg.z);
    EXPECT_EQ(c.deg({1, 2, 3}, 0), Vector3(1, 2, 3));
  }
}

}  // namespace
}  // namespace nox::test
