#include "engine/animation/Animator.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/animation/AnimationSystem.h"
#include "engine/animation/TwoBoneIK.h"
#include "engine/core/Engine.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/Mathf.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TransformWrites.h"

namespace nox {
namespace {

bool Finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool Finite(Quaternion q) { return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w); }
// A blend of a rotation with itself gives the same bits at every weight only
// on the slerp's near-parallel path.
bool BlendsToItself(Vector3) { return true; }
bool BlendsToItself(Quaternion q) { return Quaternion::Dot(q, q) > 0.9995f; }

// Whether every key carries bit for bit one finite value; `interior` is then
// what sampling gives strictly between the first and last key.
template <class Key, class Value>
bool Held(const std::vector<Key>& keys, Value& interior) {
  if (keys.empty()) return false;
  const Value& v = keys.front().value;
  for (const Key& k : keys)
    if (std::memcmp(&k.value, &v, sizeof v) != 0) return false;
  if (!Finite(v) || !BlendsToItself(v)) return false;
  interior = v;
  for (size_t k = 1; k < keys.size(); ++k)
    if (keys[k].time > keys[k - 1].time) {
      interior = AnimationClip::Sample(keys, keys[k - 1].time);  // samples between keys k-1 and k
      break;
    }
  return true;
}

// Sampling of a held channel: the key's own value outside the keys (where
// sampling returns the end key) and the interior value between them.
template <class Key, class Value>
Value HeldSample(const std::vector<Key>& keys, const Value& interior, float t) {
  if (t < keys.front().time || !(t < keys.back().time)) return keys.front().value;
  return interior;
}

}  // namespace

namespace {

constexpr int kMaxEventRepeats = 4;  // per event and frame, when a frame spans several loops

std::string FormatSeconds(float t) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g s", static_cast<double>(t));
  return buf;
}

}  // namespace

// ---- controller and parameters ----

void Animator::SetRuntimeAnimatorController(AssetRef<AnimatorController> controller) {
  controller_ = std::move(controller);
  DropAhead();
  fading_ = false;
  current_ = Playing{};
  next_ = Playing{};
  ResetParameters();
}

void Animator::ResetParameters() {
  values_.clear();
  if (!controller_) return;
  for (const AnimatorParameter& p : controller_->parameters) values_.push_back(p.defaultValue);
}

int Animator::Parameter(std::string_view name) const {
  if (!controller_) return -1;
  // A controller set by the asset loader has no values until the first
  // evaluation; parameters set before it (in a start step) must still count.
  if (values_.size() != controller_->parameters.size()) const_cast<Animator&>(*this).ResetParameters();
  int i = controller_->FindParameter(name);
  if (i >= 0 && static_cast<size_t>(i) < values_.size()) return i;
  for (const std::string& w : warned_)
    if (w == name) return -1;
  warned_.emplace_back(name);
  auto& self = const_cast<Animator&>(*this);
  self.engine().log().Warning("Animator on \"" + sceneObject().name + "\": controller \"" + controller_->path +
                              "\" has no parameter \"" + std::string(name) + "\"");
  return -1;
}

void Animator::SetTrigger(std::string_view name) {
  if (int i = Parameter(name); i >= 0) values_[static_cast<size_t>(i)] = 1.0f;
}

void Animator::ResetTrigger(std::string_view name) {
  if (int i = Parameter(name); i >= 0) values_[static_cast<size_t>(i)] = 0.0f;
}

void Animator::SetBool(std::string_view name, bool value) {
  if (int i = Parameter(name); i >= 0) values_[static_cast<size_t>(i)] = value ? 1.0f : 0.0f;
}

void Animator::SetFloat(std::string_view name, float value) {
  if (int i = Parameter(name); i >= 0) values_[static_cast<size_t>(i)] = value;
}

void Animator::SetInteger(std::string_view name, int value) {
  if (int i = Parameter(name); i >= 0) values_[static_cast<size_t>(i)] = static_cast<float>(value);
}

int Animator::ParameterIndex(std::string_view name) const { return controller_ ? controller_->FindParameter(name) : -1; }

