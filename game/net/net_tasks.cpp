#include "game/net/net_tasks.h"

namespace vask {

NetKeepTask* NetKeepTask::create(ovn::TaskBase* parent, float seconds) {
  const bool exists = getInstance() != nullptr;
  NetKeepTask* task = createOnce(parent);
  if (task && !exists) task->seconds_ = seconds;
  return task;
}

void NetKeepTask::execute(float dt) {
  if (armed_) elapsed_ += dt;
}

NetErrorTask* NetErrorTask::create(ovn::TaskBase* parent, std::int32_t code) {
  const bool exists = getInstance() != nullptr;
  NetErrorTask* task = createOnce(parent);
  if (task && !exists) task->code_ = code;
  return task;
}

void NetErrorTask::execute(float) { kill(); }

}  // namespace vask
