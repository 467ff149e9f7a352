// Weak handles of one object copied and dropped on two threads at once, as
// actors' handles are (controllers, components, held actors and the
// manager's lists copy the self handle; the draw phase runs on the two
// distribution threads). Ours: WeakHandle copy and release, and copy and
// lock (SharedRef::assignFromWeak); the peer: std::weak_ptr copy and lock.
// Goal: ours within 1.2 x the peer's time per operation.

#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/shared_block.h"

namespace {

struct Object {
  int value = 1;
};

// One object shared by both threads of a run.
ovn::SharedRef& sharedOwner() {
  static ovn::SharedRef owner = [] {
    ovn::SharedRef made;
    ovn::makeShared(made, new Object());
    return made;
  }();
  return owner;
}

std::shared_ptr<Object>& stdOwner() {
  static std::shared_ptr<Object> owner = std::make_shared<Object>();
  return owner;
}

void BM_WeakHandleCopyRelease(benchmark::State& state) {
  static ovn::WeakHandle source;
  if (state.thread_index() == 0) sharedOwner().weakHandle(source);
  for (auto _ : state) {
    ovn::WeakHandle copy(source);
    benchmark::DoNotOptimize(copy.block());
    copy.release();
  }
}

void BM_WeakHandleCopyLock(benchmark::State& state) {
  static ovn::WeakHandle source;
  if (state.thread_index() == 0) sharedOwner().weakHandle(source);
  for (auto _ : state) {
    ovn::WeakHandle copy(source);
    ovn::SharedRef locked;
    benchmark::DoNotOptimize(locked.assignFromWeak(copy));
    benchmark::DoNotOptimize(locked.get<Object>()->value);
  }
}

void BM_WeakPtrCopyLock(benchmark::State& state) {
  static std::weak_ptr<Object> source;
  if (state.thread_index() == 0) source = stdOwner();
  for (auto _ : state) {
    std::weak_ptr<Object> copy(source);
    std::shared_ptr<Object> locked = copy.lock();
    benchmark::DoNotOptimize(locked->value);
  }
}

BENCHMARK(BM_WeakHandleCopyRelease)->Threads(1)->Threads(2)->UseRealTime();
BENCHMARK(BM_WeakHandleCopyLock)->Threads(1)->Threads(2)->UseRealTime();
BENCHMARK(BM_WeakPtrCopyLock)->Threads(1)->Threads(2)->UseRealTime();

}  // namespace
