#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>

#include "engine/animation/AnimationFiles.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimationSystem.h"
#include "engine/animation/RigBuilder.h"
#include "engine/core/Engine.h"

namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// One frame of animation for `n` walking humanoids (the shipped rig and
// controller), cross-fades included as the walk toggles; with `threads`
// above one and enough humanoids, the clips are sampled ahead on the pool
// and most bone writes made there (`written_ahead`, of the last frame).
void AnimateHumanoids(benchmark::State& state, int threads) {
  using namespace nox;
  Engine engine;
  engine.workers().SetThreads(threads);
  nox::ClipLoader load = [](const std::string& p) { return ParseAnimationClip(p, ReadFile("assets/" + p)); };
  const char* file = "assets/animations/humanoid/humanoid.controller.json";
  AssetRef<AnimatorController> controller(ParseAnimatorController(file, ReadFile(file), load));
  AssetRef<Rig> rig(ParseRig("rigs", ReadFile("assets/rigs/humanoid.rig.json")));
  std::vector<Animator*> animators;
  for (int i = 0; i < state.range(0); ++i) {
    SceneObject& o = engine.CreateObject("Enemy");
    o.AddComponent<RigBuilder>().rig = rig;
    o.GetComponent<RigBuilder>()->Build();
    Animator& a = o.AddComponent<Animator>();
    a.SetRuntimeAnimatorController(controller);
    a.SetBool("movement", i % 2 == 0);
    animators.push_back(&a);
  }
  AnimationSystem& system = AnimationSystem::Of(engine);
  int frame = 0;
  for (auto _ : state) {
    if (++frame % 120 == 0)
      for (Animator* a : animators) a->SetBool("movement", !a->GetBool("movement"));
    system.Animate(1.0f / 60.0f);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.counters["sampled_ahead"] = static_cast<double>(system.stats().sampledAhead);
  state.counters["written_ahead"] = static_cast<double>(system.stats().writtenAhead);
}

void BM_AnimateHumanoids(benchmark::State& state) { AnimateHumanoids(state, 1); }
BENCHMARK(BM_AnimateHumanoids)->Arg(1)->Arg(50);

//   BM_AnimateCrowd/N/T   N humanoids, T threads in the engine's pool
void BM_AnimateCrowd(benchmark::State& state) { AnimateHumanoids(state, static_cast<int>(state.range(1))); }
BENCHMARK(BM_AnimateCrowd)->ArgsProduct({{1000}, {1, 4}})->Unit(benchmark::kMicrosecond);

}  // namespace
