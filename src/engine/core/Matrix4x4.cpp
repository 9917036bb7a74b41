/*
 * Builds transform and projection matrices, multiplies them and inverts them, all for column
 * vectors: translation sits in the last column, and a * b applies b first. Elements are stored
 * column by column, so at(row, column) is m[column * 4 + row], which the written-out routines
 * index directly. The builders set only some entries and rely on a new matrix being the identity;
 * Perspective clears it first. Matrices whose last row is 0, 0, 0, 1 can use the shorter
 * MultiplyPoint3x4 and inverseAffine, while a perspective matrix needs MultiplyPoint and inverse.
 */
#include "engine/core/Matrix4x4.h"

#include <cmath>

#include "engine/core/Mathf.h"

namespace nox {

Matrix4x4 Matrix4x4::Translate(Vector3 t) {
  Matrix4x4 r;
  r.at(0, 3) = t.x;
  r.at(1, 3) = t.y;
  r.at(2, 3) = t.z;
  return r;
}

// Expects a unit quaternion and does not normalise it; another length would distort the result.
// For 90 degrees about z, z and w are both about 0.7071, so at(0, 0) is 0 and at(1, 0) is 1: the x
// axis turns onto y.
Matrix4x4 Matrix4x4::Rotate(Quaternion q) {
  Matrix4x4 r;
  float x = q.x, y = q.y, z = q.z, w = q.w;
  r.at(0, 0) = 1 - 2 * (y * y + z * z);
  r.at(0, 1) = 2 * (x * y - w * z);
  r.at(0, 2) = 2 * (x * z + w * y);
  r.at(1, 0) = 2 * (x * y + w * z);
  r.at(1, 1) = 1 - 2 * (x * x + z * z);
  r.at(1, 2) = 2 * (y * z - w * x);
  r.at(2, 0) = 2 * (x * z - w * y);
  r.at(2, 1) = 2 * (y * z + w * x);
  r.at(2, 2) = 1 - 2 * (x * x + y * y);
  return r;
}

Matrix4x4 Matrix4x4::Scale(Vector3 s) {
  Matrix4x4 r;
  r.at(0, 0) = s.x;
  r.at(1, 1) = s.y;
  r.at(2, 2) = s.z;
  return r;
}

Matrix4x4 Matrix4x4::TRS(Vector3 t, Quaternion q, Vector3 s) {
  // Rotate(q) with its columns scaled, written out: TRS is built for every
  // transform whose world values are recomputed.
  const float x = q.x, y = q.y, z = q.z, w = q.w;
  // Equals Translate(t) * Rotate(q) * Scale(s), so a point is scaled, then rotated, then moved.
  // Each scale factor multiplies one whole column, and the last row keeps its identity values. A
  // change to the formulas in Rotate must be repeated here.
  Matrix4x4 r;
  r.m[0] = (1 - 2 * (y * y + z * z)) * s.x;
  r.m[1] = (2 * (x * y + w * z)) * s.x;
  r.m[2] = (2 * (x * z - w * y)) * s.x;
  r.m[4] = (2 * (x * y - w * z)) * s.y;
  r.m[5] = (1 - 2 * (x * x + z * z)) * s.y;
  r.m[6] = (2 * (y * z + w * x)) * s.y;
  r.m[8] = (2 * (x * z + w * y)) * s.z;
  r.m[9] = (2 * (y * z - w * x)) * s.z;
  r.m[10] = (1 - 2 * (x * x + y * y)) * s.z;
  r.m[12] = t.x;
  r.m[13] = t.y;
  r.m[14] = t.z;
  return r;
}

Matrix4x4 Matrix4x4::Perspective(float fovY, float aspect, float n, float f) {
  Matrix4x4 r;
  float t = 1.0f / std::tan(fovY * Mathf::Deg2Rad * 0.5f);
  // The identity's 1 at (3, 3) would otherwise be added to w.
  for (float& v : r.m) v = 0.0f;
  r.at(0, 0) = t / aspect;
  r.at(1, 1) = t;
  // Depth -n maps to -1 and -f to 1 after the division by w. With n = 1 and f = 3 this entry is -2
  // and the next is -3: z = -3 gives 6 - 3 = 3, and w = 3 brings it to 1. The two distances must
  // differ.
  r.at(2, 2) = (f + n) / (n - f);
  r.at(2, 3) = 2.0f * f * n / (n - f);
  // Puts -z into w, so the later division shrinks points by their distance in front of the camera.
  r.at(3, 2) = -1.0f;
  return r;
}

// Maps the box onto -1 to 1 on each axis, so opposite sides must differ. With l = 0 and rt = 800
// the x scale is 0.0025 and the offset -1: x = 400 lands on 0 and x = 800 on 1.
Matrix4x4 Matrix4x4::Ortho(float l, float rt, float b, float t, float n, float f) {
  Matrix4x4 r;
  r.at(0, 0) = 2.0f / (rt - l);
  r.at(1, 1) = 2.0f / (t - b);
  r.at(2, 2) = -2.0f / (f - n);
  r.at(0, 3) = -(rt + l) / (rt - l);
  r.at(1, 3) = -(t + b) / (t - b);
  r.at(2, 3) = -(f + n) / (f - n);
  return r;
}

Matrix4x4 Matrix4x4::operator*(const Matrix4x4& o) const {
  // Sums go into a separate matrix, because every entry of both operands is read again for later
  // results.
  Matrix4x4 r;
  for (int c = 0; c < 4; ++c)
    for (int rw = 0; rw < 4; ++rw) {
      float s = 0.0f;
      for (int k = 0; k < 4; ++k) s += at(rw, k) * o.at(k, c);
      r.at(rw, c) = s;
    }
  return r;
}

Vector4 Matrix4x4::operator*(Vector4 v) const {
  return {at(0, 0) * v.x + at(0, 1) * v.y + at(0, 2) * v.z + at(0, 3) * v.w,
          at(1, 0) * v.x + at(1, 1) * v.y + at(1, 2) * v.z + at(1, 3) * v.w,
          at(2, 0) * v.x + at(2, 1) * v.y + at(2, 2) * v.z + at(2, 3) * v.w,
          at(3, 0) * v.x + at(3, 1) * v.y + at(3, 2) * v.z + at(3, 3) * v.w};
}

Vector3 Matrix4x4::MultiplyPoint(Vector3 p) const {
  Vector4 r = *this * Vector4{p.x, p.y, p.z, 1.0f};
  // A point with w = 0 has no finite position, so its coordinates are returned undivided instead
  // of dividing by zero.
  float w = r.w != 0.0f ? 1.0f / r.w : 1.0f;
  return {r.x * w, r.y * w, r.z * w};
}

// Ignores the last row and skips the division, so it agrees with MultiplyPoint only when that row
// is 0, 0, 0, 1.
Vector3 Matrix4x4::MultiplyPoint3x4(Vector3 p) const {
  return {at(0, 0) * p.x + at(0, 1) * p.y + at(0, 2) * p.z + at(0, 3),
          at(1, 0) * p.x + at(1, 1) * p.y + at(1, 2) * p.z + at(1, 3),
          at(2, 0) * p.x + at(2, 1) * p.y + at(2, 2) * p.z + at(2, 3)};
}

// Leaves out the translation column, as suits directions and offsets; scale still changes their
// length.
Vector3 Matrix4x4::MultiplyVector(Vector3 v) const {
  return {at(0, 0) * v.x + at(0, 1) * v.y + at(0, 2) * v.z, at(1, 0) * v.x + at(1, 1) * v.y + at(1, 2) * v.z,
          at(2, 0) * v.x + at(2, 1) * v.y + at(2, 2) * v.z};
}

Matrix4x4 Matrix4x4::transpose() const {
  Matrix4x4 r;
  for (int c = 0; c < 4; ++c)
    for (int rw = 0; rw < 4; ++rw) r.at(rw, c) = at(c, rw);
  return r;
}

Matrix4x4 Matrix4x4::inverse() const {
  // Cofactor expansion; a singular matrix gives the zero matrix.
  const float* a = m;
  // Collects the signed 3x3 minors already transposed, so dividing by the determinant is all that
  // remains.
  float inv[16];
  inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] + a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
  inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] - a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
  inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] + a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
  inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] - a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
  inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] - a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
  inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] + a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
  inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] - a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
  inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] + a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
  inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] + a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
  inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] - a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
  inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] + a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
  inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] - a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
  inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] - a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
  inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] + a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
  inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] - a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
  inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] + a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
  // The first row of inv times the first column of the matrix gives the determinant without
  // computing new minors.
  float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
  Matrix4x4 r;
  // Only an exact zero counts as singular; a nearly singular matrix yields very large entries.
  float k = det != 0.0f ? 1.0f / det : 0.0f;
  for (int i = 0; i < 16; ++i) r.m[i] = inv[i] * k;
  return r;
}

