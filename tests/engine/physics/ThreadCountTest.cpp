// The number of worker threads changes nothing a game can see: a seeded
// crowd of walking and falling fighters with sensing volumes, shooting bolts
// at what they sense, gives the same reports in the same order, the same
// hits and the same poses with one thread as with four. The world is told to
// share out the sync, the read-back and the trigger pass from a small crowd up.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "PhysicsTest.h"

namespace nox::test {
namespace {

constexpr float kHalf = 30.0f;

struct Crowd;

// Every report its volume or body hears, written into the crowd's trace.
struct Listener : Behaviour {
  Crowd* crowd = nullptr;
  void Note(const char* what, const Collider& other);
  void OnTriggerEnter(Collider& other) override;
  void OnTriggerStay(Collider& other) override { Note("stay", other); }
  void OnTriggerExit(Collider& other) override;
  void OnCollisionEnter(const Collision& c) override { Note("hit", *c.collider); }
};

struct Shot final : Listener {
  SceneObject* shooter = nullptr;
  Vector3 velocity;
  int stepsLeft = 100;
  void FixedUpdate() override {
    if (--stepsLeft == 0) engine().Destroy(sceneObject());
    transform().SetPosition(transform().position() + velocity * kStep);
  }
};

struct Fighter final : Listener {
  Vector3 velocity;
  std::vector<SceneObject*> sensed;
  float reload = 0;
  float turn = 0;  // degrees a step about the vertical, standing: one that aims
  void FixedUpdate() override {
    if (turn != 0) {
      transform().SetRotation(Quaternion::Euler(0, turn, 0) * transform().rotation());
      return;
    }
    Vector3 p = transform().position() + velocity * kStep;
    if (std::fabs(p.x) > kHalf) velocity.x = -velocity.x;
    if (std::fabs(p.z) > kHalf) velocity.z = -velocity.z;
    GetComponent<Rigidbody>()->MovePosition(p);
  }
  void Update() override;
};

struct Crowd {
  Engine& engine;
  std::vector<std::string> frames;  // one line per frame: its reports, in order
  std::string current;
  long hits = 0;

  void Shoot(Fighter& from, SceneObject& at) {
    SceneObject& o = engine.CreateObject("shot");
    o.transform().SetPosition(from.transform().position() + Vector3(0, 0.5f, 0));
    auto& sphere = o.AddComponent<SphereCollider>();
    sphere.SetRadius(0.1f);
    sphere.SetIsTrigger(true);
    auto& s = o.AddComponent<Shot>();
    s.crowd = this;
    s.shooter = &from.sceneObject();
    Vector3 d = at.transform().position() - o.transform().position();
    s.velocity = d.sqrMagnitude() > 1e-6f ? d.normalized() * 20.0f : Vector3(20, 0, 0);
  }
};

void Listener::Note(const char* what, const Collider& other) {
  if (!crowd) return;  // the scene going down
  crowd->current += sceneObject().name + ' ' + what + ' ' + other.sceneObject().name + ';';
}

void Listener::OnTriggerEnter(Collider& other) {
  Note("enter", other);
  if (auto* f = dynamic_cast<Fighter*>(this); f && dynamic_cast<CapsuleCollider*>(&other) &&
                                              &other.sceneObject() != &sceneObject())
    f->sensed.push_back(&other.sceneObject());
  if (!crowd) return;
  if (auto* s = dynamic_cast<Shot*>(this); s && s->stepsLeft > 0 && dynamic_cast<CapsuleCollider*>(&other) &&
                                           &other.sceneObject() != s->shooter) {
    ++crowd->hits;
    s->stepsLeft = 0;
    engine().Destroy(sceneObject());
  }
}

void Listener::OnTriggerExit(Collider& other) {
  Note("exit", other);
  if (auto* f = dynamic_cast<Fighter*>(this)) std::erase(f->sensed, &other.sceneObject());
}

void Fighter::Update() {
  reload -= engine().time().deltaTime;
  if (reload > 0 || sensed.empty()) return;
  reload += 0.5f;
  crowd->Shoot(*this, *sensed.front());
}

class ThreadCountTest : public ::testing::Test {
 protected:
  struct Run {
    std::vector<std::string> frames;
    std::string poses;
    long hits = 0;
    size_t mostColliders = 0, mostCandidates = 0;
  };

