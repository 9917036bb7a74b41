#include "engine/ai/AiWorld.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "engine/ai/AiVision.h"
#include "engine/core/Engine.h"

namespace nox {

namespace {

// Beyond this range a look reads every target rather than the grid.
constexpr float kUnboundedRange = 1e6f;
constexpr float kMinCell = 1.0f;
// Moved targets are read one by one in every look; past this many, or past
// one in kTargetsPerMoved of the targets, the grid is rebuilt. A rebuild
// reads each target once, about what a few dozen looks spend on a few
// hundred moved targets.
constexpr size_t kMovedBeforeRebin = 16;
constexpr size_t kTargetsPerMoved = 32;

}  // namespace

AiWorld& AiWorld::Of(Engine& engine) {
  if (auto* world = engine.GetSystem<AiWorld>()) return *world;
  return engine.AddSystem(std::make_unique<AiWorld>());
}

AiWorld::~AiWorld() { Unwatch(); }

void AiWorld::Unwatch() {
  for (const AiTarget& t : targets_)
    if (Transform* transform = t.transform.get(); transform && transform->watcher() == this)
      transform->SetWatcher(nullptr);
}

// A listed target is watched by this world with its index as the tag until
// the next rebuild after entries moved; a target not watched by this world
// is not listed. So neither adding nor removing walks the list.
int AiWorld::IndexOf(const Transform& target) const {
  if (target.watcher() != this) return -1;
  const int tag = target.watchTag();
  if (tag >= 0 && static_cast<size_t>(tag) < targets_.size() && targets_[static_cast<size_t>(tag)].transform == &target)
    return tag;
  for (size_t i = 0; i < targets_.size(); ++i)
    if (targets_[i].transform == &target) return static_cast<int>(i);
  return -1;
}

void AiWorld::AddTarget(Transform& target, int priority, float aimHeight) {
  if (const int i = IndexOf(target); i >= 0) {
    targets_[static_cast<size_t>(i)].priority = priority;
    targets_[static_cast<size_t>(i)].aimHeight = aimHeight;
    return;
  }
  targets_.push_back({Ref<Transform>(target), priority, aimHeight});
  cache_.emplace_back();
  target.SetWatcher(this, static_cast<int>(targets_.size() - 1));
  MarkMoved(targets_.size() - 1);
}

// The entry is emptied, as a destroyed target's is, and goes with those at
// the frame's end: the others keep their places, so nothing moves now.
void AiWorld::RemoveTarget(const Transform& target) {
  const int i = IndexOf(target);
  if (i < 0) return;
  Transform* t = targets_[static_cast<size_t>(i)].transform.get();
  t->SetWatcher(nullptr);
  targets_[static_cast<size_t>(i)].transform = Ref<Transform>();
}

void AiWorld::SetHostilityTest(HostilityTest test) {
  hostility_ = std::move(test);
  rule_ = {};
}

void AiWorld::SetSideRule(SideRule rule) {
  rule_ = rule;
  hostility_ = nullptr;
  for (TargetCache& c : cache_) c.sideKnown = false;
}

bool AiWorld::IsHostile(const SceneObject& viewer, const SceneObject& target) const {
  if (&viewer == &target) return false;
  if (rule_.hostile) return rule_.hostile(rule_.viewerSide(viewer), rule_.targetSide(target));
  return !hostility_ || hostility_(viewer, target);
}

AiWorld::Viewer AiWorld::ViewerOf(const SceneObject& viewer) const {
  return {&viewer, rule_.hostile ? rule_.viewerSide(viewer) : nullptr};
}

const Component* AiWorld::FindTargetSide(size_t index, const SceneObject& target) {
  TargetCache& c = cache_[index];
  c.side = rule_.targetSide(target);
  c.componentsVersion = target.componentsVersion();
  c.sideKnown = true;
  return c.side;
}

void AiWorld::WorldPoseStale(int tag) {
  if (rebin_ || tag < 0 || static_cast<size_t>(tag) >= cache_.size()) return;
  MarkMoved(static_cast<size_t>(tag));
}

void AiWorld::MarkMoved(size_t index) {
  if (cache_[index].moved) return;
  cache_[index].moved = true;
  moved_.push_back(static_cast<int>(index));
}

// Reading each target's position refreshes its cached world values, so its
// next change reaches WorldPoseStale.
void AiWorld::Rebin() {
  const size_t n = targets_.size();
  points_.resize(n);
  binned_.assign(n, 0);
  moved_.clear();
  rebin_ = false;
  float cell = kMinCell;
  for (const AiVision* v : visions_)
    if (std::isfinite(v->viewDistance)) cell = std::max(cell, 0.5f * v->viewDistance);
  for (size_t i = 0; i < n; ++i) {
    cache_[i].moved = false;
    Transform* t = targets_[i].transform.get();
    if (!t) continue;
    t->SetWatcher(this, static_cast<int>(i));
    const Vector3 p = t->position();
    if (std::isfinite(p.x) && std::isfinite(p.z)) {
      points_[i] = {p.x, p.z};
      binned_[i] = 1;
    } else {
      MarkMoved(i);  // no cell holds it: every look reads it
    }
  }
  grid_.Build(points_, binned_, cell);
}

// A target whose pose changed but whose place did not (it only turned) is
// where the grid holds it: it leaves moved_. Reading its position refreshes
// its cache, so its next change is heard again.
void AiWorld::SettleMoved() {
  std::erase_if(moved_, [&](int index) {
    const size_t i = static_cast<size_t>(index);
    const Transform* t = targets_[i].transform.get();
    if (!t || i >= binned_.size() || !binned_[i]) return false;  // added since the grid was built, or never binned
    const Vector3 p = t->position();
    if (p.x != points_[i].x || p.z != points_[i].y) return false;
    cache_[i].moved = false;
    return true;
  });
}

const std::vector<int>& AiWorld::TargetsNear(Vector3 center, float range) {
  near_.clear();
  if (!(range < kUnboundedRange)) {
    for (size_t i = 0; i < targets_.size(); ++i) near_.push_back(static_cast<int>(i));
    return near_;
  }
  if (rebin_ || moved_.size() > std::max(kMovedBeforeRebin, targets_.size() / kTargetsPerMoved)) Rebin();
  SettleMoved();
  found_.clear();
  const Vector2 at{center.x, center.z};
  grid_.Query(at, range, found_);
  // Each candidate sets its bit, so reading the bits out lists them in
  // ascending order without a sort; reading clears them for the next call.
  nearBits_.resize((targets_.size() + 63) / 64);
  size_t first = nearBits_.size(), last = 0;
  auto mark = [&](int i) {
    const size_t word = static_cast<size_t>(i) >> 6;
    nearBits_[word] |= uint64_t{1} << (static_cast<unsigned>(i) & 63u);
    first = std::min(first, word);
    last = std::max(last, word);
  };
  // A moved target's cell may be out of date: it is read from moved_
  // instead, where it is, with the grid's own test (a target with no finite
  // place is always listed).
  for (int i : found_)
    if (!cache_[static_cast<size_t>(i)].moved) mark(i);
  for (int i : moved_) {
    const Transform* t = targets_[static_cast<size_t>(i)].transform.get();
    const Vector3 p = t ? t->position() : Vector3();
    const bool placed = std::isfinite(p.x) && std::isfinite(p.z);
    if (!t || !placed || AiTargetGrid::Within(at, range, {p.x, p.z})) mark(i);
  }
  for (size_t word = first; word <= last && word < nearBits_.size(); ++word) {
    for (uint64_t bits = nearBits_[word]; bits != 0; bits &= bits - 1)
      near_.push_back(static_cast<int>(word * 64 + static_cast<size_t>(std::countr_zero(bits))));
    nearBits_[word] = 0;
  }
  return near_;
}

void AiWorld::Register(AiVision& vision) {
  if (std::find(visions_.begin(), visions_.end(), &vision) == visions_.end()) visions_.push_back(&vision);
}

void AiWorld::Unregister(AiVision& vision) { std::erase(visions_, &vision); }

int AiWorld::AlertWithin(Vector3 origin, float range) {
  // Alert callbacks may disable or add visions; walk a copy.
  alerting_.assign(visions_.begin(), visions_.end());
  int alerted = 0;
  for (const Ref<AiVision>& v : alerting_) {
    AiVision* vision = v.get();
    if (!vision || !vision->isActiveAndEnabled()) continue;
    if (Vector3::Distance(vision->transform().position(), origin) >= range) continue;
    if (vision->Alert(origin)) ++alerted;
  }
  alerting_.clear();
  return alerted;
}

void AiWorld::EndFrame() {
  size_t kept = 0;
  for (size_t i = 0; i < targets_.size(); ++i) {
    if (!targets_[i].transform) continue;
    if (kept != i) {
      targets_[kept] = std::move(targets_[i]);
      cache_[kept] = cache_[i];
    }
    ++kept;
  }
  if (kept == targets_.size()) return;
  targets_.resize(kept);
  cache_.resize(kept);
  rebin_ = true;
}

}  // namespace nox
