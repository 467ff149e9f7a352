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

void NowLoadingTask::setKind(std::int32_t kind, std::int32_t first, std::int32_t second) {
  kind_.store(kind);
  arguments_[0] = first;
  arguments_[1] = second;
}

bool NowLoadingTask::isLoadingScreenShowing() {
  const NowLoadingTask* task = instance.load();
  return task && task->isShowing();
}

}  // namespace vask
