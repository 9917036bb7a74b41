/*
 * Covers materials from parsing to drawing: values read from JSON, copies apart from their source,
 * a renderer's material list, and the draw items and lines that the render system gathers from
 * components. Broken files must raise an error that names the file and the place within it.
 */
#include <gtest/gtest.h>

#include "engine/render/JsonReader.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MaterialFile.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "support/EngineTest.h"

namespace nox {
namespace {

class MaterialTest : public test::EngineTest {};

TEST_F(MaterialTest, CopiesChangeApartFromTheShared) {
  auto shared = ParseMaterial("materials/nox.json", R"({"shader": "nox_coat", "color": "#101010", "floats": {"_Dissolve": 0}})");
  EXPECT_EQ(shared->shader, "nox_coat");
  // Hex 10 is 16, so each colour channel is 16 / 255.
  EXPECT_NEAR(shared->color.r, 16.0f / 255.0f, 1e-6f);
  auto copy = shared->Clone();
  copy->SetFloat("_Dissolve", 0.4f);
  EXPECT_FLOAT_EQ(copy->GetFloat("_Dissolve"), 0.4f);
  EXPECT_FLOAT_EQ(shared->GetFloat("_Dissolve"), 0.0f);
  // A float that was never set reads as 0, so only HasFloat can tell it from one set to 0.
  EXPECT_FALSE(copy->HasFloat("_Glow"));
  EXPECT_FLOAT_EQ(copy->GetFloat("_Glow"), 0.0f);
}

TEST_F(MaterialTest, RendererMaterialListIsReadAndReplaced) {
  MeshRenderer& r = Make("Body").AddComponent<MeshRenderer>();
  auto skin = std::make_shared<Material>();
  auto cloth = std::make_shared<Material>();
  auto coat = std::make_shared<Material>();
  r.SetMaterials({AssetRef<Material>(skin), AssetRef<Material>(cloth)});
  // Each pass copies the list, appends and writes it back; the two starting entries become four
  // only if the setter replaces the list instead of adding to it.
  for (int i = 0; i < 2; ++i) {
    auto list = r.materials();
    list.push_back(AssetRef<Material>(coat));
    r.SetMaterials(std::move(list));
  }
  ASSERT_EQ(r.materials().size(), 4u);
  EXPECT_EQ(r.materials()[0].get(), skin.get());
  EXPECT_EQ(r.materials()[3].get(), coat.get());
  EXPECT_EQ(r.material(), skin.get());
}

TEST_F(MaterialTest, DrawItemsFollowTheObjectAndSkipDisabledRenderers) {
  MeshRenderer& r = Make("Crate").AddComponent<MeshRenderer>();
  r.mesh = MeshKind::Sphere;
  r.size = Vector3(2, 2, 2);
  r.transform().SetPosition(Vector3(1, 2, 3));
  std::vector<DrawItem> items;
  RenderSystem::Of(engine).CollectDrawItems(items);
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].mesh, MeshKind::Sphere);
  // The point on the unit sphere's surface at x = 0.5 is scaled by 2 and moved by 1, giving x = 2.
  EXPECT_TRUE(items[0].world.MultiplyPoint3x4(Vector3(0.5f, 0, 0)) == Vector3(2, 2, 3));
  r.SetEnabled(false);
  items.clear();
  RenderSystem::Of(engine).CollectDrawItems(items);
  EXPECT_TRUE(items.empty());
}

TEST_F(MaterialTest, LinePointsAreCountedAndSet) {
  LineRenderer& line = Make("Path").AddComponent<LineRenderer>();
  line.SetPositionCount(3);
  line.SetPosition(0, Vector3(0, 1, 0));
  line.SetPosition(2, Vector3(4, 1, 4));
  // Index 5 is beyond the three points: the call is ignored and does not lengthen the line.
  line.SetPosition(5, Vector3(9, 9, 9));
  EXPECT_EQ(line.positionCount(), 3);
  // Point 1 was never set and reads as zero.
  EXPECT_TRUE(line.GetPosition(1) == Vector3::zero());
  EXPECT_TRUE(line.GetPosition(2) == Vector3(4, 1, 4));
  line.SetPositionCount(0);
  EXPECT_EQ(line.positionCount(), 0);
  // A line without points stays listed with the render system.
  EXPECT_EQ(RenderSystem::Of(engine).lines().size(), 1u);
}

TEST_F(MaterialTest, BrokenMaterialFilesNameFileAndPlace) {
  // Each text is paired with a part of the expected message. The number -1e300 is valid JSON but
  // too large for a float, and the last case leaves out the byte offset.
  const std::pair<const char*, const char*> cases[] = {
      {R"({"color": "#12345"})", "m.json: /color: expected a colour"},
      {R"({"floats": {"_Dissolve": "one"}})", "m.json: /floats/_Dissolve: expected a number"},
      {R"({"floats": {"_Dissolve": -1e300}})", "m.json: /floats/_Dissolve: number out of range"},
      {R"([1, 2])", "m.json: /: expected an object"},
      {R"({"shader": )", "m.json: byte"},
  };
  for (const auto& [text, where] : cases) {
    try {
      ParseMaterial("m.json", text);
      // Reached only when the parser did not throw, so a broken file that is accepted fails the
      // test.
      ADD_FAILURE() << "accepted " << text;
    } catch (const AssetFileError& e) {
      EXPECT_NE(std::string(e.what()).find(where), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace nox
