/*
 * Loads rigs, clips and animator controllers from JSON and follows them through to built bones,
 * collected draw items and a running animator. A rig goes to a RigBuilder, which creates the bone
 * transforms that the RigRenderer draws at and the Animator moves, so the tests build the bones
 * before they draw or play anything. Controllers get their clips through a ClipLoader passed to
 * the parser, or through the asset database, where clips are shared. The last test feeds in broken
 * text and checks that the exception names the file and the place inside it.
 */
#include <gtest/gtest.h>

#include "engine/animation/AnimationAssets.h"
#include "engine/animation/AnimationFiles.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/animation/Animator.h"
#include "engine/animation/RigBuilder.h"
#include "engine/animation/RigRenderer.h"
#include "engine/render/JsonReader.h"
#include "engine/render/RenderSystem.h"
#include "support/EngineTest.h"
#include "support/Files.h"

namespace nox {
namespace {

// The order matters as well as the names: it is compared with the order of bones in the rig file,
// and index 4, Head, is used below to pick a draw item. The length, 17, is the expected number of
// draw items and of skeleton bones.
const std::vector<std::string> kHumanoid = {
    "Hips", "Spine", "Chest", "Neck", "Head", "LeftUpperArm", "LeftLowerArm", "LeftHand",
    "RightUpperArm", "RightLowerArm", "RightHand", "LeftUpperLeg", "LeftLowerLeg", "LeftFoot",
    "RightUpperLeg", "RightLowerLeg", "RightFoot"};

class RigTest : public test::EngineTest {};

TEST_F(RigTest, SkeletonDescriptionKeepsTheFileOrderAndBuildsTheHierarchy) {
  auto rig = ParseRig("assets/rigs/humanoid.rig.json", test::ReadFile("assets/rigs/humanoid.rig.json"));
  EXPECT_EQ(rig->skeletonBoneNames(), kHumanoid);
  EXPECT_EQ(rig->BoneName(HumanBodyBones::LeftHand), "LeftHand");

  SceneObject& body = Make("Body");
  RigBuilder& builder = body.AddComponent<RigBuilder>();
  // Build reads the rig, so it must be set first.
  builder.rig = AssetRef<Rig>(rig);
  EXPECT_TRUE(builder.Build());
  EXPECT_FALSE(builder.Build()) << "bones that exist are not built twice";
  // Find reaches deeper than direct children here: body has one child, yet the hand is found
  // several levels down with LeftLowerArm as its parent.
  Transform* hand = body.transform().Find("LeftHand");
  ASSERT_NE(hand, nullptr);
  EXPECT_EQ(hand->parent()->sceneObject().name, "LeftLowerArm");
  // A single root bone hangs under the body; the other bones sit below it.
  EXPECT_EQ(body.transform().childCount(), 1);

  // Every bone with a part is drawn at its bone; withering a bone thins its part.
  RigRenderer& r = body.AddComponent<RigRenderer>();
  r.rig = AssetRef<Rig>(rig);
  // Nothing else in this scene draws, so the item count is the rig's part count.
  std::vector<DrawItem> items;
  RenderSystem::Of(engine).CollectDrawItems(items);
  EXPECT_EQ(items.size(), kHumanoid.size());
  Transform* head = body.transform().Find("Head");
  head->SetLocalScale(Vector3(1, 0.5f, 0.5f));
  // Emptied so that items[4] below comes from the second collection and carries the new scale.
  items.clear();
  RenderSystem::Of(engine).CollectDrawItems(items);
  // Draw items follow the rig's bone order, so items[4] is the head's part. Transforming the zero
  // point gives the part's centre in world space. The part sits 0.13 above its bone at full scale,
  // so halving y must bring the offset to 0.065; an offset that ignored the bone's scale would
  // fail here.
  Vector3 headCentre = items[4].world.MultiplyPoint3x4(Vector3::zero());
  EXPECT_NEAR((headCentre - head->position()).y, 0.13f * 0.5f, 1e-4f);
}

TEST_F(RigTest, ShippedControllersLoadWithTheirClips) {
  // Clip paths inside a controller are relative to the assets folder, while the controller paths
  // in the table below start at the working directory; hence the prefix here and none there.
  ClipLoader load = [](const std::string& path) { return ParseAnimationClip(path, test::ReadFile("assets/" + path)); };
  struct Case {
    const char* file;
    std::vector<const char*> parameters;
  };
  const Case cases[] = {
      {"assets/animations/humanoid/humanoid.controller.json", {"movement", "shot", "damage", "death"}},
      {"assets/animations/nox/nox_body.controller.json", {"jump_up", "jump_down", "death"}},
      {"assets/animations/nox/nox_scale.controller.json", {"scale_up", "scale_down"}},
      {"assets/animations/nox/creature.controller.json", {"death"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    auto controller = ParseAnimatorController(c.file, test::ReadFile(c.file), load);
    // FindParameter returns an index, and a negative one means the name is unknown.
    for (const char* p : c.parameters) EXPECT_GE(controller->FindParameter(p), 0) << p;
    for (const AnimatorState& s : controller->states) EXPECT_TRUE(s.clip) << s.name;
  }
}

TEST_F(RigTest, HumanoidControllerPlaysWalkShotAndDeath) {
  ClipLoader load = [](const std::string& path) { return ParseAnimationClip(path, test::ReadFile("assets/" + path)); };
  const char* file = "assets/animations/humanoid/humanoid.controller.json";
  auto controller = ParseAnimatorController(file, test::ReadFile(file), load);
  auto rig = ParseRig("assets/rigs/humanoid.rig.json", test::ReadFile("assets/rigs/humanoid.rig.json"));
  SceneObject& body = Make("Body");
  body.AddComponent<RigBuilder>().rig = AssetRef<Rig>(rig);
  body.GetComponent<RigBuilder>()->Build();
  Animator& a = body.AddComponent<Animator>();
  a.SetRuntimeAnimatorController(AssetRef<AnimatorController>(controller));

  // The steps below depend on each other: movement stays true to the end, so walk is the state to
  // come back to once the shot is over.
  a.SetBool("movement", true);
  Frames(30);
  EXPECT_EQ(a.currentStateName(), "walk");
  a.SetTrigger("shot");
  Frames(2);
  // Two frames after the trigger the blend from walk may still be running, in which case shot is
  // the next state and not yet the current one. Either is accepted.
  EXPECT_TRUE(a.currentStateName() == "shot" || a.nextStateName() == "shot");
  Frames(40);
  EXPECT_EQ(a.currentStateName(), "walk");
  a.SetTrigger("death");
  Frames(120);
  EXPECT_EQ(a.currentStateName(), "death");
  // The state name alone would not show that the clip reaches the skeleton. The hips must really
  // have dropped below 0.3 in local height.
  EXPECT_LT(body.transform().Find("Hips")->localPosition().y, 0.3f);
  EXPECT_EQ(Errors(), 0u);
}

TEST_F(RigTest, AssetDatabaseLoadsControllersWithTheirClipsShared) {
  AssetDatabase& db = AssetDatabase::Install(engine, "assets");
  // The loaders for rigs, clips and controllers are registered before the first load of those
  // types.
  RegisterAnimationAssets(db);
  auto legs = db.LoadOrThrow<AnimatorController>("animations/humanoid/humanoid.controller.json");
  auto walk = db.LoadOrThrow<AnimationClip>("animations/humanoid/walk.anim.json");
  // This compares pointers, not contents: the clip held by the walk state and the one loaded by
  // its own path must be the same object.
  EXPECT_EQ(legs->states[legs->FindState("walk")].clip.get(), walk.get());
  EXPECT_EQ(db.LoadOrThrow<Rig>("rigs/humanoid.rig.json")->skeleton.size(), kHumanoid.size());

  AssetErrors errors;
  // Load reports a missing file through the error list and an empty result, where LoadOrThrow
  // would throw.
  EXPECT_FALSE(db.Load<AnimatorController>("animations/missing.controller.json", errors));
  EXPECT_FALSE(errors.empty());
}

TEST_F(RigTest, BrokenFilesNameTheFileAndPlace) {
  struct Case {
    const char* text;
    const char* where;
  };
  // Each place is a JSON path with indexes from 0. In the second case the key at 0.2 follows one
  // at 0.5, so key 1 is blamed. For text that ends too early there is no path, and only the start
  // of the message, up to the word byte, is fixed.
  const Case clips[] = {
      {"{\"length\": \"long\"}", "clip.json: /length: expected a number"},
      {"{\"curves\": [{\"bone\": \"A\", \"rotation\": [[0.5, [0, 0, 0]], [0.2, [0, 0, 0]]]}]}",
       "clip.json: /curves/0/rotation/1: key times must rise"},
      {"{\"events\": [{\"time\": 0, \"function\": \"F\", \"string\": \"a\", \"int\": 1}]}",
       "clip.json: /events/0: an event takes one argument"},
      {"{\"curves\": [", "clip.json: byte"},
  };
  for (const Case& c : clips) {
    try {
      ParseAnimationClip("clip.json", c.text);
      // Reached only when the parser accepts the text. The failure is not fatal, so the remaining
      // cases still run.
      ADD_FAILURE() << "accepted " << c.text;
    } catch (const AssetFileError& e) {
      EXPECT_NE(std::string(e.what()).find(c.where), std::string::npos) << e.what();
    }
  }
  // Stands for a missing clip file. The parser has to turn this runtime_error into an
  // AssetFileError that names the state's clip and keeps the loader's own message at the end.
  ClipLoader none = [](const std::string& path) -> std::shared_ptr<AnimationClip> {
    throw std::runtime_error("no file " + path);
  };
  // In the second case no state is called any, yet the error is about the parameter: any is
  // accepted as a source of transitions.
  const Case controllers[] = {
      {"{\"states\": [{\"name\": \"a\"}], \"transitions\": [{\"from\": \"a\", \"to\": \"b\", \"exitTime\": 1}]}",
       "c.json: /transitions/0/to: no state named \"b\""},
      {"{\"states\": [{\"name\": \"a\"}], \"transitions\": [{\"from\": \"any\", \"to\": \"a\", "
       "\"conditions\": [{\"parameter\": \"go\"}]}]}",
       "c.json: /transitions/0/conditions/0/parameter: no parameter named \"go\""},
      {"{\"states\": [{\"name\": \"a\", \"clip\": \"x.json\"}]}", "c.json: /states/0/clip: clip \"x.json\" could not be loaded: no file x.json"},
      {"{\"parameters\": [{\"name\": \"p\", \"type\": \"flag\"}], \"states\": [{\"name\": \"a\"}]}",
       "c.json: /parameters/0/type: unknown parameter type \"flag\""},
  };
  for (const Case& c : controllers) {
    try {
      ParseAnimatorController("c.json", c.text, none);
      ADD_FAILURE() << "accepted " << c.text;
    } catch (const AssetFileError& e) {
      EXPECT_NE(std::string(e.what()).find(c.where), std::string::npos) << e.what();
    }
  }
  // A bone name used twice is reported at its second use, so the place is /bones/1 and not
  // /bones/0.
  const Case rigs[] = {
      {"{\"bones\": [{\"name\": \"A\", \"parent\": \"B\"}]}", "rig.json: /bones/0/parent: parent \"B\""},
      {"{\"bones\": [{\"name\": \"A\"}, {\"name\": \"A\"}]}", "rig.json: /bones/1/name: bone \"A\" is defined twice"},
      {"{\"bones\": [{\"name\": \"A\"}], \"human\": {\"Tail\": \"A\"}}", "rig.json: /human/Tail: unknown humanoid role"},
  };
  for (const Case& c : rigs) {
    try {
      ParseRig("rig.json", c.text);
      ADD_FAILURE() << "accepted " << c.text;
    } catch (const AssetFileError& e) {
      EXPECT_NE(std::string(e.what()).find(c.where), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace nox