void Animator::SetBoolAt(int index, bool value) {
  if (!controller_ || index < 0) return;
  // As Parameter does: values the loader's controller has not laid out yet count from their defaults.
  if (values_.size() != controller_->parameters.size()) ResetParameters();
  if (static_cast<size_t>(index) < values_.size()) values_[static_cast<size_t>(index)] = value ? 1.0f : 0.0f;
}

bool Animator::GetBool(std::string_view name) const {
  int i = Parameter(name);
  return i >= 0 && values_[static_cast<size_t>(i)] != 0.0f;
}

float Animator::GetFloat(std::string_view name) const {
  int i = Parameter(name);
  return i >= 0 ? values_[static_cast<size_t>(i)] : 0.0f;
}

int Animator::GetInteger(std::string_view name) const { return static_cast<int>(GetFloat(name)); }

// ---- states ----

void Animator::Enter(Playing& p, int state, float time) const {
  p = Playing{};
  p.state = state;
  p.time = p.prevTime = time;
}

const AnimationClip* Animator::ClipOf(const Playing& p) const {
  if (!controller_ || p.state < 0 || static_cast<size_t>(p.state) >= controller_->states.size()) return nullptr;
  return controller_->states[static_cast<size_t>(p.state)].clip.get();
}

float Animator::StateSpeed(const Playing& p) const {
  if (!controller_ || p.state < 0 || static_cast<size_t>(p.state) >= controller_->states.size()) return 1.0f;
  return controller_->states[static_cast<size_t>(p.state)].speed;
}

void Animator::Play(std::string_view state, float normalizedTime) {
  if (!controller_) return;
  int s = controller_->FindState(state);
  if (s < 0) return;
  const AnimationClip* clip = controller_->states[static_cast<size_t>(s)].clip.get();
  fading_ = false;
  Enter(current_, s, normalizedTime * (clip ? clip->length : 1.0f));
}

std::string_view Animator::currentStateName() const {
  if (!controller_ || current_.state < 0) return {};
  return controller_->states[static_cast<size_t>(current_.state)].name;
}

std::string_view Animator::nextStateName() const {
  if (!controller_ || !fading_) return {};
  return controller_->states[static_cast<size_t>(next_.state)].name;
}

float Animator::normalizedTime() const {
  const AnimationClip* clip = ClipOf(current_);
  float length = clip && clip->length > 0.0f ? clip->length : 1.0f;
  return current_.time / length;
}

// ---- transitions ----

bool Animator::ConditionsHold(const AnimatorTransition& t) const {
  for (const AnimatorCondition& c : t.conditions) {
    if (c.parameter < 0 || static_cast<size_t>(c.parameter) >= values_.size()) return false;
    float v = values_[static_cast<size_t>(c.parameter)];
    bool ok = false;
    switch (c.mode) {
      case AnimatorConditionMode::If: ok = v != 0.0f; break;
      case AnimatorConditionMode::IfNot: ok = v == 0.0f; break;
      case AnimatorConditionMode::Greater: ok = v > c.threshold; break;
      case AnimatorConditionMode::Less: ok = v < c.threshold; break;
      case AnimatorConditionMode::Equals: ok = v == c.threshold; break;
      case AnimatorConditionMode::NotEqual: ok = v != c.threshold; break;
    }
    if (!ok) return false;
  }
  return true;
}

bool Animator::ExitTimeReached(const AnimatorTransition& t) const {
  if (!t.hasExitTime) return true;
  const AnimationClip* clip = ClipOf(current_);
  float length = clip && clip->length > 0.0f ? clip->length : 1.0f;
  float now = current_.time / length;
  if (!clip || !clip->loop) return now >= t.exitTime;
  // A looping state passes its exit time once per loop.
  float before = current_.prevTime / length;
  return std::floor(now - t.exitTime) > std::floor(before - t.exitTime) || (current_.fresh && now >= t.exitTime && t.exitTime == 0.0f);
}

void Animator::TryTransitions() {
  for (const AnimatorTransition& t : controller_->transitions) {
    bool fromHere = t.from == current_.state;
    bool fromAny = t.from == AnimatorTransition::kAnyState && (t.to != current_.state || t.canTransitionToSelf);
    if (!fromHere && !fromAny) continue;
    if (t.conditions.empty() && !t.hasExitTime) continue;  // would fire every frame
    if (!ConditionsHold(t) || !ExitTimeReached(t)) continue;
    Take(t);
    return;
  }
}

