#pragma once
#include <exception>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/EngineSystem.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/ObjectArena.h"
#include "engine/core/Random.h"
#include "engine/core/Ref.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/ScreenInsets.h"
#include "engine/core/Time.h"
#include "engine/core/WorkerPool.h"

namespace nox {

struct Screen {
  int width = 1080;
  int height = 1920;
  float dpi = 320.0f;
  // What a status bar or a cut-out covers, when the platform reports it;
  // safeAreaKnown stays false where it does not.
  ScreenInsets safeArea;
  bool safeAreaKnown = false;
};

struct Application {
  int targetFrameRate = -1;  // -1: as fast as the platform allows
  bool headless = true;
};

// The engine context: scenes and their objects, time, input, the shared
// random generator, the log, the screen, the systems, and the frame loop.
// Everything the game reads as an engine global lives here; each test makes
// a fresh one. Frames run on the calling thread; the engine's own passes may
// share out pure work through `workers()` and wait for it.
class Engine {
  friend class SceneManager;  // completes scene loads at the frame's end with UnloadSceneNow

 public:
  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // ---- the frame ----
  // Runs one frame of `frameSeconds` (capped at time().maximumDeltaTime).
  void RunFrame(float frameSeconds);
  // A frame in the background: the clock stops (no physics steps, frame
  // calls, routines, animation or timed removals advance), the picture is
  // still drawn.
  void RunPausedFrame();
  void RunFrames(int count, float frameSeconds);
  // Runs whole frames of `frameSeconds` until at least `seconds` have passed
  // (or a frame finds the application in the background).
  void RunSeconds(float seconds, float frameSeconds);

  // True for the frames the application spends in the background (see
  // Input::applicationFocused): game time stands still, and only input,
  // the systems' frame start and drawing run.
  bool paused() const { return paused_; }
  Time& time() { return time_; }
  const Time& time() const { return time_; }
  Input& input() { return input_; }
  Random& random() { return random_; }
  Log& log() { return log_; }
  Screen& screen() { return screen_; }
  Application& application() { return application_; }
  RoutineScheduler& routines() { return routines_; }
  // This engine's worker threads (hardware cores, at most 4, unless set).
  WorkerPool& workers() { return workers_; }
  // Component classes by asset name.
  ComponentRegistry& components() { return components_; }
  // Where this engine's scene objects and components live, by class.
  ObjectArena& arena() { return arena_; }

  // ---- scenes and objects ----
  Scene& activeScene() { return *active_; }
  Scene& CreateScene(std::string name, int buildIndex = -1);
  void SetActiveScene(Scene& scene) { active_ = &scene; }
  // Removes a scene and everything in it, with OnDisable and OnDestroy
  // calls; objects made by those calls go with it. Outside a frame it happens
  // at once; asked for inside a frame (from a callback) it waits for the
  // frame's end, after the deferred removals.
  void UnloadScene(Scene& scene);
  // True while RunFrame runs: callbacks are walking the engine's lists.
  bool inFrame() const { return frameDepth_ > 0; }
  // Scenes in load order, the keep-alive scene excluded.
  std::vector<Scene*> scenes() const;
  // Holds the objects kept across scene loads.
  Scene& keepAliveScene() { return *keepAlive_; }
  // Moves the object's root (with its subtree) into the keep-alive scene.
  void DontDestroyOnLoad(SceneObject& object);

  SceneObject& CreateObject(std::string name = "Object");
  SceneObject& CreateObject(std::string name, Transform* parent);
  // Removal at the end of this frame (or `delaySeconds` later); the code
  // after the request still runs and the target still exists until then.
  void Destroy(SceneObject& object, float delaySeconds = 0.0f);
  void Destroy(Component& component, float delaySeconds = 0.0f);
  // Removal right now. For tools and scene unloading, never from callbacks.
  void DestroyImmediate(SceneObject& object);

  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;
  SceneObject* FindObject(std::string_view name) const;  // active objects only

  // Objects and components created while a batch is open get their Awake
  // and OnEnable when the outermost batch closes, after their fields and
  // references are set (asset loading and template copies).
  void BeginBatch() { ++batchDepth_; }
  void EndBatch();

  // ---- systems ----
  template <class S>
  S& AddSystem(std::unique_ptr<S> system);
  template <class S>
  S* GetSystem() const;

  // ---- guarded calls ----
  // Runs one callback of a component; an exception (a missing reference
  // above all) ends only this callback and is logged as one error.
  template <class F>
  void Guard(const Component& c, const char* callback, F&& f) noexcept;
  void ReportError(const Component* c, const char* callback, std::exception_ptr error) noexcept;

