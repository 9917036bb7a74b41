#include <algorithm>
#include <ostream>
#include <stdexcept>
#include <string>

#include "PhysicsTest.h"

namespace nox::test {
namespace {

// Moves its rigid body by `step` each physics step, through MovePosition or, for
// a dynamic body given a velocity, not at all.
struct Walker final : Behaviour {
  Rigidbody* body = nullptr;
  Vector3 step;
  void FixedUpdate() override {
    if (body) body->MovePosition(transform().position() + step);
  }
};

enum class Drive { KinematicMove, DynamicVelocity, DynamicMove };
const char* NameOf(Drive d) {
  switch (d) {
    case Drive::KinematicMove: return "KinematicMove";
    case Drive::DynamicVelocity: return "DynamicVelocity";
    case Drive::DynamicMove: return "DynamicMove";
  }
  return "?";
}
void PrintTo(Drive d, std::ostream* os) { *os << NameOf(d); }

class WalkThroughTest : public PhysicsTest, public ::testing::WithParamInterface<Drive> {};

// A unit-radius... sphere of radius 0.5 walks from x = -3 along +x, 0.25 per step,
// through a 2 x 2 x 2 box trigger at the origin: after step k it is at
// x = -3 + 0.25 k and overlaps the box while |x| < 1.5.
TEST_P(WalkThroughTest, EnterStayOnEveryStepInsideThenLeave) {
  SceneObject& zone = At("zone", {0, 0, 0});
  zone.isStatic = true;
  Box(zone, {2, 2, 2}, true);
  Record(zone);

  SceneObject& body = At("body", {-3, 0, 0});
  Sphere(body, 0.5f);
  Record(body);
  Rigidbody& rb = Body(body, GetParam() == Drive::KinematicMove, false);
  if (GetParam() == Drive::DynamicVelocity) {
    rb.SetVelocity({0.25f / kStep, 0, 0});
  } else {
    auto& w = body.AddComponent<Walker>();
    w.body = &rb;
    w.step = {0.25f, 0, 0};
  }

  std::vector<std::string> got;
  for (int k = 1; k <= 20; ++k) {
    Steps(1);
    for (const std::string& r : Take()) got.push_back(std::to_string(k) + " " + r);
  }
  std::vector<std::string> want = {"7 zone: enter body", "7 body: enter zone"};
  for (int k = 8; k <= 17; ++k) {
    want.push_back(std::to_string(k) + " zone: stay body");
    want.push_back(std::to_string(k) + " body: stay zone");
  }
  want.push_back("18 zone: exit body");
  want.push_back("18 body: exit zone");
  EXPECT_EQ(got, want);
  EXPECT_NEAR(body.transform().position().x, 2.0f, 1e-4f);
  EXPECT_EQ(Errors(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Drives, WalkThroughTest,
                         ::testing::Values(Drive::KinematicMove, Drive::DynamicVelocity, Drive::DynamicMove),
                         [](const ::testing::TestParamInfo<Drive>& info) { return std::string(NameOf(info.param)); });

TEST_F(PhysicsTest, TriggerMovedOntoABodyEntersAndLeaves) {
  SceneObject& body = At("body", {5, 0, 0});
  Capsule(body, 0.5f, 2.0f);
  Body(body, true);
  SceneObject& zone = At("zone", {0, 0, 0});
  Sphere(zone, 1.0f, true);
  Record(zone);

  Steps(2);
  EXPECT_TRUE(Take().empty());
  zone.transform().SetPosition({5, 1, 0});  // between steps, as game code would
  Steps(1);
  EXPECT_EQ(Take(), std::vector<std::string>{"zone: enter body"});
  Steps(1);
  EXPECT_EQ(Take(), std::vector<std::string>{"zone: stay body"});
  zone.transform().SetPosition({0, 0, 0});
  Steps(1);
  EXPECT_EQ(Take(), std::vector<std::string>{"zone: exit body"});
}

// Box against box has no closed form, so Bullet decides it; a pair left
// alone keeps its last answer, and small moves inside the trigger pass's
// padding (no new cells) still reach it: here a box nudged 0.1 a step into a
// resting box trigger, left there, then nudged out again.
TEST_F(PhysicsTest, NudgedBoxEntersStaysAtRestAndLeavesAStaticBoxTrigger) {
  SceneObject& zone = At("zone", {0, 0, 0});
  zone.isStatic = true;
  Box(zone, {2, 2, 2}, true);
  Record(zone);
  SceneObject& box = At("box", {-1.65f, 0, 0});
  Box(box, {1, 1, 1});
  Body(box, true, false);

  const float nudges[] = {0.1f, 0.1f, 0.1f, 0.1f, 0, 0, 0, 0, -0.1f, -0.1f, -0.1f};
  std::vector<std::string> got;
  for (float dx : nudges) {
    box.transform().SetPosition(box.transform().position() + Vector3{dx, 0, 0});
    Steps(1);
    std::vector<std::string> r = Take();
    got.push_back(r.empty() ? "-" : r.front());
  }
  // x after each nudge: -1.55 -1.45 -1.35 -1.25, at rest four steps, -1.35 -1.45 -1.55.
  const std::vector<std::string> want = {"-", "zone: enter box", "zone: stay box", "zone: stay box",
                                         "zone: stay box", "zone: stay box", "zone: stay box", "zone: stay box",
                                         "zone: stay box", "zone: stay box", "zone: exit box"};
  EXPECT_EQ(got, want);
}

// A trigger on a child of a dynamic body reports in the very step the body moves it in.
TEST_F(PhysicsTest, ChildTriggerOfAMovingBodyReportsInTheStepThatMovedIt) {
  SceneObject& wall = At("wall", {3.05f, 0, 0});
  wall.isStatic = true;
  Box(wall, {1, 4, 4});  // faces at x = 2.55 and 3.55
  SceneObject& body = At("body", {0, 0, 0});
  Sphere(body, 0.25f);
  Body(body, false, false).SetVelocity({5, 0, 0});  // 0.1 per step
  SceneObject& sense = At("sense", {0, 0, 0}, &body.transform());
  Sphere(sense, 1.0f, true);
  Record(sense);

  // The sensor reaches the wall face when its centre passes x = 1.55: after step 16 (x = 1.6).
  int enteredAt = 0;
  for (int k = 1; k <= 20 && enteredAt == 0; ++k) {
    Steps(1);
    if (!Take().empty()) enteredAt = k;
  }
  EXPECT_EQ(enteredAt, 16);
}

enum class Removal { DestroyObject, DestroyCollider, Deactivate, DisableCollider, TriggerTurnedSolid };
const char* NameOf(Removal r) {
  switch (r) {
    case Removal::DestroyObject: return "DestroyObject";
    case Removal::DestroyCollider: return "DestroyCollider";
    case Removal::Deactivate: return "Deactivate";
    case Removal::DisableCollider: return "DisableCollider";
    case Removal::TriggerTurnedSolid: return "TriggerTurnedSolid";
  }
  return "?";
}
void PrintTo(Removal r, std::ostream* os) { *os << NameOf(r); }

class RemovalTest : public PhysicsTest, public ::testing::WithParamInterface<Removal> {};

TEST_P(RemovalTest, ABodyGoingAwayInsideATriggerLeaves) {
  SceneObject& zone = At("zone", {0, 0, 0});
  zone.isStatic = true;
  BoxCollider& zoneBox = Box(zone, {4, 4, 4}, true);
  Record(zone);
  SceneObject& body = At("body", {0, 0, 0});
  SphereCollider& ball = Sphere(body, 0.5f);
  Body(body, true);
  Record(body);
  Steps(2);
  EXPECT_EQ(Take(), (std::vector<std::string>{"zone: enter body", "body: enter zone", "zone: stay body",
                                              "body: stay zone"}));

  // Between frames. A removal waits for the end of the next frame, whose step still
  // sees the body; the other changes count from the next step. Either way one leave.
  std::vector<std::string> want = {"zone: exit body", "body: exit zone"};
  switch (GetParam()) {
    case Removal::DestroyObject: engine.Destroy(body); break;
    case Removal::DestroyCollider: engine.Destroy(ball); break;
    case Removal::Deactivate: body.SetActive(false); break;
    case Removal::DisableCollider: ball.SetEnabled(false); break;
    case Removal::TriggerTurnedSolid: zoneBox.SetIsTrigger(false); break;
  }
  if (GetParam() == Removal::DestroyObject || GetParam() == Removal::DestroyCollider)
    want.insert(want.begin(), {"zone: stay body", "body: stay zone"});
  Steps(3);
  EXPECT_EQ(Take(), want);
  EXPECT_EQ(Errors(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Ways, RemovalTest,
                         ::testing::Values(Removal::DestroyObject, Removal::DestroyCollider, Removal::Deactivate,
                                           Removal::DisableCollider, Removal::TriggerTurnedSolid),
                         [](const ::testing::TestParamInfo<Removal>& info) { return std::string(NameOf(info.param)); });

TEST_F(PhysicsTest, ReactivatedBodyEntersAgain) {
  SceneObject& zone = At("zone", {0, 0, 0});
  Sphere(zone, 2.0f, true);
  Record(zone);
  SceneObject& body = At("body", {0, 0, 0});
  Sphere(body, 0.5f);
  Body(body, true);
  Steps(1);
  body.SetActive(false);
  Steps(1);
  body.SetActive(true);
  Steps(1);
  EXPECT_EQ(Take(), (std::vector<std::string>{"zone: enter body", "zone: exit body", "zone: enter body"}));
}

// Switches its own object off when something enters, like a one-shot zone.
struct OneShot final : Behaviour {
  void OnTriggerEnter(Collider&) override { sceneObject().SetActive(false); }
};

TEST_F(PhysicsTest, ZoneSwitchedOffByItsOwnEnterReportLeavesInTheSameStep) {
  SceneObject& zone = At("zone", {0, 0, 0});
  Sphere(zone, 2.0f, true);
  Record(zone);
  zone.AddComponent<OneShot>();
  SceneObject& body = At("body", {0, 0, 0});
  Sphere(body, 0.5f);
  Body(body, true);
  Record(body);
  Steps(1);
  EXPECT_EQ(Take(), (std::vector<std::string>{"zone: enter body", "body: enter zone", "zone: exit body",
                                              "body: exit zone"}));
  Steps(2);
  EXPECT_TRUE(Take().empty());
}

TEST_F(PhysicsTest, DisabledBehavioursStillGetReports) {
  SceneObject& zone = At("zone", {0, 0, 0});
  Sphere(zone, 2.0f, true);
  Record(zone).SetEnabled(false);
  SceneObject& body = At("body", {0, 0, 0});
  Sphere(body, 0.5f);
  Body(body, true);
  Steps(2);
  EXPECT_EQ(Take(), (std::vector<std::string>{"zone: enter body", "zone: stay body"}));
}

struct Thrower final : Behaviour {
  void OnTriggerEnter(Collider&) override { throw std::runtime_error("boom"); }
};

TEST_F(PhysicsTest, AThrowingReportDoesNotStopTheOthers) {
  SceneObject& zone = At("zone", {0, 0, 0});
  Sphere(zone, 2.0f, true);
  zone.AddComponent<Thrower>();
  Record(zone);
  SceneObject& body = At("body", {0, 0, 0});
  Sphere(body, 0.5f);
  Body(body, true);
  Record(body);
  Steps(1);
  EXPECT_EQ(Take(), (std::vector<std::string>{"zone: enter body", "body: enter zone"}));
  EXPECT_EQ(Errors(), 1u);
  EXPECT_TRUE(engine.log().Contains(LogLevel::Error, "OnTriggerEnter on 'zone': boom"));
}

TEST_F(PhysicsTest, ReportsComeInTheCollidersCreationOrder) {
  // Made in the order z, a, m: pairs are ordered by their first-made collider, then the other.
  SceneObject& z = At("z", {0, 0, 0});
  Sphere(z, 3.0f, true);
  Record(z);
  SceneObject& a = At("a", {1, 0, 0});
  Sphere(a, 0.5f);
  Body(a, true);
  SceneObject& m = At("m", {-1, 0, 0});
  Sphere(m, 0.5f);
  Body(m, true);
  SceneObject& y = At("y", {0, 1, 0});
  Sphere(y, 3.0f, true);
  Record(y);
  Steps(1);
  EXPECT_EQ(Take(), (std::vector<std::string>{"z: enter a", "z: enter m", "z: enter y", "y: enter z", "y: enter a",
                                              "y: enter m"}));
}

TEST_F(PhysicsTest, FixedGeometryAndStaticTriggersDoNotReportToEachOther) {
  SceneObject& zone = At("zone", {0, 0, 0});
  zone.isStatic = true;
  Box(zone, {4, 4, 4}, true);
  Record(zone);
  SceneObject& wall = At("wall", {1, 0, 0});
  wall.isStatic = true;
  Box(wall, {1, 4, 4});
  SceneObject& prop = At("prop", {-1, 0, 0});  // solid, no body: fixed as well
  Sphere(prop, 0.5f);
  Ground(-1.0f);
  Steps(3);
  EXPECT_TRUE(Take().empty());
}

TEST_F(PhysicsTest, BodiesDoNotReportTheirOwnTriggers) {
  SceneObject& body = At("body", {0, 0, 0});
  Capsule(body, 0.5f, 2.0f);
  Body(body, false, false);
  SceneObject& range = At("range", {0, 0, 0}, &body.transform());
  Sphere(range, 3.0f, true);
  Record(range);
  Steps(3);
  EXPECT_TRUE(Take().empty());
}

TEST_F(PhysicsTest, LayerMatrixKeepsPairsApartTriggersIncluded) {
  int bullet = physics.NameToLayer("Bullet");
  physics.IgnoreLayerCollision(bullet, bullet);
  SceneObject& zone = At("zone", {0, 0, 0});
  zone.layer = bullet;
  Sphere(zone, 2.0f, true);
  Record(zone);
  SceneObject& body = At("body", {0, 0, 0});
  body.layer = bullet;
  Sphere(body, 0.5f);
  Body(body, true);
  Steps(2);
  EXPECT_TRUE(Take().empty());
  body.layer = 0;  // a layer change is picked up at the next step
  Steps(1);
  EXPECT_EQ(Take(), std::vector<std::string>{"zone: enter body"});
  physics.IgnoreLayerCollision(bullet, 0);
  Steps(1);
  EXPECT_EQ(Take(), std::vector<std::string>{"zone: exit body"});
}

}  // namespace
}  // namespace nox::test

namespace nox::test {
namespace {

// Reports go only to the callbacks a class overrides: a volume that listens
// for enters alone hears no stays, while its neighbour that counts stays does.
struct EnterCounter final : Behaviour {
  int enters = 0;
  void OnTriggerEnter(Collider&) override { ++enters; }
};
struct StayCounter final : Behaviour {
  int stays = 0;
  void OnTriggerStay(Collider&) override { ++stays; }
};

TEST_F(PhysicsTest, EachBehaviourHearsTheReportsItOverrides) {
  SceneObject& zone = At("zone", {0, 0, 0});
  Sphere(zone, 1.0f, true);
  auto& enter = zone.AddComponent<EnterCounter>();
  auto& stay = zone.AddComponent<StayCounter>();
  SceneObject& body = At("body", {0.5f, 0, 0});
  Sphere(body, 0.5f);
  Body(body, true);
  Steps(4);
  EXPECT_EQ(enter.enters, 1);
  EXPECT_EQ(stay.stays, 3);
  EXPECT_TRUE(enter.Handles(Behaviour::kTriggerEnter));
  EXPECT_FALSE(enter.Handles(Behaviour::kTriggerStay));
}

// The lists of who hears a collider's reports are kept from step to step:
// behaviours added or removed between steps must still be seen by the next one.
TEST_F(PhysicsTest, ListenersFollowBehavioursAddedAndRemovedBetweenSteps) {
  SceneObject& zone = At("zone", {0, 0, 0});
  Sphere(zone, 1.0f, true);
  SceneObject& body = At("body", {0.5f, 0, 0});
  Sphere(body, 0.5f);
  Body(body, true);
  auto& first = zone.AddComponent<StayCounter>();
  Steps(3);
  EXPECT_EQ(first.stays, 2);

  auto& added = zone.AddComponent<StayCounter>();
  Steps(1);
  EXPECT_EQ(first.stays, 3);
  EXPECT_EQ(added.stays, 1);

  // One goes and another takes its place: as many components as before.
  engine.Destroy(first);
  Steps(1);
  auto& replacement = zone.AddComponent<StayCounter>();
  Steps(2);
  EXPECT_EQ(added.stays, 4);
  EXPECT_EQ(replacement.stays, 2);
  EXPECT_EQ(Errors(), 0u);
}

// A compound body: the rigid body and the listener on the root, the volumes
// on children. Each part's report reaches the child and the root, once each.
TEST_F(PhysicsTest, ReportsOfACompoundBodyReachItsRootOnce) {
  SceneObject& zone = At("zone", {0, 0, 0});
  zone.isStatic = true;
  Box(zone, {2, 2, 2}, true);
  SceneObject& ground = Ground(-3.0f);
  (void)ground;

  SceneObject& fighter = At("fighter", {5, 0, 0});
  Body(fighter, true);
  Record(fighter);
  SceneObject& fist = At("fist", {5, 0, 0}, &fighter.transform());
  Sphere(fist, 0.5f, true);
  Record(fist);
  SceneObject& torso = At("torso", {5, -2.4f, 0}, &fighter.transform());
  Sphere(torso, 0.5f);

  Steps(1);
  Take();
  fighter.GetComponent<Rigidbody>()->MovePosition({0, 0, 0});
  Steps(1);
  std::vector<std::string> got = Take();
  std::sort(got.begin(), got.end());
  EXPECT_EQ(got, (std::vector<std::string>{"fighter: enter zone", "fist: enter zone"}));
  fighter.GetComponent<Rigidbody>()->MovePosition({5, 0, 0});
  Steps(1);
  got = Take();
  std::sort(got.begin(), got.end());
  EXPECT_EQ(got, (std::vector<std::string>{"fighter: exit zone", "fist: exit zone"}));
  EXPECT_EQ(Errors(), 0u);
}

// A volume on a child hears with the body it moves with. When that body
// becomes another one while neither the volume's object nor the old body's
// components change, the reports must follow the new body all the same.
enum class BodyChange { Reparented, BodyJoinsBetween };
const char* NameOf(BodyChange c) { return c == BodyChange::Reparented ? "Reparented" : "BodyJoinsBetween"; }
void PrintTo(BodyChange c, std::ostream* os) { *os << NameOf(c); }

class BodyChangeTest : public PhysicsTest, public ::testing::WithParamInterface<BodyChange> {};

TEST_P(BodyChangeTest, ReportsOfAChildVolumeFollowTheBodyItMovesWith) {
  SceneObject& zone = At("zone", {0, 0, 0});
  zone.isStatic = true;
  Box(zone, {4, 4, 4}, true);
  SceneObject& first = At("first", {0, 0, 0});
  Body(first, true);
  Record(first);
  SceneObject& arm = At("arm", {0, 0, 0}, &first.transform());
  Record(arm);
  SceneObject& fist = At("fist", {0, 0, 0}, &arm.transform());
  Sphere(fist, 0.5f, true);
  SceneObject& second = At("second", {0, 0, 0});
  Body(second, true);
  Record(second);
  Steps(2);
  EXPECT_EQ(Take(), (std::vector<std::string>{"first: enter zone", "first: stay zone"}));

  if (GetParam() == BodyChange::Reparented) fist.transform().SetParent(&second.transform());
  else Body(arm, true);
  Steps(2);
  const std::string now = GetParam() == BodyChange::Reparented ? "second" : "arm";
  for (const std::string& r : Take()) EXPECT_EQ(r.substr(0, r.find(':')), now) << r;
  Steps(1);
  EXPECT_EQ(Take(), (std::vector<std::string>{now + ": stay zone"}));
  EXPECT_EQ(Errors(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Ways, BodyChangeTest, ::testing::Values(BodyChange::Reparented, BodyChange::BodyJoinsBetween),
                         [](const ::testing::TestParamInfo<BodyChange>& info) { return std::string(NameOf(info.param)); });

}  // namespace
}  // namespace nox::test
