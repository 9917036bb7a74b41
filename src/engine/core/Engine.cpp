#include "engine/core/Engine.h"

#include <algorithm>

namespace nox {

Engine::Engine() : objectPool_(arena_.PoolFor<SceneObject>()), routines_(*this), components_(&arena_) {
  keepAlive_ = std::make_unique<Scene>("DontDestroyOnLoad");
  active_ = &CreateScene("Untitled");
}

Engine::~Engine() {
  // Components leave while the systems they talk to still exist.
  while (!scenes_.empty()) {
    // Objects made by teardown callbacks land in the scene being torn down.
    active_ = scenes_.back().get();
    TearDown(*active_);
    scenes_.pop_back();
  }
  active_ = keepAlive_.get();
  TearDown(*keepAlive_);
  keepAlive_->objects_.clear();
  routines_.Compact();
  systemLookups_.clear();
  systems_.clear();
}

// By index: a system may add another system (looked up on first use) while
// the systems are being called.
template <class F>
void Engine::ForEachSystem(F&& f) {
  for (size_t i = 0; i < systems_.size(); ++i) f(*systems_[i]);
}

// ---------------------------------------------------------------------------
// The frame. Every phase of a frame runs here, in this order.
// ---------------------------------------------------------------------------
void Engine::RunFrame(float frameSeconds) {
  ++frameDepth_;
  struct FrameScope {
    int& depth;
    ~FrameScope() { --depth; }
  } scope{frameDepth_};
  // The pause is decided by the input of this frame, polled first.
  if (paused_ || !input_.applicationFocused()) {
    RunPausedFrame();
    if (paused_) return;
  }
  // Clock: the frame time is capped so a stall does not trigger a burst of physics steps.
  float unscaled = std::clamp(frameSeconds, 0.0f, time_.maximumDeltaTime);
  float dt = unscaled * time_.timeScale;
  ++time_.frameCount;
  time_.unscaledDeltaTime = unscaled;
  time_.timeExact += dt;
  time_.deltaTime = dt;
  time_.time = static_cast<float>(time_.timeExact);

  // Input for this frame (already polled when this frame ends a pause).
  if (!resumed_) {
    input_.BeginFrame();
    if (InputSource* source = input_.source()) source->Poll(input_, time_.frameCount);
  }
  resumed_ = false;
  ForEachSystem([&](EngineSystem& s) { s.BeginFrame(); });

  // Behaviours made since the last frame start before any of their frame calls.
  RunStarts();

  // 1. Zero or more fixed physics steps: FixedUpdate calls, the simulation,
  //    then that step's trigger and collision reports (inside PhysicsStep).
  const double step = time_.fixedDeltaTime;
  while (time_.fixedTimeExact + step <= time_.timeExact + 1e-9) {
    time_.fixedTimeExact += step;
    time_.inFixedStep = true;
    time_.deltaTime = time_.fixedDeltaTime;
    time_.time = time_.fixedTime = static_cast<float>(time_.fixedTimeExact);
    CallList(kFixedList);
    ForEachSystem([&](EngineSystem& s) { s.PhysicsStep(time_.fixedDeltaTime); });
    RunStarts();
  }
  time_.inFixedStep = false;
  time_.deltaTime = dt;
  time_.time = static_cast<float>(time_.timeExact);

  // 2. Every-frame calls, start steps first.
  RunStarts();
  CallList(kUpdateList);

  // 3. Routines whose waits for seconds, the next frame or a condition have ended.
  routines_.ResumeTimed();

  // 4. Animation evaluation, so after-frame calls see this frame's poses.
  ForEachSystem([&](EngineSystem& s) { s.Animate(dt); });

  // 5. After-every-frame calls.
  CallList(kLateList);

  // 6. Drawing.
  ForEachSystem([&](EngineSystem& s) { s.Draw(); });

  // 7. Routines waiting for the end of the frame.
  routines_.ResumeEndOfFrame();

  // 8. Deferred removals, last, after everything that might still look at them.
  FlushRemovals();
  RunDeferredUnloads();
  ForEachSystem([&](EngineSystem& s) { s.EndFrame(); });
}

void Engine::RunPausedFrame() {
  ++time_.frameCount;
  time_.unscaledDeltaTime = time_.deltaTime = 0.0f;
  input_.BeginFrame();
  if (InputSource* source = input_.source()) source->Poll(input_, time_.frameCount);
  if (input_.applicationFocused()) {
    // Back in front: this frame runs in full, on the input just polled.
    paused_ = false;
    resumed_ = true;
    --time_.frameCount;
    return;
  }
  paused_ = true;
  ForEachSystem([&](EngineSystem& s) { s.BeginFrame(); });
  ForEachSystem([&](EngineSystem& s) { s.Draw(); });
  FlushRemovals();
}

void Engine::RunFrames(int count, float frameSeconds) {
  for (int i = 0; i < count; ++i) RunFrame(frameSeconds);
}

void Engine::RunSeconds(float seconds, float frameSeconds) {
  double end = time_.timeExact + seconds - 1e-9;
  // Game time stands still while paused, so a paused frame returns rather than spin.
  while (time_.timeExact < end) {
    RunFrame(frameSeconds);
    if (paused_) return;
  }
}

void Engine::RunStarts() {
  for (size_t i = 0; i < startQueue_.size(); ++i) {
    Behaviour* b = startQueue_[i];
    if (!b) continue;
    startQueue_[i] = nullptr;
    b->inStartQueue_ = false;
    if (!b->enabledCalled_ || b->started_) continue;
    b->started_ = true;
    Guard(*b, "Start", [b] { b->Start(); });
    if (b->enabledCalled_) AddToLists(*b);
  }
  startQueue_.clear();
}

void Engine::CallList(List list) {
  std::vector<Behaviour*>& v = lists_[list];
  const size_t n = v.size();  // behaviours added during the walk wait for the next frame
  // Behaviours lie apart in memory: in a long list each call's first load
  // (its class's table) is started a few behaviours ahead. Only a hint; a
  // short list stays in the cache from frame to frame.
  constexpr size_t kAhead = 4, kPrefetchFrom = 256;
  const size_t prefetchEnd = n >= kPrefetchFrom ? n - kAhead : 0;
  for (size_t i = 0; i < n; ++i) {
    if (i < prefetchEnd) __builtin_prefetch(v[i + kAhead]);
    Behaviour* b = v[i];
    if (!b) continue;
    try {
      switch (list) {
        case kFixedList: b->FixedUpdate(); break;
        case kUpdateList: b->Update(); break;
        case kLateList: b->LateUpdate(); break;
      }
    } catch (...) {
      static constexpr const char* names[] = {"FixedUpdate", "Update", "LateUpdate"};
      ReportError(b, names[list], std::current_exception());
    }
  }
}

void Engine::ReportError(const Component* c, const char* callback, std::exception_ptr error) noexcept {
  try {
    std::string kind = "exception", what;
    try {
      std::rethrow_exception(error);
    } catch (const MissingReferenceError& e) {
      kind = "MissingReferenceError";
      what = e.what();
    } catch (const std::exception& e) {
      what = e.what();
    } catch (...) {
      what = "unknown exception";
    }
    std::string where = c ? c->TypeName() + "." + callback + " on '" + c->sceneObject().name + "'" : callback;
    log_.Error(kind + " in " + where + ": " + what);
  } catch (...) {
    // Out of memory while reporting: nothing sensible is left to do.
  }
}

// ---------------------------------------------------------------------------
// Lifecycle bookkeeping
// ---------------------------------------------------------------------------
void Engine::Activate(Component& c) {
  SceneObject& o = *c.object_;
  if (!o.activeInHierarchy_) return;
  if (!c.awoken_) {
    if (batchDepth_ > 0) return;  // the batch wakes it once its fields are set
    c.awoken_ = true;
    Guard(c, "Awake", [&c] { c.Awake(); });
  }
  if (!c.enabled_ || c.enabledCalled_ || !o.activeInHierarchy_) return;
  c.enabledCalled_ = true;
  Guard(c, "OnEnable", [&c] { c.OnEnable(); });
  auto* b = AsBehaviour(c);
  if (!b || !c.enabledCalled_) return;
  if (b->started_) {
    AddToLists(*b);
  } else if (!b->inStartQueue_) {
    b->inStartQueue_ = true;
    b->startSlot_ = startQueue_.size();
    startQueue_.push_back(b);
  }
}

void Engine::Deactivate(Component& c) {
  auto* b = AsBehaviour(c);
  if (c.enabledCalled_) {
    c.enabledCalled_ = false;
    if (b) RemoveFromLists(*b);
    Guard(c, "OnDisable", [&c] { c.OnDisable(); });
  }
  // Routines end with their object's activity, not with the component's enabled flag.
  if (b && !c.object_->activeInHierarchy_) routines_.StopAll(*b);
}

void Engine::AddToLists(Behaviour& b) {
  for (int k = 0; k < 3; ++k) {
    if (!(b.callbackMask_ & (1u << k)) || b.listSlot_[k] >= 0) continue;
    b.listSlot_[k] = static_cast<int>(lists_[k].size());
    lists_[k].push_back(&b);
  }
}

void Engine::RemoveFromLists(Behaviour& b) {
  for (int k = 0; k < 3; ++k) {
    if (b.listSlot_[k] < 0) continue;
    lists_[k][static_cast<size_t>(b.listSlot_[k])] = nullptr;
    b.listSlot_[k] = -1;
    listsDirty_ = true;
  }
  if (b.inStartQueue_) {
    startQueue_[b.startSlot_] = nullptr;
    b.inStartQueue_ = false;
  }
}

void Engine::CompactLists() {
  if (!listsDirty_) return;
  listsDirty_ = false;
  for (int k = 0; k < 3; ++k) {
    auto& v = lists_[k];
    size_t j = 0;
    for (Behaviour* b : v) {
      if (!b) continue;
      b->listSlot_[k] = static_cast<int>(j);
      v[j++] = b;
    }
    v.resize(j);
  }
}

void Engine::OnComponentAdded(Component& c) {
  SceneObject& o = *c.object_;
  c.engine_ = this;
  if (batchDepth_ > 0) {
    if (!o.batchRecorded_) {
      o.batchRecorded_ = true;
      batchObjects_.emplace_back(&o);
    }
    return;
  }
  Activate(c);
}

void Engine::OnEnabledChanged(Component& c) {
  if (c.enabled_) Activate(c);
  else Deactivate(c);
}

void Engine::OnActiveChanged(SceneObject& object) {
  // Settle the flags of the whole subtree first, so callbacks see a consistent hierarchy.
  std::vector<SceneObject*> changed;
  auto walk = [&changed](auto& self, SceneObject& o, bool parentActive) -> void {
    bool now = parentActive && o.activeSelf_;
    if (now == o.activeInHierarchy_) return;
    o.activeInHierarchy_ = now;
    changed.push_back(&o);
    for (Transform* child : o.transform_.children()) self(self, child->sceneObject(), now);
  };
  Transform* parent = object.transform_.parent();
  walk(walk, object, !parent || parent->sceneObject().activeInHierarchy_);
  for (SceneObject* o : changed) {
    for (size_t i = 0; i < o->components_.size(); ++i) {
      Component& c = *o->components_[i];
      if (o->activeInHierarchy_) Activate(c);
      else Deactivate(c);
    }
  }
}

void Engine::OnParentChanged(SceneObject& object) {
  if (Transform* p = object.transform_.parent(); p && p->sceneObject().scene_ != object.scene_)
    MoveToScene(object, *p->sceneObject().scene_);
  OnActiveChanged(object);
}

void Engine::EndBatch() {
  if (batchDepth_ == 0 || --batchDepth_ > 0) return;
  // Awake and OnEnable may open batches of their own, so the list is taken
  // out; its room comes back for the next batch, which then allocates nothing.
  std::vector<RefBase> objects = std::move(batchObjects_);
  batchObjects_ = std::move(batchSpare_);
  batchObjects_.clear();
  for (RefBase& r : objects) {
    auto* o = static_cast<SceneObject*>(r.object());
    if (!o) continue;
    o->batchRecorded_ = false;
    for (size_t i = 0; i < o->components_.size() && o->activeInHierarchy_; ++i) Activate(*o->components_[i]);
  }
  objects.clear();
  if (objects.capacity() > batchSpare_.capacity()) batchSpare_ = std::move(objects);
}

// ---------------------------------------------------------------------------
// Scenes and objects
// ---------------------------------------------------------------------------
Scene& Engine::CreateScene(std::string name, int buildIndex) {
  scenes_.push_back(std::make_unique<Scene>(std::move(name), buildIndex));
  return *scenes_.back();
}

std::vector<Scene*> Engine::scenes() const {
  std::vector<Scene*> out;
  for (const auto& s : scenes_) out.push_back(s.get());
  return out;
}

void Engine::UnloadScene(Scene& scene) {
  if (&scene == keepAlive_.get()) return;
  if (!inFrame()) return UnloadSceneNow(scene);
  // The frame's walks hold indexes into lists this would shrink.
  if (std::find(deferredUnloads_.begin(), deferredUnloads_.end(), &scene) == deferredUnloads_.end())
    deferredUnloads_.push_back(&scene);
}

bool Engine::Owns(const Scene& scene) const {
  return std::any_of(scenes_.begin(), scenes_.end(), [&scene](const auto& s) { return s.get() == &scene; });
}

void Engine::RunDeferredUnloads() {
  // Teardown callbacks may ask for more unloads; those run in this pass too.
  while (!deferredUnloads_.empty()) {
    Scene* scene = deferredUnloads_.front();
    deferredUnloads_.erase(deferredUnloads_.begin());
    if (Owns(*scene)) UnloadSceneNow(*scene);
  }
}

void Engine::UnloadSceneNow(Scene& scene) {
  if (&scene == keepAlive_.get() || !Owns(scene)) return;
  TearDown(scene);
  routines_.Compact();
  CompactLists();
  std::erase(deferredUnloads_, &scene);
  std::erase_if(scenes_, [&scene](const auto& s) { return s.get() == &scene; });
  if (active_ == &scene) active_ = scenes_.empty() ? &CreateScene("Untitled") : scenes_.front().get();
}

// Removes every object of the scene. OnDisable and OnDestroy may make new
// objects, which land in the active scene, often this one: they are torn
// down in further passes, after their own Awake and OnEnable. Past a bound
// (code that makes an object from every OnDestroy) new components are held
// asleep in a batch, so the last pass runs no callback and ends.
void Engine::TearDown(Scene& scene) {
  constexpr int kPassesWithCallbacks = 16;
  for (int pass = 0;; ++pass) {
    std::vector<SceneObject*> live;
    for (const auto& o : scene.objects_)
      if (!o->freeing_ && !o->transform_.parent_) live.push_back(o.get());
    if (live.empty()) break;
    const bool quiet = pass >= kPassesWithCallbacks;
    if (quiet && pass == kPassesWithCallbacks)
      log_.Error("objects kept being made while scene '" + scene.name() + "' was unloaded; the rest go without callbacks");
    if (quiet) BeginBatch();
    for (SceneObject* root : live) DestroyNow(*root);
    if (quiet) --batchDepth_;  // closed without waking: what it holds is being removed
  }
  for (auto& s : scenes_) std::erase_if(s->objects_, [](const auto& o) { return o->freeing_; });
  std::erase_if(keepAlive_->objects_, [](const auto& o) { return o->freeing_; });
}

void Engine::DontDestroyOnLoad(SceneObject& object) {
  MoveToScene(object.transform_.root().sceneObject(), *keepAlive_);
}

void Engine::MoveToScene(SceneObject& object, Scene& scene) {
  std::vector<SceneObject*> nodes;
  CollectSubtree(object, nodes);
  for (SceneObject* n : nodes) {
    if (n->scene_ == &scene) continue;
    if (std::unique_ptr<SceneObject> owned = n->scene_->Release(*n)) scene.Adopt(std::move(owned));
  }
}

SceneObject& Engine::CreateObject(std::string name) {
  std::unique_ptr<SceneObject> owned(ObjectArena::Make<SceneObject>(objectPool_, *this, *active_, std::move(name)));
  SceneObject& o = *owned;
  active_->Adopt(std::move(owned));
  if (batchDepth_ > 0) {
    o.batchRecorded_ = true;
    batchObjects_.emplace_back(&o);
  }
  return o;
}

SceneObject& Engine::CreateObject(std::string name, Transform* parent) {
  SceneObject& o = CreateObject(std::move(name));
  if (parent) o.transform_.SetParent(parent, false);
  return o;
}

SceneObject* Engine::FindObject(std::string_view name) const {
  auto search = [&](const Scene& s) -> SceneObject* {
    for (const auto& o : s.objects())
      if (o->activeInHierarchy_ && !o->freeing_ && o->name == name) return o.get();
    return nullptr;
  };
  for (const auto& s : scenes_)
    if (SceneObject* o = search(*s)) return o;
  return search(*keepAlive_);
}

void Engine::Destroy(SceneObject& object, float delaySeconds) {
  if (delaySeconds > 0.0f) {
    delayed_.push_back({RefBase(&object), time_.timeExact + delaySeconds, true});
    return;
  }
  if (object.destroyRequested_) return;
  object.destroyRequested_ = true;
  removeObjects_.emplace_back(&object);
}

void Engine::Destroy(Component& component, float delaySeconds) {
  if (&component == &component.sceneObject().transform()) {
    log_.Error("a Transform cannot be removed from '" + component.sceneObject().name + "'; remove the object instead");
    return;
  }
  if (delaySeconds > 0.0f) {
    delayed_.push_back({RefBase(&component), time_.timeExact + delaySeconds, false});
    return;
  }
  if (component.destroyRequested_) return;
  component.destroyRequested_ = true;
  removeComponents_.emplace_back(&component);
}

void Engine::DestroyImmediate(SceneObject& object) {
  DestroyNow(object);
  for (auto& s : scenes_) std::erase_if(s->objects_, [](const auto& o) { return o->freeing_; });
  std::erase_if(keepAlive_->objects_, [](const auto& o) { return o->freeing_; });
}

void Engine::CollectSubtree(SceneObject& root, std::vector<SceneObject*>& out) {
  out.push_back(&root);
  for (Transform* child : root.transform_.children()) CollectSubtree(child->sceneObject(), out);
}

void Engine::DestroyNow(SceneObject& object) {
  if (object.freeing_) return;
  // The subtree goes on a stack kept from call to call, so that removals in
  // steady state allocate nothing; a callback that destroys at once stacks
  // its own above it (hence the reads by index).
  const size_t from = subtree_.size();
  CollectSubtree(object, subtree_);
  const size_t to = subtree_.size();
  for (size_t k = from; k < to; ++k) subtree_[k]->freeing_ = true;
  // OnDisable for everything that was live, then OnDestroy, parents first.
  for (size_t k = from; k < to; ++k) {
    SceneObject* n = subtree_[k];
    n->activeInHierarchy_ = false;
    for (size_t i = 0; i < n->components_.size(); ++i) Deactivate(*n->components_[i]);
  }
  for (size_t k = from; k < to; ++k)
    for (size_t i = 0; i < subtree_[k]->components_.size(); ++i) {
      Component& c = *subtree_[k]->components_[i];
      if (auto* b = AsBehaviour(c)) RemoveFromLists(*b);
      if (c.awoken_) Guard(c, "OnDestroy", [&c] { c.OnDestroy(); });
    }
  subtree_.resize(from);
  Unlink(object);
}

void Engine::Unlink(SceneObject& object) {
  if (Transform* p = object.transform_.parent_) {
    std::erase(p->children_, &object.transform_);
    object.transform_.parent_ = nullptr;
    object.transform_.MarkStale();
  }
}

void Engine::DestroyComponentNow(Component& c) {
  SceneObject& o = *c.object_;
  bool wasActive = o.activeInHierarchy_;
  o.activeInHierarchy_ = false;  // so routines end with the component
  Deactivate(c);
  o.activeInHierarchy_ = wasActive;
  if (auto* b = AsBehaviour(c)) {
    routines_.StopAll(*b);
    RemoveFromLists(*b);
  }
  if (c.awoken_) Guard(c, "OnDestroy", [&c] { c.OnDestroy(); });
  routines_.Compact();
  std::erase_if(o.components_, [&c](const auto& p) { return p.get() == &c; });
  ++o.componentsVersion_;
}

void Engine::FlushRemovals() {
  if (!delayed_.empty()) {
    for (PendingRemoval& d : delayed_) {
      if (d.at > time_.timeExact + 1e-9) continue;
      if (Object* target = d.target.object()) {
        if (d.isObject) Destroy(*static_cast<SceneObject*>(target));
        else Destroy(*static_cast<Component*>(target));
      }
      d.target.Reset();
    }
    std::erase_if(delayed_, [](const PendingRemoval& d) { return !d.target.alive(); });
  }
  // OnDestroy may ask for more removals; they are carried out in this frame too.
  // The lists taken are kept for the next frame's requests: no allocation in steady state.
  while (!removeObjects_.empty() || !removeComponents_.empty()) {
    std::vector<RefBase>& objects = flushObjects_;
    std::vector<RefBase>& components = flushComponents_;
    objects.swap(removeObjects_);
    components.swap(removeComponents_);
    bool freed = false;
    for (RefBase& r : objects)
      if (auto* o = static_cast<SceneObject*>(r.object())) {
        DestroyNow(*o);
        freed = true;
      }
    // Frames of routines go before the behaviours they belong to.
    routines_.Compact();
    if (freed) {
      for (auto& s : scenes_) std::erase_if(s->objects_, [](const auto& o) { return o->freeing_; });
      std::erase_if(keepAlive_->objects_, [](const auto& o) { return o->freeing_; });
    }
    for (RefBase& r : components)
      if (auto* c = static_cast<Component*>(r.object())) DestroyComponentNow(*c);
    objects.clear();
    components.clear();
  }
  CompactLists();
  routines_.Compact();
}

}  // namespace nox
