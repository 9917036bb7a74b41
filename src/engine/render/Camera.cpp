/*
 * Converts between world, screen and view space for one camera and keeps it on the render system's
 * camera list while enabled. Both projections reduce to a half height and, through the aspect, a
 * half width: world units when orthographic, the extent at distance 1 when perspective. Apart from
 * edge snapping, WorldToScreenPoint and ScreenToWorldPoint undo each other, so a change to one
 * needs its counterpart in the other.
 */
#include "engine/render/Camera.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/Mathf.h"
#include "engine/core/Transform.h"
#include "engine/render/RenderSystem.h"

namespace nox {
namespace {

// Projections within this many pixels of a screen edge land on it, so that
// float round-off never moves a point that lies on an edge off the screen.
constexpr double kEdgeSnap = 1e-3;

double Snap(double v, double edge) {
  if (std::fabs(v) < kEdgeSnap) return 0.0;
  if (std::fabs(v - edge) < kEdgeSnap) return edge;
  return v;
}

}  // namespace

Ref<Camera> Camera::Main(Engine& engine) {
  RenderSystem* system = engine.GetSystem<RenderSystem>();
  if (!system) return {};
  Camera* best = nullptr;
  // The strict comparison keeps the earlier camera in the list when depths tie.
  for (Camera* c : system->cameras().items())
    if (c && c->isMain && (!best || c->depth > best->depth)) best = c;
  return Ref<Camera>(best);
}

int Camera::pixelWidth() const { return const_cast<Camera*>(this)->engine().screen().width; }
int Camera::pixelHeight() const { return const_cast<Camera*>(this)->engine().screen().height; }

float Camera::aspect() const {
  int h = pixelHeight();
  return h > 0 ? static_cast<float>(pixelWidth()) / static_cast<float>(h) : 1.0f;
}

Vector3 Camera::forward() const { return transform().forward(); }

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
  const Transform& t = transform();
  Vector3 v = Quaternion::Inverse(t.rotation()) * (world - t.position());
  double halfH = orthographic ? orthographicSize : std::tan(fieldOfView * 0.5 * Mathf::Deg2Rad);
  double halfW = halfH * aspect();
  double x = v.x, y = v.y;
  if (!orthographic) {
    // Keeps the division finite, and its sign intact, for a point level with the camera. The
    // returned z stays unclamped; when it is negative the point lies behind the camera and its x
    // and y come out mirrored.
    double z = std::fabs(v.z) < 1e-12 ? (v.z < 0 ? -1e-12 : 1e-12) : v.z;
    x /= z;
    y /= z;
  }
  double w = pixelWidth(), h = pixelHeight();
  double sx = (x / halfW + 1.0) * 0.5 * w;
  // With an orthographic size of 5 and 800 pixels, y = 2.5 gives (0.5 + 1) * 0.5 * 800 = 600.
  double sy = (y / halfH + 1.0) * 0.5 * h;
  return {static_cast<float>(Snap(sx, w)), static_cast<float>(Snap(sy, h)), v.z};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
  double halfH = orthographic ? orthographicSize : std::tan(fieldOfView * 0.5 * Mathf::Deg2Rad);
  double halfW = halfH * aspect();
  double nx = screen.x / static_cast<double>(pixelWidth()) * 2.0 - 1.0;
  double ny = screen.y / static_cast<double>(pixelHeight()) * 2.0 - 1.0;
  // Perspective offsets grow with distance, so at z = 0 every screen point falls on the camera
  // itself.
  double scale = orthographic ? 1.0 : screen.z;
  Vector3 v(static_cast<float>(nx * halfW * scale), static_cast<float>(ny * halfH * scale), screen.z);
  return transform().position() + transform().rotation() * v;
}

Ray Camera::ScreenPointToRay(Vector3 screen) const {
  Vector3 nearPoint = ScreenToWorldPoint(Vector3(screen.x, screen.y, nearClipPlane));
  if (orthographic) return Ray(nearPoint, forward());
  // The direction runs from the camera through the near point, so nearClipPlane must not be zero
  // here.
  return Ray(nearPoint, nearPoint - transform().position());
}

Matrix4x4 Camera::worldToCameraMatrix() const {
  const Transform& t = transform();
  // Scale is fixed at one so that the object's own scale cannot stretch the view. The z flip then
  // puts a point 10 units ahead at z = -10.
  Matrix4x4 worldToView = Matrix4x4::TRS(t.position(), t.rotation(), Vector3::one()).inverse();
  return Matrix4x4::Scale(Vector3(1, 1, -1)) * worldToView;
}

Matrix4x4 Camera::projectionMatrix() const {
  if (!orthographic) return Matrix4x4::Perspective(fieldOfView, aspect(), nearClipPlane, farClipPlane);
  float halfW = orthographicSize * aspect();
  return Matrix4x4::Ortho(-halfW, halfW, -orthographicSize, orthographicSize, nearClipPlane, farClipPlane);
}

void Camera::OnEnable() { RenderSystem::Of(engine()).cameras().Add(this); }

void Camera::OnDisable() { RenderSystem::Of(engine()).cameras().Remove(this); }

void Camera::VisitFields(FieldVisitor& v) {
  v.Field("fieldOfView", fieldOfView);
  v.Field("nearClipPlane", nearClipPlane);
  v.Field("farClipPlane", farClipPlane);
  v.Field("orthographic", orthographic);
  v.Field("orthographicSize", orthographicSize);
  v.Field("depth", depth);
  v.Field("isMain", isMain);
  v.Field("backgroundColor", backgroundColor);
}

}  // namespace nox
