#include "engine/core/Quaternion.h"

#include <cmath>

#include "engine/core/Mathf.h"

namespace nox {

Quaternion Quaternion::Euler(float ex, float ey, float ez) {
  // Rotation about z first, then x, then y: q = qy * qx * qz.
  float hx = ex * Mathf::Deg2Rad * 0.5f, hy = ey * Mathf::Deg2Rad * 0.5f, hz = ez * Mathf::Deg2Rad * 0.5f;
  Quaternion qx{std::sin(hx), 0, 0, std::cos(hx)};
  Quaternion qy{0, std::sin(hy), 0, std::cos(hy)};
  Quaternion qz{0, 0, std::sin(hz), std::cos(hz)};
  return qy * qx * qz;
}

Quaternion Quaternion::AngleAxis(float degrees, Vector3 axis) {
  Vector3 n = axis.normalized();
  if (n.sqrMagnitude() == 0.0f) return identity();
  float h = degrees * Mathf::Deg2Rad * 0.5f;
  float s = std::sin(h);
  return {n.x * s, n.y * s, n.z * s, std::cos(h)};
}

namespace {

// Quaternion of the rotation matrix whose columns are the basis vectors.
Quaternion FromBasis(Vector3 right, Vector3 up, Vector3 fwd) {
  float m00 = right.x, m01 = up.x, m02 = fwd.x;
  float m10 = right.y, m11 = up.y, m12 = fwd.y;
  float m20 = right.z, m21 = up.z, m22 = fwd.z;
  float trace = m00 + m11 + m22;
  Quaternion q;
  if (trace > 0.0f) {
    float s = std::sqrt(trace + 1.0f) * 2.0f;
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
  } else if (m00 > m11 && m00 > m22) {
    float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
    q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
    q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
  }
  return Quaternion::Normalize(q);
}

// Radians to degrees in [0, 360); a tiny negative angle wraps to 0, not 360.
float WrapDegrees(float radians) {
  float d = Mathf::Repeat(radians * Mathf::Rad2Deg, 360.0f);
  return d >= 360.0f ? 0.0f : d;
}

}  // namespace

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
  Vector3 f = forward.normalized();
  if (f.sqrMagnitude() == 0.0f) return identity();
  Vector3 r = Vector3::Cross(up, f).normalized();
  if (r.sqrMagnitude() == 0.0f) {
    // Forward parallel to up: turn the default forward onto it by the shortest arc.
    return FromToRotation(Vector3::forward(), f);
  }
  Vector3 u = Vector3::Cross(f, r);
  return FromBasis(r, u, f);
}

Quaternion Quaternion::LookRotationLevel(float x, float z) {
  // LookRotation's steps with forward.y = +0 and up = (0, 1, 0): a factor 1
  // and a zero added to a square drop out, a zero over a length stays that
  // zero, and every other operation is the same in the same order (signed
  // zeros included).
  const float m = std::sqrt(x * x + z * z);
  const float fx = x / m, fy = 0.0f, fz = z / m;
  float rx = fz, ry = 0.0f * fx - 0.0f * fz, rz = 0.0f - fx;
  const float n = std::sqrt(rx * rx + rz * rz);
  rx /= n;
  rz /= n;
  const Vector3 u(fy * rz - fz * ry, fz * rx - fx * rz, fx * ry - fy * rx);
  return FromBasis({rx, ry, rz}, u, {fx, fy, fz});
}

Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to) {
  Vector3 a = from.normalized(), b = to.normalized();
  if (a.sqrMagnitude() == 0.0f || b.sqrMagnitude() == 0.0f) return identity();
  float d = Vector3::Dot(a, b);
  if (d < -0.999999f) {
    Vector3 axis = Vector3::Cross(Vector3::right(), a);
    if (axis.sqrMagnitude() < 1e-6f) axis = Vector3::Cross(Vector3::up(), a);
    return AngleAxis(180.0f, axis);
  }
  Vector3 c = Vector3::Cross(a, b);
  return Normalize({c.x, c.y, c.z, 1.0f + d});
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
  float d = std::fmin(std::fabs(Dot(a, b)), 1.0f);
  return d > 0.999999f ? 0.0f : std::acos(d) * 2.0f * Mathf::Rad2Deg;
}

Quaternion Quaternion::DivideByLength(Quaternion q) {
  float m = std::sqrt(Dot(q, q));
  if (m < Mathf::Epsilon) return identity();
  return {q.x / m, q.y / m, q.z / m, q.w / m};
}

