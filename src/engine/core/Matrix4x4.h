#pragma once
#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"

namespace nox {

struct Vector4 {
  float x = 0, y = 0, z = 0, w = 0;
};

// Column-major 4x4 matrix (m[column * 4 + row]), the layout GL uploads as is.
struct Matrix4x4 {
  float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

  static Matrix4x4 identity() { return {}; }
  static Matrix4x4 TRS(Vector3 t, Quaternion r, Vector3 s);
  static Matrix4x4 Translate(Vector3 t);
  static Matrix4x4 Rotate(Quaternion r);
  static Matrix4x4 Scale(Vector3 s);
  // GL-style perspective projection: right-handed view space looking down -z, clip z in [-1, 1].
  static Matrix4x4 Perspective(float fovYDegrees, float aspect, float zNear, float zFar);
  static Matrix4x4 Ortho(float left, float right, float bottom, float top, float zNear, float zFar);

  float& at(int row, int col) { return m[col * 4 + row]; }
  float at(int row, int col) const { return m[col * 4 + row]; }

  Matrix4x4 operator*(const Matrix4x4& o) const;
  Vector4 operator*(Vector4 v) const;
  Vector3 MultiplyPoint(Vector3 p) const;      // with perspective divide
  Vector3 MultiplyPoint3x4(Vector3 p) const;   // affine transforms
  Vector3 MultiplyVector(Vector3 v) const;     // ignores translation
  Matrix4x4 inverse() const;
  // Inverse of an affine matrix (last row 0 0 0 1), such as any product of
  // TRS matrices: a third of the work of the general inverse.
  Matrix4x4 inverseAffine() const;
  Matrix4x4 transpose() const;
};

}  // namespace nox
