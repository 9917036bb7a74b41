/*
 * Checks that a billboard takes its turn from the main camera's rotation and not from where the
 * two stand. The tests make a camera and a billboard with a skewed start pose, run frames and read
 * the transform back. Two of them keep the camera still, one to see that nothing is written and
 * one to see that outside changes are still corrected. The last covers having no camera.
 */
#include "engine/render/Camera.h"
#include "game/hud/RotateToCamera.h"
#include "support/GameTest.h"

namespace nox::test {
namespace {

class RotateToCameraTest : public GameTest {
 protected:
  RotateToCamera& Billboard(bool invertForward) {
    SceneObject& o = Make("label");
    // An off-axis pose, so a billboard that was never turned can't pass for one facing the camera.
    o.transform().SetPosition({4, 1, 9});
    o.transform().SetEulerAngles({10, 20, 30});
    auto& b = o.AddComponent<RotateToCamera>();
    DesignValues::Set(b, "invertForward", invertForward);
    return b;
  }
};

TEST_F(RotateToCameraTest, FacesBackAlongTheViewOrAlongItWhenInverted) {
  Make("camera").AddComponent<Camera>();  // looks along +z
  Transform& plain = Billboard(false).transform();
  Transform& inverted = Billboard(true).transform();
  Frame();
  EXPECT_EQ(plain.forward(), Vector3::back());
  EXPECT_EQ(plain.up(), Vector3::up());
  EXPECT_EQ(inverted.forward(), Vector3::forward());
  EXPECT_EQ(inverted.up(), Vector3::up());
}

TEST_F(RotateToCameraTest, TiltedCameraGivesEveryBillboardTheSameUprightTurn) {
  Make("camera").AddComponent<Camera>().transform().SetEulerAngles({30, 0, 0});  // looking down 30 degrees
  Transform& near = Billboard(false).transform();
  Transform& far = Billboard(false).transform();
  far.SetPosition({-40, 0, 100});
  Frame();
  // The camera looks along (0, -0.5, 0.866); the billboard faces the opposite way and shares the
  // camera's up.
  EXPECT_EQ(near.forward(), Vector3(0, 0.5f, -0.8660254f));
  EXPECT_EQ(near.up(), Vector3(0, 0.8660254f, 0.5f));
  EXPECT_EQ(far.rotation(), near.rotation());
}

TEST_F(RotateToCameraTest, StillCameraLeavesTheBillboardUnwrittenUntilTheCameraTurns) {
  Camera& cam = Make("camera").AddComponent<Camera>();
  Transform& b = Billboard(false).transform();
  Frame();
  // The version changes when the transform is written, so an equal value after three more frames
  // means no write.
  const uint64_t settled = b.version();
  Frames(3);
  EXPECT_EQ(b.version(), settled);
  cam.transform().SetEulerAngles({0, 90, 0});
  Frame();
  EXPECT_NE(b.version(), settled);
  // A yaw of 90 looks along +x, so facing back is -x.
  EXPECT_EQ(b.forward(), Vector3::left());
}

// With the camera still, the billboard must still answer a turn of its
// holder and a rotation written over its own.
TEST_F(RotateToCameraTest, StillCameraKeepsTheBillboardFacingItWhenTheHolderTurnsOrItsRotationIsOverwritten) {
  Make("camera").AddComponent<Camera>().transform().SetEulerAngles({30, 0, 0});
  SceneObject& holder = Make("holder");
  Transform& b = Billboard(false).transform();
  b.SetParent(&holder.transform());
  Frame();
  // World rotation, which must come out the same whatever the holder's turn does to the local one.
  const Quaternion facing = b.rotation();
  struct Step {
    const char* what;
    void (*disturb)(Transform& holder, Transform& billboard);
  };
  const Step steps[] = {
      {"holder turned", [](Transform& h, Transform&) { h.SetEulerAngles({0, 75, 0}); }},
      {"holder tilted", [](Transform& h, Transform&) { h.SetEulerAngles({20, -40, 10}); }},
      {"own rotation overwritten", [](Transform&, Transform& self) { self.SetLocalEulerAngles({5, 6, 7}); }},
      {"holder back to upright", [](Transform& h, Transform&) { h.SetRotation(Quaternion::identity()); }},
  };
  for (const Step& s : steps) {
    s.disturb(holder.transform(), b);
    Frame();
    EXPECT_LT(Quaternion::Angle(b.rotation(), facing), 0.01f) << s.what;
  }
}

TEST_F(RotateToCameraTest, WithoutMainCameraRotationIsKept) {
  Transform& b = Billboard(false).transform();
  const Quaternion before = b.rotation();
  Frame();
  EXPECT_EQ(b.rotation(), before);
  SceneObject& cam = Make("camera");
  cam.AddComponent<Camera>();
  engine.Destroy(cam);
  Frame();  // the camera goes at the end of this frame
  // The camera was still there while that frame ran and may have turned the billboard, so the
  // start rotation is put back before the frame without a camera.
  b.SetRotation(before);
  Frame();
  EXPECT_EQ(b.rotation(), before);
  EXPECT_EQ(Errors(), 0u);
}

}  // namespace
}  // namespace nox::test
