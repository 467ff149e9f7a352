#include "game/flow/title_task.h"

namespace vask {
namespace {

TitleTask* instance = nullptr;

}  // namespace

TitleTask* TitleTask::createInstance(ovn::TaskBase* parent) {
  if (!parent) return nullptr;
  instance = new ("TitleTask") TitleTask(parent);
  return instance;
}

TitleTask* TitleTask::getInstance() { return instance; }

TitleTask::~TitleTask() {
  if (instance == this) instance = nullptr;
}

}  // namespace vask