  // `zones`: turned box volumes on fixed objects, which the crowd's capsules
  // meet through Bullet's convex test (no closed form for a capsule and a box).
  // `turners`: every fourth fighter stands and turns in place.
  static Run RunCrowd(int threads, int zones = 0, bool turners = false) {
    Engine engine;
    engine.workers().SetThreads(threads);
    PhysicsSettings settings;
    settings.sharedColliders = 256;  // every pass shared out, for a crowd small enough to test quickly
    settings.sharedPairs = 2048;
    auto& physics = engine.AddSystem(std::make_unique<PhysicsWorld>(engine, settings));
    engine.random().Seed(7);
    Crowd crowd{engine, {}, {}, 0};
    SceneObject& ground = engine.CreateObject("ground");
    ground.isStatic = true;
    ground.transform().SetPosition({0, -0.5f, 0});
    ground.AddComponent<BoxCollider>().SetSize({4 * kHalf, 1, 4 * kHalf});
    std::vector<SceneObject*> fighters;
    for (int i = 0; i < 600; ++i) {
      SceneObject& o = engine.CreateObject("f" + std::to_string(i));
      o.transform().SetPosition({engine.random().Range(-kHalf, kHalf), 1.0f + 0.01f * static_cast<float>(i % 7),
                                 engine.random().Range(-kHalf, kHalf)});
      auto& capsule = o.AddComponent<CapsuleCollider>();
      capsule.SetRadius(0.5f);
      capsule.SetHeight(2.0f);
      auto& body = o.AddComponent<Rigidbody>();
      body.SetIsKinematic(i % 2 == 0);  // walkers moved by their transform, and bodies that fall and push
      body.SetFreezeRotation(true);
      auto& f = o.AddComponent<Fighter>();
      f.crowd = &crowd;
      const float a = engine.random().Range(0.0f, 6.2831853f);
      f.velocity = {std::cos(a) * 4.0f, 0, std::sin(a) * 4.0f};
      f.reload = engine.random().Range(0.0f, 0.5f);
      if (turners && i % 4 == 0) f.turn = 7.0f;
      // The sensing volume on a child: it follows its body after the read-back.
      SceneObject& sense = engine.CreateObject("s" + std::to_string(i), &o.transform());
      sense.transform().SetLocalPosition({0, 0.5f, 0});
      auto& sphere = sense.AddComponent<SphereCollider>();
      sphere.SetRadius(4.0f);
      sphere.SetIsTrigger(true);
      fighters.push_back(&o);
    }
    for (int i = 0; i < zones; ++i) {
      SceneObject& z = engine.CreateObject("z" + std::to_string(i));
      z.isStatic = true;
      z.transform().SetPosition({engine.random().Range(-kHalf, kHalf), 1.0f, engine.random().Range(-kHalf, kHalf)});
      z.transform().SetRotation(Quaternion::Euler(0, engine.random().Range(0.0f, 90.0f), 0));
      auto& box = z.AddComponent<BoxCollider>();
      box.SetSize({3, 2, 1});
      box.SetIsTrigger(true);
      z.AddComponent<Listener>().crowd = &crowd;
    }
    Run run;
    for (int frame = 0; frame < 90; ++frame) {
      engine.RunFrame(kStep);
      crowd.frames.push_back(std::move(crowd.current));
      crowd.current.clear();
      run.mostColliders = std::max(run.mostColliders, physics.stats().colliders);
      run.mostCandidates = std::max(run.mostCandidates, physics.stats().triggerCandidates);
    }
    char line[96];
    for (SceneObject* o : fighters) {
      Vector3 p = o->transform().position();
      std::snprintf(line, sizeof line, "%a %a %a\n", p.x, p.y, p.z);
      run.poses += line;
    }
    run.frames = std::move(crowd.frames);
    run.hits = crowd.hits;
    // Leaves reported while the scene goes down no longer reach the crowd.
    for (Listener* l : engine.FindObjectsOfType<Listener>(true)) l->crowd = nullptr;
    return run;
  }
};

TEST_F(ThreadCountTest, OneAndFourThreadsGiveTheSameReportsHitsAndPoses) {
  const Run one = RunCrowd(1);
  const Run four = RunCrowd(4);
  // The crowd is large enough for every shared pass.
  EXPECT_GT(one.mostColliders, 1024u);
  EXPECT_GT(one.mostCandidates, 8192u);
  EXPECT_GT(one.hits, 50);
  ASSERT_EQ(one.frames.size(), four.frames.size());
  for (size_t i = 0; i < one.frames.size(); ++i)
    ASSERT_TRUE(one.frames[i] == four.frames[i]) << "the reports differ from frame " << i;
  EXPECT_EQ(one.hits, four.hits);
  EXPECT_EQ(one.poses, four.poses);
}

// The shared trigger pass leaves the pairs without a closed form to Bullet on
// the calling thread, in key order, and their verdicts must reach the
// reports as with one thread.
TEST_F(ThreadCountTest, PairsTestedByBulletGiveTheSameReportsWithFourThreads) {
  const Run one = RunCrowd(1, 40);
  const Run four = RunCrowd(4, 40);
  size_t zoneReports = 0;
  for (const std::string& f : one.frames)
    for (size_t at = f.find(" z"); at != std::string::npos; at = f.find(" z", at + 1)) ++zoneReports;
  EXPECT_GT(zoneReports, 100u);
  ASSERT_EQ(one.frames.size(), four.frames.size());
  for (size_t i = 0; i < one.frames.size(); ++i)
    ASSERT_TRUE(one.frames[i] == four.frames[i]) << "the reports differ from frame " << i;
  EXPECT_EQ(one.poses, four.poses);
}

// Fighters that stand and turn in place, their pairs with the zones decided
// by Bullet and the others by the closed forms: the same on four threads as
// on one.
TEST_F(ThreadCountTest, FightersTurningInPlaceGiveTheSameReportsWithFourThreads) {
  const Run one = RunCrowd(1, 40, true);
  const Run four = RunCrowd(4, 40, true);
  EXPECT_GT(one.mostCandidates, 8192u);
  ASSERT_EQ(one.frames.size(), four.frames.size());
  for (size_t i = 0; i < one.frames.size(); ++i)
    ASSERT_TRUE(one.frames[i] == four.frames[i]) << "the reports differ from frame " << i;
  EXPECT_EQ(one.hits, four.hits);
  EXPECT_EQ(one.poses, four.poses);
}

}  // namespace
}  // namespace nox::test
