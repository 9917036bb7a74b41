#pragma once
#include "engine/core/Vector3.h"

// Rotation of a vector about one coordinate axis. The cosine and sine are
// taken in single precision; the _Deg forms turn degrees into radians with
// the single-precision constant first. About X the signs run the other way
// from those about Y and Z.
namespace Vector3Extension {

nox::Vector3 RotateFromX_Rad(nox::Vector3 vector, float angle_rad);
nox::Vector3 RotateFromY_Rad(nox::Vector3 vector, float angle_rad);
nox::Vector3 RotateFromZ_Rad(nox::Vector3 vector, float angle_rad);
nox::Vector3 RotateFromX_Deg(nox::Vector3 vector, float angle);
nox::Vector3 RotateFromY_Deg(nox::Vector3 vector, float angle);
nox::Vector3 RotateFromZ_Deg(nox::Vector3 vector, float angle);

}  // namespace Vector3Extension