Quaternion Quaternion::Lerp(Quaternion a, Quaternion b, float t) {
  t = Mathf::Clamp01(t);
  float sign = Dot(a, b) < 0.0f ? -1.0f : 1.0f;
  return Normalize({a.x + (b.x * sign - a.x) * t, a.y + (b.y * sign - a.y) * t, a.z + (b.z * sign - a.z) * t,
                    a.w + (b.w * sign - a.w) * t});
}

SlerpPath Quaternion::PrepareSlerp(Quaternion a, Quaternion b) {
  SlerpPath p;
  p.a = a;
  p.b = b;
  float d = Dot(a, b);
  if (d < 0.0f) {
    p.flip = true;
    d = -d;
  }
  p.nearParallel = d > 0.9995f;
  if (p.nearParallel) return p;
  p.theta = std::acos(d);
  p.sinTheta = std::sin(p.theta);
  return p;
}

Quaternion Quaternion::Slerp(const SlerpPath& p, float t) {
  t = Mathf::Clamp01(t);
  const Quaternion a = p.a, b = p.flip ? Quaternion{-p.b.x, -p.b.y, -p.b.z, -p.b.w} : p.b;
  if (p.nearParallel) return Lerp(a, b, t);
  const float theta = p.theta, s = p.sinTheta;
  float wa = std::sin((1.0f - t) * theta) / s, wb = std::sin(t * theta) / s;
  return Normalize({a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb});
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) { return Slerp(PrepareSlerp(a, b), t); }

Quaternion Quaternion::RotateTowards(Quaternion from, Quaternion to, float maxDegrees) {
  // Angle(from, to), then Slerp(from, to, t): past Angle's threshold the dot
  // is below 1, so the slerp's arc is the very arc cosine the angle took.
  const float dot = Dot(from, to);
  const float d = std::fmin(std::fabs(dot), 1.0f);
  if (d > 0.999999f) return to;
  const float theta = std::acos(d);
  const float angle = theta * 2.0f * Mathf::Rad2Deg;
  SlerpPath p;
  p.a = from;
  p.b = to;
  p.flip = dot < 0.0f;
  p.nearParallel = d > 0.9995f;
  if (!p.nearParallel) {
    p.theta = theta;
    p.sinTheta = std::sin(theta);
  }
  return Slerp(p, std::fmin(1.0f, maxDegrees / angle));
}

Vector3 Quaternion::eulerAngles() const {
  // Matrix elements of R = Ry * Rx * Rz.
  float m11 = 1 - 2 * (x * x + z * z);
  float m02 = 2 * (x * z + w * y), m12 = 2 * (y * z - w * x), m22 = 1 - 2 * (x * x + y * y);
  float m10 = 2 * (x * y + w * z), m00 = 1 - 2 * (y * y + z * z), m20 = 2 * (x * z - w * y);
  float sx = Mathf::Clamp(-m12, -1.0f, 1.0f);
  float ex, ey, ez;
  if (std::fabs(sx) < 0.99999f) {
    ex = std::asin(sx);
    ey = std::atan2(m02, m22);
    ez = std::atan2(m10, m11);
  } else {
    // Looking straight up or down: fold the z turn into y.
    ex = sx > 0 ? Mathf::PI * 0.5f : -Mathf::PI * 0.5f;
    ey = std::atan2(-m20, m00);
    ez = 0.0f;
  }
  return {WrapDegrees(ex), WrapDegrees(ey), WrapDegrees(ez)};
}

void Quaternion::ToAngleAxis(float& degrees, Vector3& axis) const {
  Quaternion q = Normalize(*this);
  float s = std::sqrt(std::fmax(0.0f, 1.0f - q.w * q.w));
  degrees = 2.0f * std::acos(Mathf::Clamp(q.w, -1.0f, 1.0f)) * Mathf::Rad2Deg;
  axis = s < 1e-6f ? Vector3::right() : Vector3{q.x / s, q.y / s, q.z / s};
}

Vector3 Quaternion::operator*(Vector3 v) const {
  // v' = v + 2w(q x v) + 2 q x (q x v)
  Vector3 q{x, y, z};
  Vector3 t = Vector3::Cross(q, v) * 2.0f;
  return v + t * w + Vector3::Cross(q, t);
}

}  // namespace nox
