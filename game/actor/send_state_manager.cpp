/*
 * Collects actor state records in one of two buffers, announces the filled one after execute and
 * then switches to the other. A buffer is three things that must agree: the records, the index of
 * their names and the first flagged positions. postState and emptyBuffer change them together, and
 * the find methods trust the stored positions without checking the record they lead to. Code that
 * changes a buffer any other way would make the readers answer with the wrong record.
 */
#include "game/actor/send_state_manager.h"

#include "engine/app/message/message_send.h"

namespace vask {
namespace {

// Set by create and cleared by the destructor, so a new instance can be created after the old one
// was deleted.
sendStateManager* sendStateManagerInstance = nullptr;

// Count 0, storage kept (erasing the last item moves nothing).
void empty(ovn::SimpleVector<ActorStateRecord>& records) {
  while (records.count() > 0) records.eraseAt(records.count() - 1);
}

}  // namespace

sendStateManager* sendStateManager::create(ovn::TaskBase* parent) {
  if (!sendStateManagerInstance && parent) sendStateManagerInstance = new ("sendStateManager") sendStateManager(parent);
  return sendStateManagerInstance;
}

sendStateManager* sendStateManager::getInstance() { return sendStateManagerInstance; }

sendStateManager::sendStateManager(ovn::TaskBase* parent) : ovn::TaskBase(parent, "sendStateManager", 0, 0) {
  for (ovn::SimpleVector<ActorStateRecord>& records : buffers_) records.reserve(kReservedRecords);
}

sendStateManager::~sendStateManager() {
  if (sendStateManagerInstance == this) sendStateManagerInstance = nullptr;
}

// index is used unchecked and must be 0 or 1; findRecord makes sure of that through buffer()
// first.
std::int32_t sendStateManager::positionOf(std::int32_t index, std::uint32_t nameHash) const {
  // Without its index (memory was short) the buffer is searched.
  if (names_[index].ready()) return names_[index].find(nameHash);
  const ovn::SimpleVector<ActorStateRecord>& records = buffers_[index];
  for (std::uint32_t i = 0; i < records.count(); ++i) {
    if (records[i].nameHash == nameHash) return static_cast<std::int32_t>(i);
  }
  return -1;
}

namespace {

bool flagged(const ActorStateRecord& record, std::uint32_t flag) {
  return (flag == 0 ? record.playerFlag : record.padControlled) != 0;
}

}  // namespace

// Keeps the lowest flagged position without a full walk. With 5 stored, a flagged record at 2
// lowers it to 2; if record 2 is then posted again without the flag, the search starts at 3 and
// finds 5. Nothing before the stored position can be flagged, so searching after it is enough.
void sendStateManager::noteFlags(std::int32_t index, std::uint32_t position) {
  const ovn::SimpleVector<ActorStateRecord>& records = buffers_[index];
  const auto at = static_cast<std::int32_t>(position);
  for (std::uint32_t flag = 0; flag < 2; ++flag) {
    std::int32_t& first = firstFlagged_[index][flag];
    if (flagged(records[position], flag)) {
      if (first < 0 || at < first) first = at;
    } else if (first == at) {
      // The first lost its flag: the next flagged one after it, if any.
      first = -1;
      for (std::uint32_t i = position + 1; i < records.count(); ++i) {
        if (flagged(records[i], flag)) {
          first = static_cast<std::int32_t>(i);
          break;
        }
      }
    }
  }
}

void sendStateManager::emptyBuffer(std::int32_t index) {
  empty(buffers_[index]);
  names_[index].empty();
  // Must go with the records: a position left behind would point into an empty buffer.
  firstFlagged_[index][0] = firstFlagged_[index][1] = -1;
}

void sendStateManager::postState(const ActorStateRecord& record) {
  ovn::SimpleVector<ActorStateRecord>& records = buffers_[currentBuffer_];
  std::int32_t at = positionOf(currentBuffer_, record.nameHash);
  if (at >= 0) {
    // Overwriting keeps the record's position, so the name index needs no change; the flags may
    // differ, which is why noteFlags runs in both cases.
    records[static_cast<std::uint32_t>(at)] = record;
  } else {
    records.push(record);
    at = static_cast<std::int32_t>(records.count() - 1);
    names_[currentBuffer_].append(record.nameHash, at, "sendStateManager");
  }
  noteFlags(currentBuffer_, static_cast<std::uint32_t>(at));
}

void sendStateManager::clear() {
  currentBuffer_ = 0;
  emptyBuffer(0);
  emptyBuffer(1);
}

void sendStateManager::postExecute(float) {
  const std::uint32_t count = buffers_[currentBuffer_].count();
  // Without posts there is no switch either, so the last announced batch stays readable.
  if (count == 0) return;
  // The listeners (the NPCs, the pad-driven master, the distance switches)
  // read the buffer and the count from the second integer list.
  message::appendData data;
  data.intsB.push(currentBuffer_);
  data.intsB.push(static_cast<std::int32_t>(count));
  message::sendMessage(message::MessageHeader{kMessageCategory, kMessageCode, 0}, message::ROUTE_LOCAL, false, data);
  // Switched only after the message went out with the old index. After buffer 0 is announced,
  // buffer 1 is emptied and filled next, while 0 keeps its records.
  currentBuffer_ = currentBuffer_ == 0 ? 1 : 0;
  emptyBuffer(currentBuffer_);
}

const ovn::SimpleVector<ActorStateRecord>* sendStateManager::buffer(std::int32_t index) const {
  return index == 0 || index == 1 ? &buffers_[index] : nullptr;
}

bool sendStateManager::getRecord(std::int32_t index, std::int32_t record, ActorStateRecord& out) const {
  const ovn::SimpleVector<ActorStateRecord>* records = buffer(index);
  // The negative test comes before the cast, which would turn -1 into a huge unsigned value.
  if (!records || record < 0 || static_cast<std::uint32_t>(record) >= records->count()) return false;
  out = (*records)[static_cast<std::uint32_t>(record)];
  return true;
}

bool sendStateManager::findRecord(std::int32_t index, std::uint32_t nameHash, ActorStateRecord& out) const {
  const ovn::SimpleVector<ActorStateRecord>* records = buffer(index);
  const std::int32_t at = records ? positionOf(index, nameHash) : -1;
  if (at < 0) return false;
  out = (*records)[static_cast<std::uint32_t>(at)];
  return true;
}

// flag is 0 for the player flag and 1 for the pad flag, the same numbering as in flagged(). It is
// not checked, so callers must pass one of the two.
bool sendStateManager::findFlagged(std::int32_t index, std::uint32_t flag, ActorStateRecord& out) const {
  const ovn::SimpleVector<ActorStateRecord>* records = buffer(index);
  const std::int32_t at = records ? firstFlagged_[index][flag] : -1;
  if (at < 0) return false;
  out = (*records)[static_cast<std::uint32_t>(at)];
  return true;
}

bool sendStateManager::findPlayerRecord(std::int32_t index, ActorStateRecord& out) const {
  return findFlagged(index, 0, out);
}

bool sendStateManager::findPadControlledRecord(std::int32_t index, ActorStateRecord& out) const {
  return findFlagged(index, 1, out);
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
