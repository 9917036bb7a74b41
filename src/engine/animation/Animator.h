#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/animation/AnimatorController.h"
#include "engine/animation/AvatarIKGoal.h"
#include "engine/animation/Rig.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace nox {

class AnimationSystem;

// Runs an animator controller on its object's hierarchy: keeps the
// parameter values, steps the state machine, poses the bones named by the
// clips, applies root motion when asked, asks the object's behaviours for
// inverse-kinematics goals and raises the clips' events. The animation
// system evaluates every enabled animator once per frame, after the
// routines and before the after-frame calls.
//
// Triggers stay set until a transition that tests them is taken (which
// clears them) or until ResetTrigger. Unknown parameter names, and events
// that no component of the object answers, are reported once per name as a
// warning and otherwise ignored.
class Animator : public Component {
 public:
  bool applyRootMotion = false;
  float speed = 1.0f;

  const AssetRef<AnimatorController>& runtimeAnimatorController() const { return controller_; }
  // Runs another controller from its default state with its default values.
  void SetRuntimeAnimatorController(AssetRef<AnimatorController> controller);
  const AssetRef<Rig>& avatar() const { return avatar_; }
  void SetAvatar(AssetRef<Rig> rig) { avatar_ = std::move(rig); }

  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  void SetBool(std::string_view name, bool value);
  void SetFloat(std::string_view name, float value);
  void SetInteger(std::string_view name, int value);
  bool GetBool(std::string_view name) const;  // triggers read as set or not
  float GetFloat(std::string_view name) const;
  int GetInteger(std::string_view name) const;
  // A parameter's place in the controller, for a caller that sets it every
  // frame without a search by name: -1 when the controller has none of that
  // name (or there is no controller). Valid while the controller stays.
  int ParameterIndex(std::string_view name) const;
  // SetBool by the place ParameterIndex gave for the running controller.
  void SetBoolAt(int index, bool value);

  // Jumps to a state at once, without a cross-fade.
  void Play(std::string_view state, float normalizedTime = 0.0f);
  std::string_view currentStateName() const;
  std::string_view nextStateName() const;  // empty outside a cross-fade
  bool isInTransition() const { return fading_; }
  float stateTime() const { return current_.time; }
  float normalizedTime() const;

  void SetIKPositionWeight(AvatarIKGoal goal, float weight) { ik(goal).positionWeight = weight; }
  void SetIKRotationWeight(AvatarIKGoal goal, float weight) { ik(goal).rotationWeight = weight; }
  void SetIKPosition(AvatarIKGoal goal, Vector3 position) { ik(goal).position = position; }
  void SetIKRotation(AvatarIKGoal goal, Quaternion rotation) { ik(goal).rotation = rotation; }
  float GetIKPositionWeight(AvatarIKGoal goal) const { return ik(goal).positionWeight; }
  float GetIKRotationWeight(AvatarIKGoal goal) const { return ik(goal).rotationWeight; }
  Vector3 GetIKPosition(AvatarIKGoal goal) const { return ik(goal).position; }
  Quaternion GetIKRotation(AvatarIKGoal goal) const { return ik(goal).rotation; }

  // The transform playing a humanoid role of the avatar, or nullptr.
  Transform* GetBoneTransform(HumanBodyBones bone);

  // Forgets the bone bindings; the next evaluation looks the bones up again.
  void Rebind();
  void Evaluate(float dt);

  // Sampling ahead, for the animation system to share out: PlanAhead (on the
  // main thread) notes the clips and times the next Evaluate(dt) will sample
  // if nothing changes the animator first; SampleAhead (on any thread, one
  // animator per thread) samples them into the animator's own buffers, and
  // reads nothing that any other thread writes meanwhile. Evaluate uses
  // those values only where its clip and time are exactly the planned ones,
  // so results are bit for bit those of sampling in place; each Evaluate
  // that does adds one to `used`. DropAhead forgets them.
  // Starts loading what the next evaluation reads, one level of it per
  // call, for a walk over many animators. Called with 2, 1, 0 on successive
  // animators ahead of their evaluation, each level finds the one it reads
  // loaded already. Only a hint; it changes nothing.
  enum class Load {
    Evaluation,  // level 2 the bone list header, 1 the list, 0 each bone
    Deferring,   // an evaluation leaving its writes: 2 the animator, 1 its plan, bindings, values and object
    Sharing,     // planning or writing on the pool: 2 the animator, 1 its plan, bindings and bone list, 0 the bones and planned values
  };
  void Prefetch(int level, Load load) const;

  // `settled` counts the evaluations done with their plans: each forgets
  // its plan once the pose is written.
  void PlanAhead(float dt, size_t& used, size_t& settled);
  void SampleAhead();
  void DropAhead();
  // Makes the bone writes of an evaluation that left them to the animation
  // system (on any thread, one animator per thread).
  void WriteAhead();

  void OnEnable() override;
  void OnDisable() override;
  void VisitFields(FieldVisitor& v) override;

