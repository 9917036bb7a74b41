#include "GlTest.h"

#include <cmath>

#include <stb_image.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "engine/gfx/PngWriter.h"

namespace nox::test {
namespace {

TEST_F(GlTest, ContextIsGlEsThreeWithoutADisplay) {
  EXPECT_NE(window->glVersion().find("OpenGL ES 3"), std::string::npos) << window->glVersion();
  if (!std::getenv("DISPLAY")) {
    EXPECT_EQ(window->videoDriver(), "offscreen");
  }
}

TEST_F(GlTest, HudBarFillShowsItsShareInItsRectangle) {
  RectDraw bar;
  bar.x = 20;
  bar.y = 280;
  bar.width = 140;
  bar.height = 20;
  bar.color = Color::red();
  bar.fill = FillMode::Horizontal;
  bar.fillAmount = 0.5f;
  picture.AddRect(bar);
  DrawFrame();
  EXPECT_GT(Share(22, 282, 88, 298, IsRed), 0.99);   // the filled left half
  EXPECT_LT(Share(92, 282, 158, 298, IsRed), 0.01);  // the empty right half
  EXPECT_LT(Share(0, 0, kWidth, 270, IsRed), 0.001);
}

TEST_F(GlTest, FillModesHideTheRightParts) {
  struct Case {
    FillMode mode;
    float amount;
    int shownX, shownY, hiddenX, hiddenY;  // points inside a 100 x 100 rect at (40, 100)
  } cases[] = {
      {FillMode::Vertical, 0.3f, 90, 110, 90, 180},
      {FillMode::Radial, 0.25f, 120, 170, 60, 170},  // a quarter clockwise from the top: upper right
      {FillMode::Radial, 0.75f, 60, 120, 60, 170},
  };
  for (const Case& c : cases) {
    picture.Clear();
    // A whole rect of the same picture just before must not make the fill show whole.
    picture.AddRect({0, 0, 20, 20, Color::green(), Sprite::White});
    picture.AddRect({40, 100, 100, 100, Color::red(), Sprite::White, c.mode, c.amount});
    DrawFrame();
    EXPECT_TRUE(IsRed(At(c.shownX, c.shownY))) << int(c.mode) << " " << c.amount;
    EXPECT_FALSE(IsRed(At(c.hiddenX, c.hiddenY))) << int(c.mode) << " " << c.amount;
  }
}

// A share from the left or the bottom is laid out as a quad of its own
// along the rect's own sides, so a turned rect shows it along its turned
// axis; nothing shows at 0, the whole rect at 1 and beyond.
TEST_F(GlTest, FillSharesFollowATurnedRectsSides) {
  struct Case {
    FillMode mode;
    float amount;
    bool nearShown, farShown;
  } cases[] = {
      {FillMode::Horizontal, 0.5f, true, false}, {FillMode::Vertical, 0.5f, true, false},
      {FillMode::Horizontal, 0.0f, false, false}, {FillMode::Vertical, 1.0f, true, true},
      {FillMode::Horizontal, 1.5f, true, true},
  };
  // A 100 x 100 rect about (90, 160) turned a quarter of a right angle;
  // its sides run along `right` and `up`.
  const Vector2 centre{90, 160}, right{0.9239f, 0.3827f}, up{-0.3827f, 0.9239f};
  auto at = [&](float x, float y) { return centre + right * ((x - 0.5f) * 100) + up * ((y - 0.5f) * 100); };
  for (const Case& c : cases) {
    picture.Clear();
    RectDraw r{0, 0, 0, 0, Color::red(), Sprite::White, c.mode, c.amount};
    r.quad = true;
    r.corners[0] = at(0, 0), r.corners[1] = at(1, 0), r.corners[2] = at(1, 1), r.corners[3] = at(0, 1);
    picture.AddRect(r);
    DrawFrame();
    // Points a tenth before and after the middle of the filled side, each on
    // the other side of the frame's own middle line, so a cut across the
    // frame instead of the rect gets both wrong.
    const bool across = c.mode == FillMode::Horizontal;
    const Vector2 nearPoint = across ? at(0.4f, 0.1f) : at(0.9f, 0.4f);
    const Vector2 farPoint = across ? at(0.6f, 0.9f) : at(0.1f, 0.6f);
    auto red = [&](Vector2 p) { return IsRed(At(static_cast<int>(p.x), static_cast<int>(p.y))); };
    EXPECT_EQ(red(nearPoint), c.nearShown) << int(c.mode) << " " << c.amount;
    EXPECT_EQ(red(farPoint), c.farShown) << int(c.mode) << " " << c.amount;
  }
}

// A ring is laid out as its band alone; it must come out as its whole
// square would (here drawn by a whole radial fill, which keeps the square),
// large or small, turned or not, over a picture it blends with, out to the
// faint edge a linear sample reaches in the square's corners.
TEST_F(GlTest, ARingDrawnAsItsBandLooksAsItsWholeSquare) {
  struct Case {
    float size, turn;  // pixels, share of a right angle
  } cases[] = {{170, 0}, {120, 0.3f}, {23, 0.5f}, {9, 0}};
  for (const Case& c : cases) {
    std::vector<uint8_t> drawn[2];
    for (int whole = 0; whole < 2; ++whole) {
      picture.Clear();
      picture.AddRect({0, 0, kWidth, kHeight, {0.2f, 0.5f, 0.3f, 1}, Sprite::White});
      const float angle = c.turn * 1.5707963f, h = c.size * 0.5f;
      const Vector2 centre{90.3f, 150.6f}, right{std::cos(angle) * h, std::sin(angle) * h}, up{-right.y, right.x};
      RectDraw ring{0, 0, 0, 0, {1, 0.9f, 0.4f, 0.8f}, Sprite::Ring};
      ring.quad = true;
      ring.corners[0] = centre - right - up, ring.corners[1] = centre + right - up;
      ring.corners[2] = centre + right + up, ring.corners[3] = centre - right + up;
      if (whole) ring.fill = FillMode::Radial, ring.fillAmount = 1.0f;
      picture.AddRect(ring);
      DrawFrame();
      drawn[whole] = pixels;
    }
    // The fill's shader rounds a level or two differently; a pixel of the
    // band left out differs by more.
    size_t differing = 0;
    for (size_t i = 0; i < pixels.size(); ++i) differing += std::abs(int(drawn[0][i]) - int(drawn[1][i])) > 2;
    EXPECT_EQ(differing, 0u) << c.size << " " << c.turn;
    EXPECT_GT(Share(0, 0, kWidth, kHeight, [](Rgba p) { return p.r > 100; }), 0.0) << c.size;
  }
}

TEST_F(GlTest, LitMeshesShadeByFacingAndDarkBodiesStayDark) {
  LookAtOrigin();
  picture.view.clear = {0.5f, 0.6f, 0.9f, 1};
  MeshDraw ground;
  ground.shape = MeshKind::Plane;
  ground.world = Matrix4x4::Scale({40, 1, 40});
  ground.color = {0.8f, 0.8f, 0.8f, 1};
  MeshDraw creature;
  creature.shape = MeshKind::Sphere;
  creature.world = Matrix4x4::TRS({0, 0.3f, 0}, Quaternion::identity(), {2, 2, 2});
  creature.color = {0.03f, 0.03f, 0.05f, 1};
  picture.meshes = {ground, creature};
  DrawFrame();
  // The creature sits at the screen centre, dark; the lit ground around it is not.
  EXPECT_GT(Share(kWidth / 2 - 8, kHeight / 2 - 8, kWidth / 2 + 8, kHeight / 2 + 8, IsDark), 0.9);
  // The grey ground fills the lower screen; seen from above it is not culled away to the blue sky.
  auto grey = [](Rgba p) { return p.r > 100 && std::abs(p.b - p.r) < 12 && std::abs(p.g - p.r) < 12; };
  EXPECT_GT(Share(0, 0, kWidth, 60, grey), 0.95);
  // The far ground and the sky are different colours (the ground is drawn, not z-fighting away).
  Rgba sky = At(kWidth / 2, kHeight - 5);
  EXPECT_GT(sky.b, sky.r + 40);
}

TEST_F(GlTest, DissolveFadesAMeshOutInSteps) {
  LookAtOrigin();
  picture.view.clear = Color::white();
  MeshDraw coat;
  coat.shape = MeshKind::Box;
  coat.world = Matrix4x4::Scale({4, 4, 4});
  coat.color = Color::black();
  auto darkShare = [&](float dissolve) {
    coat.dissolve = dissolve;
    picture.meshes = {coat};
    DrawFrame();
    return Share(kWidth / 2 - 20, kHeight / 2 - 20, kWidth / 2 + 20, kHeight / 2 + 20, IsDark);
  };
  double solid = darkShare(0.0f), half = darkShare(0.5f), gone = darkShare(1.0f);
  EXPECT_GT(solid, 0.99);
  EXPECT_GT(half, 0.25);
  EXPECT_LT(half, 0.75);
  EXPECT_EQ(gone, 0.0);
}

TEST_F(GlTest, TextAndWorldLabelsDrawNearTheirAnchors) {
  LookAtOrigin();
  picture.view.clear = Color::black();
  TextDraw hud;
  hud.text = "12.3";
  hud.screen = {10, 20};
  hud.pixelSize = 30;
  picture.AddText(hud);
  TextDraw label;
  label.text = "Lv 3";
  label.inWorld = true;
  label.world = Vector3::zero();
  label.worldSize = 1.5f;
  label.color = Color::green();
  picture.AddText(label);
  DrawFrame();
  auto white = [](Rgba p) { return p.r > 150 && p.g > 150 && p.b > 150; };
  auto green = [](Rgba p) { return p.g > 150 && p.r < 100; };
  EXPECT_GT(Share(10, 20, 70, 42, white), 0.1);
  EXPECT_EQ(Share(80, 0, kWidth, 60, white), 0.0);
  EXPECT_GT(Share(kWidth / 2 - 25, kHeight / 2 - 12, kWidth / 2 + 25, kHeight / 2 + 12, green), 0.05);
}

// A world label is as tall on screen as its world size at its distance:
// twice as near, about twice as tall, like the objects around it.
TEST_F(GlTest, WorldLabelsGrowWithTheWorld) {
  LookAtOrigin();
  picture.view.clear = Color::black();
  auto green = [](Rgba p) { return p.g > 150 && p.r < 100; };
  auto heightAt = [&](Vector3 where) {
    picture.texts.clear();
    TextDraw label;
    label.text = "HH";
    label.inWorld = true;
    label.world = where;
    label.worldSize = 1.0f;
    label.color = Color::green();
    picture.AddText(label);
    DrawFrame();
    int top = -1, bottom = -1;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x)
        if (green(At(x, y))) {
          if (bottom < 0) bottom = y;
          top = y;
        }
    return top < 0 ? 0 : top - bottom + 1;
  };
  Vector3 eye{0, 5, -10};
  int far = heightAt(Vector3::zero());
  int near = heightAt(eye * 0.5f);
  EXPECT_GT(far, 5);
  EXPECT_NEAR(double(near) / far, 2.0, 0.3);
}

TEST_F(GlTest, ParticlesAndLinesFaceTheCamera) {
  LookAtOrigin();
  picture.view.clear = Color::black();
  picture.particles.push_back({Vector3::zero(), 1.0f, Color::red()});
  picture.lines.push_back({{-3, 2, 0}, {3, 2, 0}, Color::green(), 0.3f});
  DrawFrame();
  EXPECT_TRUE(IsRed(At(kWidth / 2, kHeight / 2)));
  auto green = [](Rgba p) { return p.g > 150 && p.r < 100; };
  EXPECT_GT(Share(kWidth / 2 - 30, kHeight / 2, kWidth / 2 + 30, kHeight / 2 + 80, green), 0.03);
}

// What is left out for lying out of view is only what shows nothing:
// things centred off screen that reach into it still show their part.
TEST_F(GlTest, ThingsReachingIntoTheViewFromOutsideStillShow) {
  struct Case {
    const char* name;
    std::function<void(DrawList&)> add;
    int x0, y0, x1, y1;  // where some of it shows
    bool dark;           // shown dark on white, else bright on black
  };
  const Case cases[] = {
      {"text begun left of the screen",
       [](DrawList& d) {
         TextDraw t;
         t.text = "HHHHHHHHHHHH";
         t.screen = {-150, 100};
         t.pixelSize = 30;
         d.AddText(t);
       },
       0, 95, 40, 135, false},
      {"line from far off to the side", [](DrawList& d) { d.lines.push_back({{-30, 2, 0}, {4, 2, 0}, Color::white(), 0.4f}); },
       kWidth / 2 - 20, kHeight / 2, kWidth / 2 + 20, kHeight - 1, false},
      {"large particle centred off the right edge",
       [](DrawList& d) { d.particles.push_back({{5, 0, 0}, 4, Color::white()}); }, kWidth - 20, kHeight / 2 - 20,
       kWidth, kHeight / 2 + 20, false},
      {"large shadow centred off the right edge", [](DrawList& d) { d.shadows.push_back({{5.5f, 0, 0}, 3, 1}); },
       kWidth - 20, 0, kWidth, kHeight / 2, true},
  };
  for (const Case& c : cases) {
    picture = DrawList();
    LookAtOrigin();
    picture.view.clear = c.dark ? Color::white() : Color::black();
    c.add(picture);
    DrawFrame();
    auto shows = [&](Rgba p) { return c.dark ? p.r < 128 : p.r > 128; };
    EXPECT_GT(Share(c.x0, c.y0, c.x1, c.y1, shows), 0.02) << c.name;
  }
}

TEST_F(GlTest, ScreenshotPngIsOpaqueAndUpright) {
  picture.AddRect({0, kHeight - 40, kWidth, 40, {1, 0, 0, 0.5f}});  // translucent, at the top
  DrawFrame();
  std::string path = (std::filesystem::temp_directory_path() / "nox_gfx_shot.png").string();
  std::string error;
  ASSERT_TRUE(PngWriter::Write(path, kWidth, kHeight, pixels, error)) << error;
  int w = 0, h = 0, n = 0;
  unsigned char* png = stbi_load(path.c_str(), &w, &h, &n, 4);
  ASSERT_TRUE(png);
  EXPECT_EQ(w, kWidth);
  EXPECT_EQ(h, kHeight);
  bool opaque = true;
  for (int i = 0; i < w * h; ++i) opaque = opaque && png[i * 4 + 3] == 255;
  EXPECT_TRUE(opaque);
  EXPECT_GT(png[(5 * w + 5) * 4], 100);           // top row of the file is the red band
  EXPECT_LT(png[((h - 5) * w + 5) * 4], 40);      // bottom stays black
  stbi_image_free(png);
  std::remove(path.c_str());
  EXPECT_FALSE(PngWriter::Write("/nonexistent-dir/x.png", kWidth, kHeight, pixels, error));
  EXPECT_NE(error.find("/nonexistent-dir/x.png"), std::string::npos);
}

}  // namespace
}  // namespace nox::test