void Animator::Take(const AnimatorTransition& t) {
  for (const AnimatorCondition& c : t.conditions)
    if (controller_->parameters[static_cast<size_t>(c.parameter)].type == AnimatorParameterType::Trigger)
      values_[static_cast<size_t>(c.parameter)] = 0.0f;
  if (t.duration <= 0.0f) {
    Enter(current_, t.to);
    return;
  }
  Enter(next_, t.to);
  fading_ = true;
  fadeElapsed_ = 0.0f;
  fadeDuration_ = t.duration;
}

void Animator::Advance(Playing& p, float step) const {
  p.eventFrom = p.fresh ? p.time - 1e-6f : p.time;
  p.prevTime = p.time;
  p.time += step * StateSpeed(p);
  p.fresh = false;
}

// ---- evaluation ----

void Animator::Evaluate(float dt) {
  usedAhead_ = false;
  if (!controller_ || controller_->states.empty()) return SettleAhead();
  if (values_.size() != controller_->parameters.size()) ResetParameters();
  if (current_.state < 0) Enter(current_, Mathf::Clamp(controller_->defaultState, 0, static_cast<int>(controller_->states.size()) - 1));

  const float step = dt * speed;
  if (!fading_) TryTransitions();
  Advance(current_, step);
  if (fading_) {
    Advance(next_, step);
    fadeElapsed_ += std::fabs(step);
  }
  pending_.clear();
  pendingClips_.clear();
  if (step > 0.0f) {
    CollectEvents(current_);
    if (fading_) CollectEvents(next_);
  }

  WritePose();
  SettleAhead();
  float w = fading_ ? Mathf::Clamp01(fadeElapsed_ / fadeDuration_) : 0.0f;
  if (applyRootMotion) {
    ApplyRootMotion(current_, 1.0f - w);
    if (fading_) ApplyRootMotion(next_, w);
  }
  if (fading_ && fadeElapsed_ >= fadeDuration_) {
    current_ = next_;
    fading_ = false;
  }
  // Behaviours asked for goals, and event receivers, may swap the
  // controller; the clips the pending events point into stay alive until the
  // last one is raised. Nothing before calls out of the animator, and what
  // they are called on sees every bone written.
  if (!AsksForIK() && pending_.empty()) return;
  std::shared_ptr<AnimatorController> hold = controller_.sharedTyped();
  AnimationSystem* system = system_;  // the animator may be gone after its events
  if (system) system->BeforeCalls();
  RunIK();
  FireEvents();
  if (system) system->AfterCalls();
}

void Animator::Rebind() {
  DropAhead();
  slots_.clear();
  selfSlot_ = false;
  bindings_.clear();
}

int Animator::SlotFor(std::string_view name) {
  for (size_t i = 0; i < slots_.size(); ++i)
    if (slots_[i].name == name) return static_cast<int>(i);
  Transform* bone = sceneObject().name == name ? &transform() : transform().Find(name);
  if (!bone) return kUnbound;
  selfSlot_ = selfSlot_ || bone == &transform();
  slots_.push_back({std::string(name), Ref<Transform>(bone)});
  poseA_.resize(slots_.size());
  poseB_.resize(slots_.size());
  touchedA_.resize(slots_.size());
  touchedB_.resize(slots_.size());
  return static_cast<int>(slots_.size() - 1);
}

// An evaluation asks for the same one or two clips' bindings several times,
// so the last one found is tried first.
Animator::ClipBinding& Animator::BindingFor(const AnimationClip& clip) {
  if (lastBinding_ < bindings_.size() && bindings_[lastBinding_].clip == &clip) return bindings_[lastBinding_];
  for (size_t i = 0; i < bindings_.size(); ++i)
    if (bindings_[i].clip == &clip) {
      lastBinding_ = i;
      return bindings_[i];
    }
  ClipBinding b;
  b.clip = &clip;
  for (const BoneCurve& c : clip.curves) {
    b.slots.push_back(c.bone.empty() ? kRoot : SlotFor(c.bone));
    LocalPose held;
    uint8_t mask = 0;
    if (Held(c.position, held.position)) mask |= kPos;
    if (Held(c.rotation, held.rotation)) mask |= kRot;
    if (Held(c.scale, held.scale)) mask |= kScale;
    b.heldMask.push_back(mask);
    b.held.push_back(held);
  }
  b.hints.resize(clip.curves.size());
  bindings_.push_back(std::move(b));
  return bindings_.back();
}

