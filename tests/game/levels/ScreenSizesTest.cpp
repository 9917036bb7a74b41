/*
 * Lays out the shipped scenes at several phone sizes and checks that windows, buttons, text and
 * the joystick land where they should. The fixture sets up the runtime on a scratch data folder,
 * takes the screen size from the test parameter and loads the font; each test then boots a scene,
 * runs a few frames and compares rectangles in screen pixels. Text is taken from the draw list and
 * wrapped again with the font to find its lines. Stored consent decides which screen the boot
 * leads to.
 */
#include <ostream>
#include <string>
#include <string_view>

#include "engine/gfx/DrawList.h"
#include "engine/gfx/Font.h"
#include "engine/gfx/UiDrawSource.h"
#include "engine/render/Camera.h"
#include "engine/runtime/EngineRuntime.h"
#include "engine/scenes/SceneManager.h"
#include "engine/settings/StoredSettings.h"
#include "engine/ui/RectTransform.h"
#include "game/player/PlayerController.h"
#include "support/Files.h"
#include "support/GameTest.h"

namespace nox::test {
namespace {

struct Size {
  int width, height;
};

// Lets a failure show the size as 320x480 instead of raw bytes; the test library finds it by
// argument lookup.
void PrintTo(const Size& s, std::ostream* os) { *os << s.width << "x" << s.height; }

// Test names may hold only letters, digits and underscores, so the sizes are joined with an x.
std::string Name(const testing::TestParamInfo<Size>& info) {
  return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
}

// The shipped scenes laid out at phone sizes from small to large, in
// portrait and landscape, checked with the line breaking the renderer uses.
class ScreenSizesTest : public GameTest, public testing::WithParamInterface<Size> {
 protected:
  ScreenSizesTest() {
    RuntimeOptions options;
    options.dataDirectory = scratch.path();
    InstallEngineRuntime(engine, options);
    engine.screen().width = GetParam().width;
    engine.screen().height = GetParam().height;
    std::string error;
    // A failure is only noted here, since a constructor can't use a fatal assertion; the consent
    // test asserts it.
    fontLoaded = font.Load(Font::kDefaultPath, error);
  }
  // The body runs before the scratch folder member is destroyed, so the settings still have a
  // place to be written.
  ~ScreenSizesTest() override { StoredSettings::Of(engine).Save(); }

  RectTransform::Rect ScreenRect(const char* name) {
    SceneObject* o = engine.FindObject(name);
    EXPECT_NE(o, nullptr) << name;
    if (!o) return {};
    Vector3 c[4];
    // Corners 0 and 2 are opposite, lower left and upper right.
    o->GetComponent<RectTransform>()->GetWorldCorners(c);
    return {c[0].x, c[0].y, c[2].x - c[0].x, c[2].y - c[0].y};
  }
  // The result points into list and holds until the next call clears it.
  const TextDraw* FindText(std::string_view text) {
    list.Clear();
    ui.Collect(engine, list);
    for (const TextDraw& t : list.texts)
      if (t.text == text) return &t;
    ADD_FAILURE() << "no label shows \"" << text << "\"";
    return nullptr;
  }
  // The wrapped text's lines stay inside `box`, left to right and top to bottom.
  void ExpectInside(const TextDraw& t, const RectTransform::Rect& box, const char* what) {
    const float step = font.LineHeight(t.pixelSize);
    int lines = 0;
    font.ForEachLine(t.text, t.pixelSize, t.wrapWidth, [&](std::string_view line) {
      ++lines;
      // Lines are centred on screen.x, so half the width lies on either side; the edges get half a
      // pixel of slack.
      float w = font.Measure(line, t.pixelSize);
      EXPECT_LE(w, box.width) << what << ": \"" << line << "\"";
      EXPECT_GE(t.screen.x - w * 0.5f, box.x - 0.5f) << what << ": \"" << line << "\"";
      EXPECT_LE(t.screen.x + w * 0.5f, box.x + box.width + 0.5f) << what << ": \"" << line << "\"";
    });
    float firstBaseline = t.screen.y + step * static_cast<float>(lines - 1) * 0.5f;
    float top = firstBaseline + font.CapHeight(t.pixelSize);
    float bottom = firstBaseline - step * static_cast<float>(lines - 1) - t.pixelSize * 0.25f;
    EXPECT_LE(top, box.y + box.height) << what;
    EXPECT_GE(bottom, box.y) << what;
  }
  static bool Inside(const RectTransform::Rect& in, const RectTransform::Rect& out) {
    return in.x >= out.x - 0.5f && in.y >= out.y - 0.5f && in.x + in.width <= out.x + out.width + 0.5f &&
           in.y + in.height <= out.y + out.height + 0.5f;
  }

  ScratchDir scratch{"screen-sizes"};
  Font font;
  bool fontLoaded = false;
  UiDrawSource ui;
  DrawList list;
};

TEST_P(ScreenSizesTest, TheConsentWindowFitsTheScreenAndItsTextStaysInItsPanel) {
  ASSERT_TRUE(fontLoaded);
  ASSERT_TRUE(SceneManager::Of(engine).LoadBootScene());
  Frames(3);
  RectTransform::Rect screen{0, 0, float(GetParam().width), float(GetParam().height)};
  RectTransform::Rect panel = ScreenRect("Panel");
  EXPECT_TRUE(Inside(panel, screen)) << panel.x << "," << panel.y << " " << panel.width << "x" << panel.height;
  for (const char* button : {"PrivacyPolicyButton", "TermsOfUseButton", "AgreeButton"})
    EXPECT_TRUE(Inside(ScreenRect(button), panel)) << button;
  if (const TextDraw* t = FindText("Please read and accept our privacy policy and terms of use."))
    ExpectInside(*t, panel, "consent text");
  if (const TextDraw* t = FindText("Before you play")) ExpectInside(*t, panel, "title");
  if (const TextDraw* t = FindText("Privacy policy")) ExpectInside(*t, ScreenRect("PrivacyPolicyButton"), "button");
}

TEST_P(ScreenSizesTest, TheHudStaysOnScreenAndTheJoystickClearOfTheCreature) {
  // Stored before the boot, so that it goes to the level and not to the consent window.
  StoredSettings::Of(engine).SetInt("agree_privacy_policy", 1);
  ASSERT_TRUE(SceneManager::Of(engine).LoadBootScene());
  Frames(3);
  RectTransform::Rect screen{0, 0, float(GetParam().width), float(GetParam().height)};
  for (const char* name : {"LifetimeBar", "Seconds", "JoystickCircle"})
    EXPECT_TRUE(Inside(ScreenRect(name), screen)) << name;
  auto* player = engine.FindObjectOfType<PlayerController>();
  Ref<Camera> camera = Camera::Main(engine);
  ASSERT_TRUE(player && camera);
  Vector3 creature = camera->WorldToScreenPoint(player->transform().position());
  RectTransform::Rect stick = ScreenRect("JoystickCircle");
  // A second point a twentieth of the screen height above the creature's position, 117 pixels at
  // 2340, stands for its body.
  EXPECT_FALSE(stick.Contains({creature.x, creature.y + 0.05f * screen.height}))
      << "the joystick covers the creature";
  EXPECT_FALSE(stick.Contains({creature.x, creature.y}));
}

INSTANTIATE_TEST_SUITE_P(Phones, ScreenSizesTest,
                         testing::Values(Size{320, 480}, Size{450, 800}, Size{1080, 2340}, Size{1440, 3200},
                                         Size{480, 320}, Size{2340, 1080}, Size{3200, 1440}),
                         Name);

}  // namespace
}  // namespace nox::test
