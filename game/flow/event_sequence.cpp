#include "game/flow/event_sequence.h"

#include "engine/core/error_message.h"
#include "game/flow/sequence_param.h"

namespace vask {
namespace {

EventSequence* instance = nullptr;
constexpr std::int32_t kChainEndFinishDelay = 3;
constexpr const char* kNotPlayedNotice = "event scene: the event is not played yet, the scene stays";

}  // namespace

EventSequence* EventSequence::createInstance(ovn::TaskBase* parent, const EventSequenceParam& param) {
  if (!instance && parent) instance = new ("EventSequence") EventSequence(parent, param);
  return instance;
}

EventSequence* EventSequence::getInstance() { return instance; }

EventSequence::EventSequence(ovn::TaskBase* parent, const EventSequenceParam& param)
    : StageSequenceBase(parent, "EventSequence", param),
      eventName_(param.setName),
      eventId_(param.branchId()),
      viewOnly_(param.flag),
      finishDelay_(param.isChainEnd ? kChainEndFinishDelay : 0) {
  if (ovn::ErrorMessage* notices = ovn::ErrorMessage::instance_) notices->add(kNotPlayedNotice, true, false);
}

EventSequence::~EventSequence() {
  if (instance == this) instance = nullptr;
}

}  // namespace vask
