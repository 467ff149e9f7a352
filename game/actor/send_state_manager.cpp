#include "game/actor/send_state_manager.h"

#include "engine/app/message/message_send.h"

namespace vask {
namespace {

sendStateManager* instance = nullptr;

// Count 0, storage kept (erasing the last item moves nothing).
void empty(ovn::SimpleVector<ActorStateRecord>& records) {
  while (records.count() > 0) records.eraseAt(records.count() - 1);
}

}  // namespace

sendStateManager* sendStateManager::create(ovn::TaskBase* parent) {
  if (!instance && parent) instance = new ("sendStateManager") sendStateManager(parent);
  return instance;
}

sendStateManager* sendStateManager::getInstance() { return instance; }

sendStateManager::sendStateManager(ovn::TaskBase* parent) : ovn::TaskBase(parent, "sendStateManager", 0, 0) {
  for (ovn::SimpleVector<ActorStateRecord>& records : buffers_) records.reserve(kReservedRecords);
}

sendStateManager::~sendStateManager() {
  if (instance == this) instance = nullptr;
}

void sendStateManager::postState(const ActorStateRecord& record) {
  // A linear search: a frame holds a few hundred actors at most.
  ovn::SimpleVector<ActorStateRecord>& records = buffers_[currentBuffer_];
  for (ActorStateRecord& held : records) {
    if (held.nameHash == record.nameHash) {
      held = record;
      return;
    }
  }
  records.push(record);
}

void sendStateManager::clear() {
  currentBuffer_ = 0;
  for (ovn::SimpleVector<ActorStateRecord>& records : buffers_) empty(records);
}

void sendStateManager::postExecute(float) {
  const std::uint32_t count = buffers_[currentBuffer_].count();
  if (count == 0) return;
  // The listeners (the NPCs, the pad-driven master, the distance switches)
  // read the buffer and the count from the second integer list.
  message::appendData data;
  data.intsB.push(currentBuffer_);
  data.intsB.push(static_cast<std::int32_t>(count));
  message::sendMessage(message::MessageHeader{kMessageCategory, kMessageCode, 0}, message::ROUTE_LOCAL, false, data);
  currentBuffer_ = currentBuffer_ == 0 ? 1 : 0;
  empty(buffers_[currentBuffer_]);
}

const ovn::SimpleVector<ActorStateRecord>* sendStateManager::buffer(std::int32_t index) const {
  return index == 0 || index == 1 ? &buffers_[index] : nullptr;
}

bool sendStateManager::getRecord(std::int32_t index, std::int32_t record, ActorStateRecord& out) const {
  const ovn::SimpleVector<ActorStateRecord>* records = buffer(index);
  if (!records || record < 0 || static_cast<std::uint32_t>(record) >= records->count()) return false;
  out = (*records)[static_cast<std::uint32_t>(record)];
  return true;
}

bool sendStateManager::findRecord(std::int32_t index, std::uint32_t nameHash, ActorStateRecord& out) const {
  const ovn::SimpleVector<ActorStateRecord>* records = buffer(index);
  if (!records) return false;
  for (const ActorStateRecord& record : *records) {
    if (record.nameHash == nameHash) {
      out = record;
      return true;
    }
  }
  return false;
}

std::uint32_t sendStateManager::getRecordCount(std::int32_t index) const {
  const ovn::SimpleVector<ActorStateRecord>* records = buffer(index);
  return records ? records->count() : 0;
}

std::uint32_t sendStateManager::getCapacity(std::int32_t index) const {
  const ovn::SimpleVector<ActorStateRecord>* records = buffer(index);
  return records ? records->capacity() : 0;
}

}  // namespace vask