 private:
  struct LocalPose {
    Vector3 position;
    Quaternion rotation;
    Vector3 scale;
  };
  struct Slot {
    std::string name;
    Ref<Transform> bone;
  };
  static constexpr int kUnbound = -1;
  static constexpr int kRoot = -2;
  // A held channel's keys all carry one value, so between its first and
  // last key it samples to `held`, the same bits at every time.
  // Where the last write found each channel's keys, so the next frame's
  // time starts its search there.
  struct KeyHints {
    uint32_t position = 0, rotation = 0, scale = 0;
  };
  struct ClipBinding {
    const AnimationClip* clip = nullptr;
    std::vector<int> slots;  // per curve
    std::vector<uint8_t> heldMask;  // per curve, of Channel bits
    std::vector<LocalPose> held;    // per curve
    std::vector<KeyHints> hints;    // per curve
  };
  struct Playing {
    int state = -1;
    float time = 0.0f;
    float prevTime = 0.0f;
    float eventFrom = 0.0f;
    bool fresh = true;
  };
  struct IKGoal {
    Vector3 position;
    Quaternion rotation;
    float positionWeight = 0.0f;
    float rotationWeight = 0.0f;
  };
  enum Channel : uint8_t { kPos = 1, kRot = 2, kScale = 4 };
  // One clip's values at one time, per curve of a bound bone: for a write
  // without a cross-fade, the rotation normalized once and, in `stored`, the
  // rotation the bone ends with; for a cross-fade, the raw samples it blends.
  struct Ahead {
    const AnimationClip* clip = nullptr;
    size_t binding = 0;
    float time = 0.0f;
    bool forWrite = false;
    bool planned = false;
    bool ready = false;
    std::vector<LocalPose> values;
    std::vector<Quaternion> stored;
  };
  // Made at the first plan, so animators never shared out stay small.
  struct Aheads {
    Ahead current, next;  // the current state's clip, the next one's during a cross-fade
    size_t* used = nullptr;  // while the values may be used
    size_t* settled = nullptr;
  };

  IKGoal& ik(AvatarIKGoal g) { return ik_[static_cast<int>(g)]; }
  const IKGoal& ik(AvatarIKGoal g) const { return ik_[static_cast<int>(g)]; }
  int Parameter(std::string_view name) const;
  void ResetParameters();
  void Enter(Playing& p, int state, float time = 0.0f) const;
  const AnimationClip* ClipOf(const Playing& p) const;
  float StateSpeed(const Playing& p) const;
  bool ConditionsHold(const AnimatorTransition& t) const;
  bool ExitTimeReached(const AnimatorTransition& t) const;
  void TryTransitions();
  void Take(const AnimatorTransition& t);
  void Advance(Playing& p, float step) const;
  int SlotFor(std::string_view name);
  ClipBinding& BindingFor(const AnimationClip& clip);
  // One clip's part of a cross-fade: the clip's values at its time, sampled
  // ahead where the plan came true, for its bones.
  struct Layer {
    const AnimationClip* clip = nullptr;
    size_t binding = 0;  // in bindings_
    float time = 0.0f;
    const Ahead* planned = nullptr;
  };
  // A cross-fade's writes left to the animation system.
  struct Fade {
    Layer from, to;
    float weight = 0.0f;
    bool deferred = false;
  };
  Layer LayerOf(const Playing& p, const Ahead* ahead);
  void Lay(const Layer& l, std::vector<LocalPose>& pose, std::vector<uint8_t>& touched);
  void WriteFade(const Layer& from, const Layer& to, float w);
  static LocalPose RawSample(const BoneCurve& c, float t);
  static LocalPose RawSample(const BoneCurve& c, float t, KeyHints& hint);
  static void WriteSample(const BoneCurve& c, uint8_t held, const LocalPose& heldValue, float t, LocalPose& v, Quaternion& stored);
  static void Apply(Transform& bone, const BoneCurve& c, const LocalPose& v, const Quaternion& stored);
  void Plan(Ahead& a, const Playing& p, float step, bool forWrite);
  void Fill(Ahead& a) const;
  const Ahead* Planned(const Ahead* a, const AnimationClip* clip, float t, bool forWrite);
  void WritePlanned(const Ahead& a);
  // Whether the animation system may make this evaluation's planned writes later.
  bool MayDefer();
  // Whether every bone lies under the animator's object and no enabled
  // animator sits above it (the system counts objects with two). Reads only.
  bool KeepsToItsOwn() const;
  // Done with this frame's plan: counted as settled and forgotten.
  void SettleAhead();
  void WritePose();
  void WriteCurrent();
  void ApplyRootMotion(const Playing& p, float weight);
  bool AsksForIK();
  void RunIK();
  void CollectEvents(const Playing& p);
  void FireEvents();
  void WarnNoReceiver(const AnimationClip& clip, const AnimationEvent& e);

  AssetRef<AnimatorController> controller_;
  AssetRef<Rig> avatar_;
  std::vector<float> values_;
  Playing current_;
  Playing next_;
  bool fading_ = false;
  float fadeElapsed_ = 0.0f;
  float fadeDuration_ = 0.0f;
  AnimationSystem* system_ = nullptr;  // set once enabled
  std::vector<Slot> slots_;
  bool selfSlot_ = false;  // some clip poses the animator's own object
  std::vector<ClipBinding> bindings_;
  size_t lastBinding_ = 0;
  std::vector<LocalPose> poseA_, poseB_;
  std::unique_ptr<Aheads> ahead_;
  bool usedAhead_ = false;  // by the evaluation under way
  std::vector<uint8_t> touchedA_, touchedB_;
  Fade fade_;
  IKGoal ik_[static_cast<int>(AvatarIKGoal::Count)];
  // Whether any component of the object answers OnAnimatorIK, as of the
  // object's component list version; most animators have none to ask.
  uint64_t ikScanVersion_ = ~uint64_t{0};
  bool hasIKListener_ = false;
  std::vector<const AnimationEvent*> pending_;
  std::vector<const AnimationClip*> pendingClips_;
  mutable std::vector<std::string> warned_;
};

}  // namespace nox
