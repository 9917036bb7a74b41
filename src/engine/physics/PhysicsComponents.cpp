/*
 * Binds component types to the strings that create them. Collider itself is left out: its
 * constructor is protected, so only its subclasses can stand alone.
 */
#include "engine/physics/PhysicsComponents.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/ConstantForce.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PlaneCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace nox {

// The strings are independent of the class names; changing one breaks assets that still use the
// old string.
void RegisterPhysicsComponents(ComponentRegistry& registry) {
  registry.Register<BoxCollider>("BoxCollider");
  registry.Register<SphereCollider>("SphereCollider");
  registry.Register<CapsuleCollider>("CapsuleCollider");
  registry.Register<MeshCollider>("MeshCollider");
  registry.Register<PlaneCollider>("PlaneCollider");
  registry.Register<Rigidbody>("Rigidbody");
  registry.Register<ConstantForce>("ConstantForce");
}

}  // namespace nox