[[gnu::always_inline]] inline Animator::LocalPose Animator::RawSample(const BoneCurve& c, float t) {
  LocalPose v;
  if (!c.position.empty()) v.position = AnimationClip::Sample(c.position, t);
  if (!c.rotation.empty()) v.rotation = AnimationClip::SampleRotation(c, t);
  if (!c.scale.empty()) v.scale = AnimationClip::Sample(c.scale, t);
  return v;
}

// RawSample's values, each key search started where the hints say.
[[gnu::always_inline]] inline Animator::LocalPose Animator::RawSample(const BoneCurve& c, float t, KeyHints& hint) {
  LocalPose v;
  if (!c.position.empty()) v.position = AnimationClip::Sample(c.position, t, hint.position);
  if (!c.rotation.empty()) v.rotation = AnimationClip::SampleRotation(c, t, hint.rotation);
  if (!c.scale.empty()) v.scale = AnimationClip::Sample(c.scale, t, hint.scale);
  return v;
}

// The rotation is normalized as the blend of the fading path normalizes, so
// both paths store the same bits; `stored` is what the bone then holds. Only
// the channels the curve has are written.
[[gnu::always_inline]] inline void Animator::WriteSample(const BoneCurve& c, uint8_t held, const LocalPose& heldValue,
                                                         float t, LocalPose& v, Quaternion& stored) {
  if (!c.position.empty())
    v.position = held & kPos ? HeldSample(c.position, heldValue.position, t) : AnimationClip::Sample(c.position, t);
  if (!c.rotation.empty()) {
    const Quaternion q = held & kRot ? HeldSample(c.rotation, heldValue.rotation, t) : AnimationClip::SampleRotation(c, t);
    v.rotation = q.normalized();
    stored = v.rotation.normalized();
  }
  if (!c.scale.empty())
    v.scale = held & kScale ? HeldSample(c.scale, heldValue.scale, t) : AnimationClip::Sample(c.scale, t);
}

// A clip planned is bound already; binding one looks bones up, so it is only
// done for a clip that was not.
Animator::Layer Animator::LayerOf(const Playing& p, const Ahead* ahead) {
  Layer l;
  l.clip = ClipOf(p);
  if (!l.clip) return l;
  l.time = l.clip->WrapTime(p.time);
  l.planned = Planned(ahead, l.clip, l.time, false);
  l.binding = l.planned ? l.planned->binding : static_cast<size_t>(&BindingFor(*l.clip) - bindings_.data());
  return l;
}

void Animator::Lay(const Layer& l, std::vector<LocalPose>& pose, std::vector<uint8_t>& touched) {
  if (!l.clip) return;
  const std::vector<BoneCurve>& curves = l.clip->curves;
  ClipBinding& binding = bindings_[l.binding];
  for (size_t i = 0; i < curves.size(); ++i) {
    int s = binding.slots[i];
    if (s < 0) continue;
    const BoneCurve& c = curves[i];
    const LocalPose v = l.planned ? l.planned->values[i] : RawSample(c, l.time, binding.hints[i]);
    LocalPose& out = pose[static_cast<size_t>(s)];
    uint8_t& mask = touched[static_cast<size_t>(s)];
    if (!c.position.empty()) out.position = v.position, mask |= kPos;
    if (!c.rotation.empty()) out.rotation = v.rotation, mask |= kRot;
    if (!c.scale.empty()) out.scale = v.scale, mask |= kScale;
  }
}

// Both clips are bound before anything is laid: binding may add slots and
// grow the pose buffers.
void Animator::WritePose() {
  if (!fading_) return WriteCurrent();
  const Layer a = LayerOf(current_, ahead_ ? &ahead_->current : nullptr);
  const Layer b = LayerOf(next_, ahead_ ? &ahead_->next : nullptr);
  const float w = Mathf::Clamp01(fadeElapsed_ / fadeDuration_);
  if (MayDefer()) {
    fade_ = {a, b, w, true};
    return system_->Defer(*this);
  }
  WriteFade(a, b, w);
}

