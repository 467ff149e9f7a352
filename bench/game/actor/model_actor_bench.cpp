// The model actors' hot paths:
// - the animation pass (each actor's animate: the model advanced, root motion
//   taken out, the joints evaluated) over 300 set-up model actors with a
//   looping root motion, on one thread beside the same actors split over two
//   threads (the caller and a worker woken for each pass): wall time per
//   pass;
// - ActorEffect filled with 1,024 due hits (addHitEffect each) and its
//   update (the farthest-first cull keeps 20; the victim has no effects to
//   play) beside the same requests copied into a flat array with their
//   squared distances and a std::weak_ptr to the victim each (an entry
//   holds its victim weakly until it plays; the culled ones let go), and
//   std::nth_element picking the 20 nearest: both fill and cull inside the
//   clock (the service's reset and the array's clearing outside).
// The counters give the time per pass of both sides and their ratio.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <random>
#include <thread>
#include <vector>

#include "bench/ratio_clock.h"
#include "fuzz/game/resource/animated_model_fixture.h"
#include "game/actor/actor_effect.h"
#include "game/actor/actor_manager.h"
#include "game/actor/actor_simple_model.h"
#include "game/resource/animated_model.h"
#include "tests/support/model_setup_writer.h"

namespace {

constexpr float kDt = 1.0f / 30.0f;
constexpr int kActors = 300;

class BenchModelActor final : public vask::ActorSimpleModel {
public:
  explicit BenchModelActor(ovn::TaskBase* parent)
      : ActorSimpleModel(parent, "BENCH", kCategoryNone, 0, "bench.msr") {
    createModels(1, -1);
  }
  void registerStates() override {}
};

// 300 model actors, set up and playing the hero's motion on layer 0.
struct Scene {
  Scene() {
    ovn::Loader* loader = vask::fuzz::startLoader();
    vask::fuzz::addHeroFiles("bench.mdl", "bench.mtb");
    ovn::test::ModelSetupSpec setup;
    setup.modelFile = "bench.mdl";
    const std::vector<std::uint8_t> record = ovn::test::writeModelSetup(setup);
    platform::file::addMemoryFile("bench.msr", record.data(), record.size());
    root = new ("Root") ovn::TaskBase(nullptr, "Root", 0, 0);
    vask::ActorManager::createInstance(root);
    for (int i = 0; i < kActors; ++i) actors.push_back(new ("BenchModelActor") BenchModelActor(root));
    for (BenchModelActor* actor : actors) {
      for (int pass = 0; pass < 1000 && !actor->query(); ++pass) {
        while (loader->activeCount() > 0) loader->update();
      }
      actor->setActive(true);
      vask::AnimatedModel* model = actor->getModel(-1);
      model->loadMotion(0, "bench.mtb", false);
      while (model->update()) loader->update();
      model->playMotion(0, 0, 1.0f, 0.0f, -1.0f, true, true);
    }
  }
  ~Scene() { root->destroyNow(); }
  void animate(int begin, int end) {
    for (int i = begin; i < end; ++i) actors[static_cast<std::size_t>(i)]->animate(kDt);
  }

  ovn::TaskBase* root = nullptr;
  std::vector<BenchModelActor*> actors;
};

// A worker that runs the second half of each pass when woken.
class Worker {
public:
  explicit Worker(Scene& scene) : scene_(scene), thread_([this] { run(); }) {}
  ~Worker() {
    stop_.store(true);
    generation_.fetch_add(1);
    thread_.join();
  }
  // The pass split in two: the worker's half beside the caller's.
  void pass() {
    const std::uint64_t target = generation_.fetch_add(1) + 1;
    scene_.animate(0, kActors / 2);
    while (done_.load(std::memory_order_acquire) != target) std::this_thread::yield();
  }

private:
  void run() {
    std::uint64_t seen = 0;
    for (;;) {
      std::uint64_t now;
      while ((now = generation_.load(std::memory_order_acquire)) == seen) std::this_thread::yield();
      seen = now;
      if (stop_.load()) return;
      scene_.animate(kActors / 2, kActors);
      done_.store(seen, std::memory_order_release);
    }
  }

