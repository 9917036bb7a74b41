#pragma once
// The physics world's record of one collider in the simulation, and the
// Bullet conversions. Internal to the physics library.
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"
#include "engine/physics/internal/Geometry.h"

namespace nox {
class Collider;
class Rigidbody;
class SceneObject;
class Transform;
}  // namespace nox

namespace nox::detail {

inline btVector3 ToBt(Vector3 v) { return {v.x, v.y, v.z}; }
inline Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(Quaternion q) { return {q.x, q.y, q.z, q.w}; }
inline Quaternion FromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }

struct ColliderProxy {
  ~ColliderProxy() {
    // Bullet objects go in order: the object, then its shape, then the mesh it reads.
    object.reset();
    shape.reset();
    mesh.reset();
  }

  // What each step's sync and read-back read comes first.
  Collider* collider = nullptr;
  // The collider's object and transform, fixed for its life: the passes
  // over every collider reach them without a stop at the collider.
  SceneObject* sceneObject = nullptr;
  Transform* transform = nullptr;
  uint64_t version = 0;          // transform chain version at the last sync
  Transform* parent = nullptr;
  int layer = 0;
  uint32_t entry = 0;            // its entry in the world's TriggerPairs
  btRigidBody* rigid = nullptr;  // `object` when it is a rigid body (dynamic or kinematic)
  bool dynamic = false;          // `rigid` is moved by the simulation
  bool inWorld = false;          // `object` is in Bullet's world (triggers without a body are not)
  bool moving = false;           // a MovePosition drives it this step (moveVelocity below)
  bool basisKnown = false;       // `basis` and `rotation` below hold its last basis
  bool reportedNonFinite = false;  // its pose once turned NaN or infinite, and that was logged
  std::unique_ptr<btCollisionObject> object;
  std::unique_ptr<btCollisionShape> shape;
  Vector3 scale{1, 1, 1};   // lossy scale baked into the shape
  Vector3 offset;           // the collider's centre, scaled, in the object's local axes
  float radius = 0;         // scaled sizes: sphere and capsule radius,
  float halfSegment = 0;    // capsule half distance between the cap centres,
  Vector3 half;             // box half extents

  // A body's last basis and its quaternion: bodies that do not turn keep their
  // basis from step to step, and the conversion is a good part of a read-back.
  float basis[9] = {};
  Quaternion rotation;

  Vector3 preVelocity;      // body velocities at the start of the step
  Vector3 preAngular;
  Vector3 moveVelocity;     // velocity given by MovePosition this step, taken off again after it
  Vector3 moveAngular;

  Rigidbody* body = nullptr;   // the rigid body this collider gives its shape to, if any
  Rigidbody* owner = nullptr;  // the rigid body it moves with: its own object's or an ancestor's
  std::unique_ptr<btStridingMeshInterface> mesh;
  std::vector<float> meshVertices;
  std::vector<int> meshIndices;
  size_t slot = 0;            // index in the world's list
};

}  // namespace nox::detail