// Channels no clip of the fade poses keep the bone's values; the layers and
// the weight are taken as the evaluation found them.
void Animator::WriteFade(const Layer& from, const Layer& to, float w) {
  for (size_t s = 0; s < slots_.size(); ++s) {
    touchedA_[s] = touchedB_[s] = 0;
    if (Transform* bone = slots_[s].bone.get())
      poseA_[s] = poseB_[s] = {bone->localPosition(), bone->localRotation(), bone->localScale()};
  }
  Lay(from, poseA_, touchedA_);
  Lay(to, poseB_, touchedB_);
  for (size_t s = 0; s < slots_.size(); ++s) {
    uint8_t mask = touchedA_[s] | touchedB_[s];
    Transform* bone = slots_[s].bone.get();
    if (!mask || !bone) continue;
    const LocalPose& a = poseA_[s];
    const LocalPose& b = poseB_[s];
    if (mask & kPos) bone->SetLocalPosition(Vector3::LerpUnclamped(a.position, b.position, w));
    if (mask & kRot) bone->SetLocalRotation(Quaternion::Slerp(a.rotation, b.rotation, w));
    if (mask & kScale) bone->SetLocalScale(Vector3::LerpUnclamped(a.scale, b.scale, w));
  }
}

// Without a cross-fade each sampled channel is the bone's value as it
// stands: no copy of the untouched pose and no blend, and a channel that
// samples the value the bone already holds is not written again.
void Animator::WriteCurrent() {
  const AnimationClip* clip = ClipOf(current_);
  if (!clip) return;
  const float t = clip->WrapTime(current_.time);
  if (const Ahead* a = Planned(ahead_ ? &ahead_->current : nullptr, clip, t, true)) {
    if (MayDefer()) return system_->Defer(*this);
    return WritePlanned(*a);
  }
  ClipBinding& binding = BindingFor(*clip);
  for (size_t i = 0; i < clip->curves.size(); ++i) {
    int s = binding.slots[i];
    if (s < 0) continue;
    Transform* bone = slots_[static_cast<size_t>(s)].bone.get();
    if (!bone) continue;
    const BoneCurve& c = clip->curves[i];
    const uint8_t held = binding.heldMask[i];
    const LocalPose& value = binding.held[i];
    KeyHints& hint = binding.hints[i];
    // The same values as WriteSample gives, written as they are sampled.
    if (!c.position.empty())
      UpdateLocalPosition(*bone, held & kPos ? HeldSample(c.position, value.position, t)
                                             : AnimationClip::Sample(c.position, t, hint.position));
    if (!c.rotation.empty()) {
      Quaternion q = held & kRot ? HeldSample(c.rotation, value.rotation, t) : AnimationClip::SampleRotation(c, t, hint.rotation);
      UpdateLocalRotation(*bone, q.normalized());
    }
    if (!c.scale.empty())
      UpdateLocalScale(*bone, held & kScale ? HeldSample(c.scale, value.scale, t) : AnimationClip::Sample(c.scale, t, hint.scale));
  }
}

void Animator::WritePlanned(const Ahead& a) {
  const ClipBinding& binding = bindings_[a.binding];
  const std::vector<BoneCurve>& curves = a.clip->curves;
  for (size_t i = 0; i < curves.size(); ++i) {
    int s = binding.slots[i];
    if (s < 0) continue;
    if (Transform* bone = slots_[static_cast<size_t>(s)].bone.get()) Apply(*bone, curves[i], a.values[i], a.stored[i]);
  }
}

// A cross-fade's layers point into the bindings and the plans, which stay
// as they are until the animator's next evaluation or plan. The plan's values outlive SettleAhead, which only marks them spent, until
// the next plan; nothing between the deferral and this write replans.
void Animator::WriteAhead() {
  if (!fade_.deferred) return WritePlanned(ahead_->current);
  fade_.deferred = false;
  WriteFade(fade_.from, fade_.to, fade_.weight);
}

