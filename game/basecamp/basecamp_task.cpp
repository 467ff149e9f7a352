#include "game/basecamp/basecamp_task.h"

#include "engine/app/message/message_data.h"
#include "engine/app/message/message_subscription.h"
#include "game/event/event2d/event2d_manager.h"
#include "game/flow/sequence_param.h"

namespace vask {
namespace {

BasecampTask* instance = nullptr;

}  // namespace

BasecampTask* BasecampTask::createInstance(ovn::TaskBase* parent, const BasecampSequenceParam& param) {
  if (!parent) return nullptr;
  instance = new ("BasecampTask") BasecampTask(parent, param);
  return instance;
}

BasecampTask* BasecampTask::getInstance() { return instance; }

BasecampTask::BasecampTask(ovn::TaskBase* parent, const BasecampSequenceParam& param)
    : StageSequenceBase(parent, "BasecampTask", param),
      battleSetName_(param.thirdName),
      subscription_(std::make_unique<message::MessageSubscription>(
          1 << (kCodeDoorNear / 20000), [this](const message::messageData& m) { onMessage(m); })) {
  Event2DManager::createInstance(this);
}

BasecampTask::~BasecampTask() {
  subscription_.reset();
  if (instance == this) instance = nullptr;
}

bool BasecampTask::isPlayerNearRoom(std::int32_t room) const {
  return room >= 0 && room < kRoomCount && roomNear_[room] != 0;
}

void BasecampTask::onMessage(const message::messageData& message) {
  if (message.code != kCodeDoorNear) return;
  // A door of no room (-1) or a room out of the table changes nothing.
  const std::int32_t room = message.data.intsB.at(0);
  if (room < 0 || room >= kRoomCount) return;
  roomNear_[room] = message.data.bools.at(0) != 0 ? 1 : 0;
}

}  // namespace vask
