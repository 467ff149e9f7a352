#include "game/flow/now_loading_task.h"

namespace vask {
namespace {

std::atomic<NowLoadingTask*> instance{nullptr};

}  // namespace

NowLoadingTask* NowLoadingTask::create(ovn::TaskBase* parent) {
  if (NowLoadingTask* existing = instance.load()) return existing;
  if (!parent) return nullptr;
  auto* task = new ("NowLoadingTask") NowLoadingTask(parent);
  instance.store(task);
  return task;
}

NowLoadingTask* NowLoadingTask::getInstance() { return instance.load(); }

NowLoadingTask::~NowLoadingTask() {
  NowLoadingTask* self = this;
  instance.compare_exchange_strong(self, nullptr);
}

void NowLoadingTask::show(std::int32_t kind, std::int32_t variant, bool tips) {
  kind_.store(kind);
  variant_ = variant;
  tips_ = tips;
  viewBusy_.store(true);
}

// The view has no closing animation yet: it is idle at once.
void NowLoadingTask::requestClose() { viewBusy_.store(false); }

bool NowLoadingTask::isShowing() const { return kind_.load() == 1 || viewBusy_.load(); }

bool NowLoadingTask::isIdle() const { return kind_.load() == 1 || !viewBusy_.load(); }

bool NowLoadingTask::isLoadingScreenShowing() {
  const NowLoadingTask* task = instance.load();
  return task && task->isShowing();
}

bool NowLoadingTask::isLoadingScreenIdle() {
  const NowLoadingTask* task = instance.load();
  return !task || task->isIdle();
}

}  // namespace vask
