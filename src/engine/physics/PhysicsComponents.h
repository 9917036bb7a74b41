#pragma once

namespace nox {

class ComponentRegistry;

// Registers the physics components under the names asset files use:
// "BoxCollider", "SphereCollider", "CapsuleCollider", "MeshCollider",
// "PlaneCollider", "Rigidbody", "ConstantForce".
void RegisterPhysicsComponents(ComponentRegistry& registry);

}  // namespace nox