// Nothing of the animator's own may call out or read its bones before the
// system writes them: no event, no goals asked for, no root motion. A watched
// object of its own that a clip poses would tell its watcher.
bool Animator::MayDefer() {
  return system_ && system_->deferring() && pending_.empty() && !applyRootMotion && !AsksForIK() &&
         !(selfSlot_ && transform().watcher());
}

bool Animator::KeepsToItsOwn() const {
  const Transform& own = transform();
  for (const Transform* t = own.parent(); t; t = t->parent())
    if (system_->Hosts(*t)) return false;
  for (const Slot& slot : slots_)
    if (const Transform* bone = slot.bone.get(); bone && !bone->IsChildOf(own)) return false;
  return true;
}

[[gnu::always_inline]] inline void Animator::Apply(Transform& bone, const BoneCurve& c, const LocalPose& v,
                                                   const Quaternion& stored) {
  if (!c.position.empty()) UpdateLocalPosition(bone, v.position);
  if (!c.rotation.empty() && !SameBits(stored, bone.localRotation())) bone.SetNormalizedLocalRotation(stored);
  if (!c.scale.empty()) UpdateLocalScale(bone, v.scale);
}

void Animator::Prefetch(int level, Load load) const {
  const bool evaluation = load == Load::Evaluation;
  switch (level) {
    case 2:
      __builtin_prefetch(&slots_);
      if (evaluation) break;
      __builtin_prefetch(&controller_);
      __builtin_prefetch(&ahead_);
      break;
    case 1:
      if (load != Load::Deferring)
        for (size_t at = 0; at < slots_.size() * sizeof(Slot); at += 64)
          __builtin_prefetch(reinterpret_cast<const char*>(slots_.data()) + at);
      if (evaluation) break;
      if (ahead_) __builtin_prefetch(ahead_.get());
      if (!bindings_.empty()) __builtin_prefetch(bindings_.data());
      if (load == Load::Sharing) break;
      if (!values_.empty()) __builtin_prefetch(values_.data());
      // The object's component list and its version (read to know whether
      // anything asks for goals) follow its transform.
      __builtin_prefetch(reinterpret_cast<const char*>(&transform() + 1) + sizeof(std::vector<std::unique_ptr<Component>>));
      break;
    default:
      if (load == Load::Deferring) break;
      for (const Slot& slot : slots_) slot.bone.Prefetch();
      if (load == Load::Sharing && ahead_ && !ahead_->current.values.empty()) {
        __builtin_prefetch(ahead_->current.values.data());
        if (!ahead_->current.stored.empty()) __builtin_prefetch(ahead_->current.stored.data());
      }
      break;
  }
}

// ---- sampling ahead ----

void Animator::PlanAhead(float dt, size_t& used, size_t& settled) {
  if (!ahead_) ahead_ = std::make_unique<Aheads>();
  DropAhead();
  ahead_->used = &used;
  ahead_->settled = &settled;
  if (!KeepsToItsOwn()) system_->Tangled();
  if (!controller_ || controller_->states.empty()) return;
  const float step = dt * speed;  // as Evaluate steps
  Plan(ahead_->current, current_, step, !fading_);
  if (fading_) Plan(ahead_->next, next_, step, false);
}

void Animator::Plan(Ahead& a, const Playing& p, float step, bool forWrite) {
  const AnimationClip* clip = ClipOf(p);
  if (!clip) return;
  // Only a clip bound already: binding looks bones up and adds slots, which
  // stays with Evaluate, in its order.
  size_t b = 0;
  while (b < bindings_.size() && bindings_[b].clip != clip) ++b;
  if (b == bindings_.size()) return;
  a.clip = clip;
  a.binding = b;
  a.time = clip->WrapTime(p.time + step * StateSpeed(p));  // as Advance moves the time
  a.forWrite = forWrite;
  a.values.resize(clip->curves.size());
  if (forWrite) a.stored.resize(clip->curves.size());
  a.planned = true;
}

void Animator::SampleAhead() {
  if (!ahead_) return;
  Fill(ahead_->current);
  Fill(ahead_->next);
}

