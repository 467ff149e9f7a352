#include "game/net/net_tasks.h"

#include "engine/online/matching.h"
#include "game/net/onetime_packet_manager.h"

namespace vask {

NetKeepTask* NetKeepTask::create(ovn::TaskBase* parent, float seconds) {
  const bool exists = getInstance() != nullptr;
  NetKeepTask* task = createOnce(parent);
  if (task && !exists) task->seconds_ = seconds;
  return task;
}

void NetKeepTask::execute(float dt) {
  if (ovn::Matching::getInstance() == nullptr) {
    kill();
    return;
  }
  elapsed_ += dt;
  // One send per frame at most: a long frame does not burst the packets it skipped.
  if (elapsed_ <= nextSend_) return;
  nextSend_ += kSendInterval;
  const std::uint8_t keep[4] = {};
  OnetimePacketManager::send(ovn::Matching::kAllMembers, kPacketType, sizeof(keep), keep);
  if (armed_ || nextSend_ > seconds_) kill();
}

NetErrorTask* NetErrorTask::create(ovn::TaskBase* parent, std::int32_t code) {
  const bool exists = getInstance() != nullptr;
  NetErrorTask* task = createOnce(parent);
  if (task && !exists) task->code_ = code;
  return task;
}

void NetErrorTask::execute(float) { kill(); }

}  // namespace vask
