// A walk of 10,000 tasks: the draw phase in order on the calling thread
// against the same phase distributed over the two distribution threads.

#include <benchmark/benchmark.h>

#include <cmath>

#include "engine/app/root_task.h"
#include "engine/app/task_base.h"

namespace {

using ovn::TaskBase;

constexpr int kTaskCount = 10000;

// A task with a little per-frame work in its draw, as a HUD or a map part
// has, so the walk is not all overhead.
class WorkTask final : public TaskBase {
public:
  explicit WorkTask(TaskBase* parent) : TaskBase(parent, "WorkTask", 0, 0) {}
  void draw(float dt) override {
    float v = value_;
    for (int i = 0; i < 64; ++i) v = std::sin(v + dt) * 0.5f + 0.25f;
    value_ = v;
  }

private:
  float value_ = 0.0f;
};

// 100 managers of 99 tasks each, under a parent whose mask distributes the
// draw phase or not.
TaskBase* buildTree(std::uint32_t parallelMask) {
  auto* top = new ("BenchTop") TaskBase(nullptr, "BenchTop", 0, parallelMask);
  int made = 0;
  while (made < kTaskCount) {
    auto* manager = new ("WorkTask") WorkTask(top);
    ++made;
    for (int i = 0; i < 99 && made < kTaskCount; ++i, ++made) new ("WorkTask") WorkTask(manager);
  }
  top->queryChildren();
  return top;
}

void BM_TaskWalkSerial(benchmark::State& state) {
  TaskBase* top = buildTree(0);
  for (auto _ : state) TaskBase::runPhase(top, TaskBase::kPhaseDraw, 1.0f / 30.0f);
  state.SetItemsProcessed(state.iterations() * kTaskCount);
  top->destroyNow();
}
BENCHMARK(BM_TaskWalkSerial)->Unit(benchmark::kMicrosecond);

void BM_TaskWalkDistributed(benchmark::State& state) {
  ovn::startTaskDistThreads();
  TaskBase* top = buildTree(1u << TaskBase::kPhaseDraw);
  for (auto _ : state) TaskBase::runPhase(top, TaskBase::kPhaseDraw, 1.0f / 30.0f);
  state.SetItemsProcessed(state.iterations() * kTaskCount);
  top->destroyNow();
  ovn::releaseTaskDistThreads();
}
BENCHMARK(BM_TaskWalkDistributed)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
