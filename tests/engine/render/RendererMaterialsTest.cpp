/*
 * Checks that a mesh renderer keeps its materials as an ordered list in which one material may
 * stand more than once.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"

namespace nox {
namespace {

TEST(RendererMaterialsTest, AddedMaterialsGoLastAndRemovingTakesEveryEntryOfOneKeepingTheRestInOrder) {
  Engine engine;
  MeshRenderer& r = engine.CreateObject("Body").AddComponent<MeshRenderer>();
  auto a = std::make_shared<Material>(), b = std::make_shared<Material>(), flash = std::make_shared<Material>();
  r.SetMaterials({a, flash, b});
  r.AddMaterial(flash);
  ASSERT_EQ(r.materials().size(), 4u);
  EXPECT_EQ(r.materials().back().get(), flash.get());
  // The list is now {a, flash, b, flash}; matching is by pointer, so indices 1 and 3 both go and a
  // and b close up to 0 and 1.
  r.RemoveMaterial(flash.get());
  ASSERT_EQ(r.materials().size(), 2u);
  EXPECT_EQ(r.materials()[0].get(), a.get());
  EXPECT_EQ(r.materials()[1].get(), b.get());
  r.RemoveMaterial(flash.get());  // none left: nothing changes
  EXPECT_EQ(r.materials().size(), 2u);
}

}  // namespace
}  // namespace nox