  // ---- used by scene objects and components ----
  void OnComponentAdded(Component& c);
  void OnActiveChanged(SceneObject& object);
  void OnEnabledChanged(Component& c);
  void OnParentChanged(SceneObject& object);

 private:
  enum List { kFixedList = 0, kUpdateList = 1, kLateList = 2 };

  template <class F>
  void ForEachSystem(F&& f);
  void RunStarts();
  void CallList(List list);
  void FlushRemovals();
  void CollectSubtree(SceneObject& root, std::vector<SceneObject*>& out);
  void Activate(Component& c);
  void Deactivate(Component& c);
  void AddToLists(Behaviour& b);
  void RemoveFromLists(Behaviour& b);
  void CompactLists();
  void DestroyNow(SceneObject& object);
  void DestroyComponentNow(Component& c);
  void Unlink(SceneObject& object);
  void MoveToScene(SceneObject& object, Scene& scene);
  void UnloadSceneNow(Scene& scene);
  void TearDown(Scene& scene);
  void RunDeferredUnloads();
  bool Owns(const Scene& scene) const;

  // First, so that it goes last: every object and component, the registry's
  // makers included, lives inside it.
  ObjectArena arena_;
  ObjectArena::Pool* objectPool_;
  Time time_;
  Input input_;
  Random random_;
  Log log_;
  WorkerPool workers_;
  Screen screen_;
  Application application_;
  RoutineScheduler routines_;
  ComponentRegistry components_;

  std::vector<std::unique_ptr<Scene>> scenes_;
  std::unique_ptr<Scene> keepAlive_;
  Scene* active_ = nullptr;

  std::vector<std::unique_ptr<EngineSystem>> systems_;
  // GetSystem's answers by the type asked for (null ones too), since
  // components ask every frame; dropped whenever a system is added.
  mutable std::vector<std::pair<const std::type_info*, EngineSystem*>> systemLookups_;

  std::vector<Behaviour*> startQueue_;
  std::vector<Behaviour*> lists_[3];
  bool listsDirty_ = false;
  bool paused_ = false;
  bool resumed_ = false;

  struct PendingRemoval {
    RefBase target;
    double at;
    bool isObject;
  };
  std::vector<PendingRemoval> delayed_;
  std::vector<RefBase> removeObjects_;
  std::vector<RefBase> removeComponents_;
  std::vector<RefBase> flushObjects_;     // FlushRemovals' lists, kept for their room
  std::vector<RefBase> flushComponents_;
  std::vector<SceneObject*> subtree_;     // DestroyNow's stack of subtrees

  int frameDepth_ = 0;
  std::vector<Scene*> deferredUnloads_;

  int batchDepth_ = 0;
  std::vector<RefBase> batchObjects_;
  std::vector<RefBase> batchSpare_;  // room of an ended batch's list
  std::vector<SceneObject*> scratch_;
};

template <class T>
T* Engine::FindObjectOfType(bool includeInactive) const {
  auto search = [&](const Scene& s) -> T* {
    for (const auto& o : s.objects()) {
      if (!includeInactive && !o->activeInHierarchy()) continue;
      if (T* t = o->GetComponent<T>()) return t;
    }
    return nullptr;
  };
  for (const auto& s : scenes_)
    if (T* t = search(*s)) return t;
  return search(*keepAlive_);
}

template <class T>
std::vector<T*> Engine::FindObjectsOfType(bool includeInactive) const {
  std::vector<T*> out;
  auto search = [&](const Scene& s) {
    for (const auto& o : s.objects())
      if (includeInactive || o->activeInHierarchy()) o->GetComponents<T>(out);
  };
  for (const auto& s : scenes_) search(*s);
  search(*keepAlive_);
  return out;
}

template <class S>
S& Engine::AddSystem(std::unique_ptr<S> system) {
  S& ref = *system;
  systems_.push_back(std::move(system));
  systemLookups_.clear();
  return ref;
}

template <class S>
S* Engine::GetSystem() const {
  const std::type_info* type = &typeid(S);
  for (const auto& [asked, found] : systemLookups_)
    if (asked == type) return static_cast<S*>(found);
  S* match = nullptr;
  for (const auto& s : systems_)
    if ((match = dynamic_cast<S*>(s.get()))) break;
  systemLookups_.emplace_back(type, match);
  return match;
}

// Inlined into its callers: the walks that call behaviours pay for a call
// and a frame per callback otherwise.
template <class F>
[[gnu::always_inline]] inline void Engine::Guard(const Component& c, const char* callback, F&& f) noexcept {
  try {
    f();
  } catch (...) {
    ReportError(&c, callback, std::current_exception());
  }
}

}  // namespace nox