  Scene& scene_;
  std::atomic<std::uint64_t> generation_{0};
  std::atomic<std::uint64_t> done_{0};
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

template <class F>
double wallSeconds(F&& f) {
  const auto begin = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
}

void BM_AnimationPassOneThreadAgainstTwo(benchmark::State& state) {
  Scene scene;
  Worker worker(scene);
  double wall[2] = {0.0, 0.0};
  for (auto _ : state) {
    wall[0] += wallSeconds([&] { scene.animate(0, kActors); });
    wall[1] += wallSeconds([&] { worker.pass(); });
  }
  const double passes = static_cast<double>(state.iterations());
  state.counters["1 thread us per pass"] = wall[0] * 1e6 / passes;
  state.counters["2 threads us per pass"] = wall[1] * 1e6 / passes;
  state.counters["1/2 wall"] = wall[0] / wall[1];
}
BENCHMARK(BM_AnimationPassOneThreadAgainstTwo)->Unit(benchmark::kMicrosecond);

struct Pair {
  float distanceSq;
  std::uint32_t index;
};

void BM_HitCullAgainstNthElement(benchmark::State& state) {
  ovn::TaskBase* root = new ("Root") ovn::TaskBase(nullptr, "Root", 0, 0);
  vask::ActorManager::createInstance(root);
  vask::ActorEffect* service = vask::ActorEffect::getInstance();
  BenchModelActor* victim = new ("BenchModelActor") BenchModelActor(root);
  victim->setActive(true);
  std::mt19937 random(7);
  std::uniform_real_distribution<float> coordinate(-50.0f, 50.0f);
  std::vector<vask::HitEffectRequest> hits(vask::ActorEffect::kEntryCount);
  for (std::uint32_t i = 0; i < hits.size(); ++i) {
    hits[i].victim = victim;
    hits[i].effectKind = 19;  // due at once
    hits[i].impactSoundKind = 30;
    hits[i].flags = vask::HitEffectRequest::kKeepPosition;
    hits[i].position = ovn::math::Vector4{coordinate(random), coordinate(random), coordinate(random), 0.0f};
  }
  // The peer's victim, held weakly as the service holds its victims.
  const auto peerVictim = std::make_shared<int>(0);
  struct Kept {
    vask::HitEffectRequest request;
    std::weak_ptr<int> victim;
  };
  std::vector<Kept> kept;
  kept.reserve(hits.size());
  std::vector<Pair> work;
  work.reserve(hits.size());
  double seconds[2] = {0.0, 0.0};
  for (auto _ : state) {
    service->reset();
    seconds[0] += ovn::bench::seconds([&] {
      for (const vask::HitEffectRequest& hit : hits) service->addHitEffect(hit);
      service->collisionParallelUpdate(kDt);
    });
    kept.clear();
    work.clear();
    seconds[1] += ovn::bench::seconds([&] {
      for (const vask::HitEffectRequest& hit : hits) {
        const ovn::math::Vector4& p = hit.position;
        work.push_back(Pair{p.x * p.x + p.y * p.y + p.z * p.z, static_cast<std::uint32_t>(kept.size())});
        kept.push_back(Kept{hit, peerVictim});
      }
      std::nth_element(work.begin(), work.begin() + vask::ActorEffect::kHitBudget, work.end(),
                       [](const Pair& a, const Pair& b) { return a.distanceSq < b.distanceSq; });
      for (auto p = work.begin() + vask::ActorEffect::kHitBudget; p != work.end(); ++p) kept[p->index].victim.reset();
      benchmark::DoNotOptimize(work.data());
      benchmark::DoNotOptimize(kept.data());
    });
  }
  const double passes = static_cast<double>(state.iterations());
  state.counters["us per fill and cull"] = seconds[0] * 1e6 / passes;
  state.counters["peer us"] = seconds[1] * 1e6 / passes;
  state.counters["ours/peer"] = seconds[0] / seconds[1];
  root->destroyNow();
}
BENCHMARK(BM_HitCullAgainstNthElement)->Unit(benchmark::kMicrosecond);

}  // namespace