// Assumes the last row is 0, 0, 0, 1 and neither reads nor checks it, so a perspective matrix must
// go through inverse instead.
Matrix4x4 Matrix4x4::inverseAffine() const {
  // The 3x3 part by cofactors, then the translation moved back through it; a
  // singular matrix gives the zero matrix, as the general inverse does.
  const float* a = m;
  // These three are the first column of the inverse before scaling, and they also serve to form
  // the determinant.
  float c0 = a[5] * a[10] - a[9] * a[6];
  float c1 = a[9] * a[2] - a[1] * a[10];
  float c2 = a[1] * a[6] - a[5] * a[2];
  float det = a[0] * c0 + a[4] * c1 + a[8] * c2;
  Matrix4x4 r;
  if (det == 0.0f) {
    for (float& v : r.m) v = 0.0f;
    return r;
  }
  float k = 1.0f / det;
  r.m[0] = c0 * k;
  r.m[1] = c1 * k;
  r.m[2] = c2 * k;
  r.m[4] = (a[8] * a[6] - a[4] * a[10]) * k;
  r.m[5] = (a[0] * a[10] - a[8] * a[2]) * k;
  r.m[6] = (a[4] * a[2] - a[0] * a[6]) * k;
  r.m[8] = (a[4] * a[9] - a[8] * a[5]) * k;
  r.m[9] = (a[8] * a[1] - a[0] * a[9]) * k;
  r.m[10] = (a[0] * a[5] - a[4] * a[1]) * k;
  r.m[3] = r.m[7] = r.m[11] = 0.0f;
  const float tx = a[12], ty = a[13], tz = a[14];
  // Undoing p * M + t means subtracting t first, so the new translation is minus the inverted 3x3
  // part times t; that part must be filled in by now. With scale 2 and tx = 6, m[0] is 0.5 and
  // m[12] is -3, so x = 10 goes back to 5 - 3 = 2.
  r.m[12] = -(r.m[0] * tx + r.m[4] * ty + r.m[8] * tz);
  r.m[13] = -(r.m[1] * tx + r.m[5] * ty + r.m[9] * tz);
  r.m[14] = -(r.m[2] * tx + r.m[6] * ty + r.m[10] * tz);
  r.m[15] = 1.0f;
  return r;
}

}  // namespace nox