void Animator::Fill(Ahead& a) const {
  if (!a.planned) return;
  const ClipBinding& binding = bindings_[a.binding];
  const std::vector<BoneCurve>& curves = a.clip->curves;
  for (size_t i = 0; i < curves.size(); ++i) {
    if (binding.slots[i] < 0) continue;
    if (a.forWrite) WriteSample(curves[i], binding.heldMask[i], binding.held[i], a.time, a.values[i], a.stored[i]);
    else a.values[i] = RawSample(curves[i], a.time);
  }
  a.ready = true;
}

void Animator::SettleAhead() {
  if (!ahead_ || !ahead_->used) return;
  ++*ahead_->settled;
  DropAhead();
}

void Animator::DropAhead() {
  if (!ahead_) return;
  ahead_->current.planned = ahead_->current.ready = false;
  ahead_->next.planned = ahead_->next.ready = false;
  ahead_->used = nullptr;
}

const Animator::Ahead* Animator::Planned(const Ahead* a, const AnimationClip* clip, float t, bool forWrite) {
  if (!a || !a->ready || a->clip != clip || a->forWrite != forWrite || std::memcmp(&a->time, &t, sizeof t) != 0)
    return nullptr;
  if (!usedAhead_ && ahead_->used) ++*ahead_->used;
  usedAhead_ = true;
  return a;
}

void Animator::ApplyRootMotion(const Playing& p, float weight) {
  const AnimationClip* clip = ClipOf(p);
  if (!clip || weight <= 0.0f) return;
  for (const BoneCurve& c : clip->curves) {
    if (!c.bone.empty()) continue;
    const float from = p.prevTime, to = p.time;
    Vector3 move;
    Quaternion turn;
    if (!c.position.empty()) {
      Vector3 start = AnimationClip::Sample(c.position, clip->WrapTime(from));
      Vector3 end = AnimationClip::Sample(c.position, clip->WrapTime(to));
      move = end - start;
      if (clip->loop && clip->length > 0.0f) {
        float loops = std::floor(to / clip->length) - std::floor(from / clip->length);
        Vector3 cycle = c.position.back().value - c.position.front().value;
        move += cycle * loops;
      }
    }
    if (!c.rotation.empty()) {
      Quaternion start = AnimationClip::Sample(c.rotation, clip->WrapTime(from));
      Quaternion end = AnimationClip::Sample(c.rotation, clip->WrapTime(to));
      turn = Quaternion::Inverse(start) * end;
    }
    Transform& t = transform();
    t.SetPosition(t.position() + t.rotation() * (move * weight));
    t.SetRotation(t.rotation() * Quaternion::Slerp(Quaternion::identity(), turn, weight));
  }
}

Transform* Animator::GetBoneTransform(HumanBodyBones bone) {
  if (!avatar_) return nullptr;
  const std::string& name = avatar_->BoneName(bone);
  if (name.empty()) return nullptr;
  int s = SlotFor(name);
  return s >= 0 ? slots_[static_cast<size_t>(s)].bone.get() : nullptr;
}

bool Animator::AsksForIK() {
  if (ikScanVersion_ != sceneObject().componentsVersion()) {
    ikScanVersion_ = sceneObject().componentsVersion();
    hasIKListener_ = false;
    for (const auto& c : sceneObject().components())
      if (auto* b = AsBehaviour(*c)) hasIKListener_ = hasIKListener_ || b->Handles(Behaviour::kAnimatorIK);
  }
  return hasIKListener_;
}

