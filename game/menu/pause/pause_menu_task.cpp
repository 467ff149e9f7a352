#include "game/menu/pause/pause_menu_task.h"

#include "engine/app/message/message_data.h"
#include "engine/app/message/message_send.h"

namespace vask {
namespace {

PauseMenuTask* instance = nullptr;

constexpr std::int32_t kCategorySystem = 1;

}  // namespace

PauseMenuTask* PauseMenuTask::createInstance(ovn::TaskBase* parent, std::int32_t kind, std::uint32_t returnTextId,
                                             bool outsideList) {
  if (instance) return instance;
  if (!parent) return nullptr;
  instance = new ("PauseMenuTask::instance__") PauseMenuTask(parent, kind, returnTextId, outsideList);
  return instance;
}

PauseMenuTask* PauseMenuTask::getInstance() { return instance; }

PauseMenuTask::PauseMenuTask(ovn::TaskBase* parent, std::int32_t kind, std::uint32_t returnTextId, bool outsideList)
    : TaskBase(parent, "PauseMenuTask", 0, 0),
      subscription_(kSubscriptionMask, [this](const message::messageData& m) { onMessage(m); }),
      kind_(kind),
      returnTextId_(returnTextId),
      outsideList_(outsideList) {}

PauseMenuTask::~PauseMenuTask() {
  if (instance == this) instance = nullptr;
}

void PauseMenuTask::tryOpen() { message::sendMessageData({kCategorySystem, kCodeRefused, 0}); }

void PauseMenuTask::onMessage(const message::messageData& message) {
  if (message.code == kCodeOpen) {
    tryOpen();
  } else if (message.code == kCodeClosedToField && open_) {
    close();
  }
}

}  // namespace vask
