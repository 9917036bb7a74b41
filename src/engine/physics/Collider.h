#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Vector3.h"

namespace nox {

class Behaviour;
class PhysicsWorld;
class Rigidbody;
namespace detail {
struct ColliderProxy;
}

// Base of every collider: a shape on a scene object, solid or a trigger
// volume. A collider takes part in the physics world while it is enabled and
// its object is active; switching it off, deactivating its object or
// destroying it ends every trigger overlap it had with a leave report.
//
// A collider belongs to the rigid body on its own scene object, if there is
// one; otherwise it follows its transform (colliders on children of a rigid
// body move with the body's transform). Without a rigid body a solid collider
// is fixed level geometry: it blocks bodies but reports nothing against other
// fixed colliders, and neither does a trigger on a scene object marked static.
//
// Design values are read when the collider joins the world; change them at
// run time through the setters.
class Collider : public Component {
 public:
  enum class Kind : uint8_t { Box, Sphere, Capsule, Mesh, Plane };

  ~Collider() override;

  Kind kind() const { return kind_; }
  bool isTrigger() const { return isTrigger_; }
  void SetIsTrigger(bool value);
  // Shape centre in the object's local space.
  Vector3 center() const { return center_; }
  void SetCenter(Vector3 value);
  float friction() const { return friction_; }
  void SetFriction(float value);
  float bounciness() const { return bounciness_; }  // 0 no bounce, 1 keeps all speed
  void SetBounciness(float value);

  // The rigid body this collider moves with: the one on its own object, or
  // else the nearest on an ancestor; null for level geometry.
  Rigidbody* attachedRigidbody() const;
  // True while the collider takes part in the simulation.
  bool inWorld() const { return proxy_ != nullptr; }

  void VisitFields(FieldVisitor& v) override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 protected:
  explicit Collider(Kind kind) : kind_(kind) {}
  // A subclass's size changed: rebuilds the shape in the world.
  void ShapeChanged();

 private:
  friend class PhysicsWorld;
  friend class Rigidbody;
  Kind kind_;
  bool isTrigger_ = false;
  // What delivering a report reads, beside the collider's object, in the
  // first 64 bytes of the collider: a crowd's stays read little else of it.
  unsigned listenerMask_ = 0;                // the callbacks the listeners override, together
  uint64_t listenersSerial_ = 0;             // the dispatch that last checked listeners_
  Behaviour* soleListener_ = nullptr;        // the only listener, with listeners_ empty
  Vector3 center_{};
  float friction_ = 0.6f;
  float bounciness_ = 0.0f;
  PhysicsWorld* world_ = nullptr;            // set while enabled
  detail::ColliderProxy* proxy_ = nullptr;   // the world's record, while in the world
  uint32_t id_ = 0;                          // creation order in the world; orders reports and overlaps
  std::vector<Behaviour*> listeners_;        // the object's behaviours, as of its components version (two or more)
  uint64_t listenersVersion_ = ~0ull;        //   listenersVersion_
  const SceneObject* listenersBody_ = nullptr;  // the body's object when it is another one, listed after
  uint64_t listenersBodyVersion_ = 0;           //   as of its components version
  bool listenersBodyKnown_ = false;  // listenersBody_ is still the body's: cleared when the world builds it anew
};

}  // namespace nox