void Animator::RunIK() {
  if (!hasIKListener_) return;  // as AsksForIK found it just before
  const auto& components = sceneObject().components();
  bool asked = false;
  for (size_t i = 0; i < components.size(); ++i) {
    auto* b = AsBehaviour(*components[i]);
    if (!b || !b->Handles(Behaviour::kAnimatorIK) || !b->isActiveAndEnabled()) continue;
    if (!asked)
      for (IKGoal& g : ik_) g.positionWeight = g.rotationWeight = 0.0f;
    asked = true;
    engine().Guard(*b, "OnAnimatorIK", [b] { b->OnAnimatorIK(0); });
  }
  if (!asked || !avatar_) return;
  struct Chain {
    AvatarIKGoal goal;
    HumanBodyBones upper, lower, end;
  };
  static constexpr Chain kChains[] = {
      {AvatarIKGoal::LeftHand, HumanBodyBones::LeftUpperArm, HumanBodyBones::LeftLowerArm, HumanBodyBones::LeftHand},
      {AvatarIKGoal::RightHand, HumanBodyBones::RightUpperArm, HumanBodyBones::RightLowerArm, HumanBodyBones::RightHand},
      {AvatarIKGoal::LeftFoot, HumanBodyBones::LeftUpperLeg, HumanBodyBones::LeftLowerLeg, HumanBodyBones::LeftFoot},
      {AvatarIKGoal::RightFoot, HumanBodyBones::RightUpperLeg, HumanBodyBones::RightLowerLeg, HumanBodyBones::RightFoot},
  };
  for (const Chain& c : kChains) {
    const IKGoal& g = ik(c.goal);
    if (g.positionWeight <= 0.0f && g.rotationWeight <= 0.0f) continue;
    Transform* upper = GetBoneTransform(c.upper);
    Transform* lower = GetBoneTransform(c.lower);
    Transform* end = GetBoneTransform(c.end);
    if (upper && lower && end) TwoBoneIK::Solve(*upper, *lower, *end, g.position, g.positionWeight, g.rotation, g.rotationWeight);
  }
}

// ---- events ----

void Animator::CollectEvents(const Playing& p) {
  const AnimationClip* clip = ClipOf(p);
  if (!clip || clip->events.empty()) return;
  const float a = p.eventFrom, b = p.time, length = clip->length;
  for (const AnimationEvent& e : clip->events) {
    int times = 0;
    if (clip->loop && length > 0.0f) {
      // Clamped before the cast: a tiny clip length gives counts beyond int.
      float loops = std::floor((b - e.time) / length) - std::floor((a - e.time) / length);
      times = static_cast<int>(Mathf::Clamp(loops, 0.0f, static_cast<float>(kMaxEventRepeats)));
    } else if (a < e.time && e.time <= b) {
      times = 1;
    }
    for (int k = 0; k < times; ++k) {
      pending_.push_back(&e);
      pendingClips_.push_back(clip);
    }
  }
}

void Animator::WarnNoReceiver(const AnimationClip& clip, const AnimationEvent& e) {
  // Once per operation name, so a looping clip does not flood the log.
  std::string key = "event:" + e.function;
  for (const std::string& w : warned_)
    if (w == key) return;
  warned_.push_back(key);
  engine().log().Warning(clip.path + ": animation event \"" + e.function + "\" at " + FormatSeconds(e.time) +
                         " has no receiver on \"" + sceneObject().name + "\"");
}

void Animator::FireEvents() {
  if (pending_.empty()) return;
  std::shared_ptr<AnimatorController> hold = controller_.sharedTyped();
  Ref<Animator> self(this);
  for (size_t i = 0; i < pending_.size() && self; ++i) {
    const AnimationEvent& e = *pending_[i];
    CallArg arg;
    switch (e.arg) {
      case AnimationEventArg::None: break;
      case AnimationEventArg::String: arg = e.stringParameter; break;
      case AnimationEventArg::Float: arg = e.floatParameter; break;
      case AnimationEventArg::Int: arg = e.intParameter; break;
      case AnimationEventArg::Transform: {
        Transform* bone = sceneObject().name == e.stringParameter ? &transform() : transform().Find(e.stringParameter);
        arg = RefBase(bone);
        break;
      }
    }
    bool handled = false;
    const auto& components = sceneObject().components();
    for (size_t c = 0; c < components.size(); ++c) {
      Component& target = *components[c];
      engine().Guard(target, "animation event", [&] { handled = target.Call(e.function, arg) || handled; });
    }
    if (!handled) WarnNoReceiver(*pendingClips_[i], e);
  }
  pending_.clear();
  pendingClips_.clear();
}

// ---- lifecycle ----

void Animator::OnEnable() {
  system_ = &AnimationSystem::Of(engine());
  system_->Enlist(*this);
}

void Animator::OnDisable() { AnimationSystem::Of(engine()).Delist(*this); }

void Animator::VisitFields(FieldVisitor& v) {
  v.Field("runtimeAnimatorController", controller_);
  v.Field("avatar", avatar_);
  v.Field("applyRootMotion", applyRootMotion);
  v.Field("speed", speed);
}

}  // namespace nox
