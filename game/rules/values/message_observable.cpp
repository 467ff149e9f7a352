/*
 * Keeps a record of integers in step over the message bus: setters mark a member changed, publish
 * posts the marked members, and a mirror stores each value into the member at the same index.
 * Sender and mirror both derive from PlayerStatusRecord, so their members register in the same
 * order and the indices agree on both sides.
 */
#include "game/rules/values/message_observable.h"

#include <algorithm>

#include "engine/app/message/message_send.h"
#include "engine/app/message/message_system.h"

namespace vask {

// ---- MessageObservableStruct -----------------------------------------------------------

MessageObservableStruct::MessageObservableStruct(std::int32_t mask, std::int32_t code, std::int32_t key,
                                                 const char* /*label*/)
    : subscription_(mask, [this](const messageData& message) { onMessage(message); }),
      mask_(mask),
      code_(code),
      key_(key) {}

MessageObservableStruct::~MessageObservableStruct() {
  // Members are gone by now (they are fields of the subclass); any left
  // must not reach a freed owner.
  for (MessageObservableMember* member : members_) member->owner_ = nullptr;
  members_.clear();
}

void MessageObservableStruct::send(Members&) {}
void MessageObservableStruct::receive(const messageData&, Members&) {}

void MessageObservableStruct::assignIndices() {
  appendData scratch;
  // All members write into the one scratch payload, so each write returns the next position: exp
  // gets 0, kizunaExp 1 and maxHp 9.
  for (MessageObservableMember* member : members_) member->index_ = member->write(scratch);
}

void MessageObservableStruct::publish() { send(members_); }

void MessageObservableStruct::onMessage(const messageData& message) {
  // The subscription covers a whole category, so the code must match as well, and the key keeps
  // the records of different heroes apart.
  if (message.code != code_ || message.data.tag != key_) return;
  receive(message, members_);
}

void MessageObservableStruct::sendChanged(Members& members, bool all) const {
  const message::MessageSystem* system = message::MessageSystem::getInstance();
  for (MessageObservableMember* member : members) {
    bool dropped = false;
    // A member without an index is not sent, yet its changed flag is still cleared below.
    if ((all || member->isChanged()) && member->getIndex() >= 0) {
      appendData update;
      // For example, kizunaExp at 250 goes out as intsA [1], intsB [250], bools [1].
      update.pushInt(member->getIndex());
      member->write(update);
      update.pushBool(true);
      // A drop shows as a rise of this count across the send. Without a message system nothing
      // counts as dropped and the flag is cleared.
      const std::uint64_t before = system ? system->droppedCount() : 0;
      message::sendMessage({mask_, code_, key_}, message::ROUTE_LOCAL, false, update);
      dropped = system && system->droppedCount() != before;
    }
    if (dropped) {
      member->markChanged();
    } else {
      member->clearChanged();
    }
  }
}

bool MessageObservableStruct::receiveUpdate(const messageData& message, Members& members) const {
  const appendData& data = message.data;
  if (data.bools.size() == 0 || data.bools.at(0) == 0) return false;
  const std::int32_t index = data.intsA.at(0);
  if (index < 0 || static_cast<std::uint32_t>(index) >= members.count()) return false;
  // An update holds a single value, so it is read at position 0 whichever member the index names.
  members[static_cast<std::uint32_t>(index)]->read(message, 0);
  return true;
}

// ---- Members ---------------------------------------------------------------------------

MessageObservableMember::MessageObservableMember(MessageObservableStruct* owner, const char* /*label*/)
    : owner_(owner) {
  if (owner_) owner_->members_.push(this);
}

MessageObservableMember::~MessageObservableMember() {
  if (!owner_) return;
  MessageObservableStruct::Members& members = owner_->members_;
  for (std::uint32_t i = 0; i < members.count(); ++i) {
    if (members[i] == this) {
      // Erasing shifts the members behind this one, so the loop must not go on.
      members.eraseAt(i);
      return;
    }
  }
}

void MessageObservableInt::set(std::int32_t value) {
  if (value == value_) return;
  value_ = value;
  markChanged();
}

std::int32_t MessageObservableInt::write(appendData& payload) const {
  payload.intsB.push(value_);
  return static_cast<std::int32_t>(payload.intsB.size()) - 1;
}

void MessageObservableInt::read(const messageData& message, std::int32_t position) {
  const auto& values = message.data.intsB;
  // The value is stored directly and not through set, so a mirror's member is not marked changed
  // by what it receives.
  value_ = position >= 0 ? values.at(static_cast<std::uint32_t>(position)) : 0;  // at() gives 0 past the end
}

// ---- The player-status record ------------------------------------------------------------

PlayerStatusRecord::PlayerStatusRecord(std::int32_t key, const char* label, std::int32_t initialExp,
                                       std::int32_t initialBond)
    : MessageObservableStruct(kMask, kCode, key, label) {
  // This has to wait for the constructor body: the member fields register themselves only after
  // the base constructor has run.
  assignIndices();
  // set marks a member only when the value differs from its default of 0, so a starting value of 0
  // is not posted.
  exp.set(initialExp);
  kizunaExp.set(kizunaExp.get() + initialBond);
}

GameScoreSender::GameScoreSender(std::int32_t key, std::int32_t initialExp, std::int32_t initialBond)
    : GameScoreSender(kModeSender, key, initialExp, initialBond) {}

GameScoreSender::GameScoreSender(std::int32_t mode, std::int32_t key, std::int32_t initialExp,
                                 std::int32_t initialBond)
    : PlayerStatusRecord(key, "PlayerStatusSender", initialExp, initialBond), mode_(mode) {}

void GameScoreSender::send(Members& members) {
  if (mode_ != kModeSender || members.count() == 0) return;
  sendChanged(members, resendAll_);
  // The request can be cleared even when an update was dropped, since sendChanged leaves that
  // member marked for the next publish.
  resendAll_ = false;
}

void GameScoreSender::receive(const messageData& message, Members&) {
  if (mode_ != kModeReceiver) return;
  const auto& flags = message.data.bools;
  if (flags.size() == 0 || flags.at(0) == 0) resendAll_ = true;
}

std::int32_t GameScoreSender::addBondPoints(std::int32_t points) {
  const std::int32_t old = kizunaExp.get();
  // The sum is formed in 64 bits so that it cannot overflow before the clamp: 99,999,990 + 20 is
  // held at 99,999,999, and 99,999,990 is returned. Negative points can lower the counter, but not
  // below 0.
  const std::int64_t sum = static_cast<std::int64_t>(old) + points;
  kizunaExp.set(static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, 0, kCounterCap)));
  return old;
}

GameScoreReciever::GameScoreReciever(std::int32_t key, std::int32_t initialExp, std::int32_t initialBond)
    : PlayerStatusRecord(key, "PlayerStatusReciever:ActionPartTask", initialExp, initialBond) {}

void GameScoreReciever::receive(const messageData& message, Members& members) {
  if (receiveUpdate(message, members)) received_ = true;
}

bool GameScoreReciever::takeReceived() {
  // Several updates between two calls give a single true.
  const bool received = received_;
  received_ = false;
  return received;
}

}  // namespace vask
