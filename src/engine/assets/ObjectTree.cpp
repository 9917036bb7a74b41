/*
 * Builds live objects from a parsed tree in two passes over one slot table. The first pass creates
 * the objects and components and records their pointers; the second replays the stored field
 * values, when a reference can already find a target that comes later. Both public calls go
 * through Run, which wraps the passes in an engine batch and takes a partial copy away on an
 * exception. They differ in where the slot table lives and whether the roots are collected.
 */
#include "engine/assets/ObjectTree.h"

#include <array>

#include "engine/assets/TapeApplier.h"
#include "engine/core/Engine.h"

namespace nox {

size_t ObjectTree::rootCount() const {
  size_t n = 0;
  for (const ObjectDesc& o : objects) n += o.parent < 0;
  return n;
}

std::vector<SceneObject*> ObjectTree::Instantiate(Engine& engine, const Placement& placement) const {
  std::vector<Object*> slots(slotCount(), nullptr);
  std::vector<SceneObject*> roots;
  Run(engine, placement, slots, &roots);
  return roots;
}

SceneObject* ObjectTree::InstantiateFirstRoot(Engine& engine, const Placement& placement) const {
  // Templates fired many times a second (bolts, effects) have a handful of
  // objects and components: their slots fit on the stack.
  constexpr size_t kStackSlots = 64;
  // Starts out null because the cleanup in Run takes a null slot for an object that was never
  // created.
  std::array<Object*, kStackSlots> stackSlots{};
  std::vector<Object*> heapSlots;
  const size_t n = slotCount();
  if (n > kStackSlots) heapSlots.assign(n, nullptr);
  const std::span<Object*> slots = n > kStackSlots ? std::span<Object*>(heapSlots) : std::span<Object*>(stackSlots.data(), n);
  Run(engine, placement, slots, nullptr);
  // Parents come before their children, so the first object is a root.
  return objects.empty() ? nullptr : static_cast<SceneObject*>(slots[0]);
}

void ObjectTree::Run(Engine& engine, const Placement& placement, std::span<Object*> slots,
                     std::vector<SceneObject*>* roots) const {
  engine.BeginBatch();
  try {
    Build(engine, placement, slots, roots);
  } catch (...) {
    // Runs while the batch is still open. Null slots are objects the build did not reach.
    for (size_t i = 0; i < objects.size(); ++i)
      if (slots[i] && objects[i].parent < 0) engine.DestroyImmediate(*static_cast<SceneObject*>(slots[i]));
    engine.EndBatch();
    throw;
  }
  engine.EndBatch();
}

void ObjectTree::Build(Engine& engine, const Placement& placement, std::span<Object*> slots,
                       std::vector<SceneObject*>* roots) const {
  const size_t n = objects.size();
  // Components start after the objects and transforms: with 3 objects, slots 0-2 are objects, 3-5
  // transforms, and 6 the first component.
  size_t next = 2 * n;
  for (size_t i = 0; i < n; ++i) {
    const ObjectDesc& d = objects[i];
    // Relies on parents coming first in the list: the parent's slot is already filled.
    Transform* parent = d.parent < 0 ? nullptr : &static_cast<SceneObject*>(slots[static_cast<size_t>(d.parent)])->transform();
    SceneObject& o = engine.CreateObject(d.name);
    slots[i] = &o;
    slots[n + i] = &o.transform();
    o.layer = d.layer;
    o.isStatic = d.isStatic;
    if (parent) {
      o.transform().SetParent(parent, false);
      o.transform().SetLocalPosition(d.position);
      o.transform().SetLocalRotation(d.rotation);
    } else {
      Place(o, d, placement);
      if (roots) roots->push_back(&o);
    }
    o.transform().SetLocalScale(d.scale);
    if (!d.active) o.SetActive(false);
    o.ReserveComponents(d.components.size());
    for (const ComponentDesc& c : d.components) {
      std::unique_ptr<Component> made = c.create();
      if (!c.enabled) made->SetEnabled(false);
      // componentCount must equal the number of component entries over all objects, or this index
      // runs past the table.
      slots[next++] = &o.AddComponent(std::move(made));
    }
  }
  // Starts again and walks in the same order as the first pass, so each tape meets the component
  // made for it.
  next = 2 * n;
  for (size_t i = 0; i < n; ++i)
    for (const ComponentDesc& c : objects[i].components) {
      auto* made = static_cast<Component*>(slots[next++]);
      TapeApplier apply(c.tape, slots);
      made->VisitFields(apply);
      apply.Finish(c.type);
    }
}

void ObjectTree::Place(SceneObject& root, const ObjectDesc& d, const Placement& placement) const {
  Transform& t = root.transform();
  if (placement.parent) t.SetParent(placement.parent, false);
  // With only one of the two given, the other is taken from the file but applied as a world value.
  if (placement.position || placement.rotation) {
    t.SetPositionAndRotation(placement.position.value_or(d.position), placement.rotation.value_or(d.rotation));
  } else {
    t.SetLocalPosition(d.position);
    t.SetLocalRotation(d.rotation);
  }
}

}  // namespace nox
