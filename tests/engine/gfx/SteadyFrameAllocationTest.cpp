/*
 * Draws a scene and its HUD through two draw sources until their stores have grown, then counts
 * heap allocations over further frames and expects none. The scene mixes meshes, particles, a line
 * and UI elements, so that several ways of filling the draw lists run in the same frames. The
 * checks on the last list guard against an empty frame, which would pass the count without proving
 * anything.
 */
#include <cstdlib>
#include <new>

#include "GlTest.h"
#include "support/AllocationCounter.h"
#include "engine/gfx/SceneDrawSource.h"
#include "engine/gfx/UiDrawSource.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"

namespace nox::test {
namespace {

TEST_F(GlTest, SteadyFramesOfASceneAndItsHudAllocateNothing) {
#ifdef __SANITIZE_ADDRESS__
  GTEST_SKIP() << "allocations are not counted under the sanitizer";
#endif
  SceneDrawSource scene;
  UiDrawSource ui;
  graphics->AddSource(scene);
  graphics->AddSource(ui);
  SceneObject& cam = Make("Camera");
  cam.transform().SetPosition({0, 5, -8});
  // The direction (0, -5, 8) is the negated position, so the camera faces the origin, around which
  // the objects stand.
  cam.transform().SetRotation(Quaternion::LookRotation(Vector3(0, -5, 8)));
  cam.AddComponent<Camera>();
  auto material = std::make_shared<Material>();
  for (int i = 0; i < 5; ++i) {
    auto& m = Make("Mesh").AddComponent<MeshRenderer>();
    // The index serves as the kind and as the place: 0 to 4 gives five different meshes at x from
    // -2 to 2.
    m.mesh = static_cast<MeshKind>(i);
    m.transform().SetPosition({i - 2.0f, 0, 0});
    m.SetMaterials({AssetRef<Material>(material), AssetRef<Material>(material)});
  }
  auto& effect = Make("Effect").AddComponent<ParticleSystem>();
  effect.emissionRate = 50;
  effect.randomSeed = 3;
  auto& line = Make("Line").AddComponent<LineRenderer>();
  line.SetPositions({{0, 0, 0}, {1, 1, 0}, {2, 0, 1}});
  Canvas& canvas = Make("HUD").AddComponent<Canvas>();
  auto& r = Make("Bar", &canvas.transform()).AddComponent<RectTransform>();
  r.sizeDelta = {100, 20};
  Image& bar = r.sceneObject().AddComponent<Image>();
  bar.type = ImageType::Filled;
  auto& t = Make("Seconds", &canvas.transform()).AddComponent<RectTransform>();
  Label& label = t.sceneObject().AddComponent<Label>();
  label.SetText("<b>7.5</b>");

  Frames(90);  // the effect fills up and every store reaches its size
  AllocationCounter::counting = true;
  Frames(30);
  // Switched off before the checks, so that nothing the test macros allocate is counted.
  AllocationCounter::counting = false;
  EXPECT_EQ(AllocationCounter::allocations, 0);
  EXPECT_GT(graphics->lastList().meshes.size(), 5u);
  EXPECT_GT(graphics->lastList().particles.size(), 10u);
}

}  // namespace
}  // namespace nox::test
