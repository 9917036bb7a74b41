/*
 * Converts a scene's static solid colliders into navigation geometry in world space. Collect
 * chooses the colliders and AddCollider converts each one by its concrete type. The results are
 * added to the caller's geometry, which is not cleared first.
 */
#include "engine/runtime/NavMeshBaker.h"

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/navigation/NavMeshGeometry.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PlaneCollider.h"

namespace nox {

namespace {

// Collider types other than box, plane and mesh add nothing. A plane is added as ground even when
// `obstacle` is true.
void AddCollider(const Collider& c, bool obstacle, NavMeshGeometry& out) {
  const Transform& t = c.transform();
  Vector3 scale = t.lossyScale();
  if (auto* box = dynamic_cast<const BoxCollider*>(&c)) {
    // The size gets only the scale, as the rotation is passed separately: size (1, 2, 1) at scale
    // (2, 1, 3) gives (2, 2, 3).
    out.AddBox(t.TransformPoint(box->center()), Vector3::Scale(box->size(), scale), t.rotation(), !obstacle);
  } else if (dynamic_cast<const PlaneCollider*>(&c)) {
    // A plane is as large as its object's scale, like the unit plane mesh drawn on it.
    out.AddGround(t.position(), {scale.x, scale.z});
  } else if (auto* mesh = dynamic_cast<const MeshCollider*>(&c)) {
    std::vector<Vector3> world;
    world.reserve(mesh->vertices().size());
    // Vertices keep their order, so the mesh's triangle indices still fit the transformed list.
    for (Vector3 v : mesh->vertices()) world.push_back(t.TransformPoint(v));
    out.AddMesh(world, mesh->triangles(), !obstacle);
  }
}

}  // namespace

void NavMeshBaker::Collect(const Scene& scene, int wallLayer, NavMeshGeometry& out) {
  std::vector<Collider*> colliders;
  for (const auto& object : scene.objects()) {
    if (!object->isStatic || !object->activeInHierarchy()) continue;
    colliders.clear();
    object->GetComponents(colliders);
    for (Collider* c : colliders)
      if (c->enabled() && !c->isTrigger()) AddCollider(*c, object->layer == wallLayer, out);
  }
}

}  // namespace nox
