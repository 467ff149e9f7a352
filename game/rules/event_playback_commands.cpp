/*
 * Carries a play request to the event runtime and waits for its answer. A command's onStart hands
 * the payload to the one trigger it registered; the trigger copies the values in setData, and arm
 * builds the query from those copies, so setData has to come before arm. The script command sends
 * its own reply, while the A event command leaves that to its base class.
 */
#include "game/rules/event_playback_commands.h"

#include "engine/app/message/message_send.h"

namespace vask {

namespace {

using message::appendData;

// {32, code} B [value], routing 1.
void postFlag(std::int32_t code, bool value) {
  appendData data;
  data.pushBool(value);
  message::sendMessage({event_playback::kCategory, code, 0}, message::ROUTE_LOCAL, false, data);
}

}  // namespace

// ---- Event script ----------------------------------------------------------------------

ControlCommandPlayEventScript::ControlCommandPlayEventScript() : MessageControlTrigger(event_playback::kCategory, 0) {}

ControlCommandPlayEventScript::ControlCommandPlayEventScript(std::int32_t eventNameId, std::uint8_t skipFlag,
                                                             std::uint8_t fastForwardFlag)
    : ControlCommandPlayEventScript() {
  // Words 1 to 4 stay 0, so the query still carries five integers.
  eventWords_[0] = eventNameId;
  skipFlag_ = skipFlag;
  fastForwardFlag_ = fastForwardFlag;
}

void ControlCommandPlayEventScript::setData(const appendData& data) {
  for (std::uint32_t i = 0; i < 5; ++i) eventWords_[i] = data.intsA.at(i);
  skipFlag_ = data.bools.at(0);
  fastForwardFlag_ = data.bools.at(1);
}

void ControlCommandPlayEventScript::arm(MessageQuery& query) {
  appendData data;
  for (std::int32_t word : eventWords_) data.pushInt(word);
  query.setQuery(event_playback::kScriptRequest, event_playback::kScriptDone, data);
  // Both flags are inverted because the posted value means allowed: a flag of 1 posts false, 0
  // posts true. They are posted on each arm, which replaces whatever an earlier event had set.
  postFlag(event_playback::kFastForwardState, fastForwardFlag_ == 0);
  postFlag(event_playback::kSkipState, skipFlag_ == 0);
}

MessageControlPlayEventScript::MessageControlPlayEventScript()
    : ControlCommandBase(event_playback::kCategory, event_playback::kPlayScript, event_playback::kPlayScriptReply, 0) {
  trigger_ = addTriggerInNewPhase(new ("MessageControlClass") ControlCommandPlayEventScript());
}

void MessageControlPlayEventScript::onStart(const messageData& request) {
  // Kept because sendReply receives no request from which to read the id.
  eventId_ = request.data.intsA.at(0);
  passTriggerData(trigger_, request.data);
}

// Ignores the tag and the result: the listener learns only which event ended, through the id
// stored by onStart.
bool MessageControlPlayEventScript::sendReply(std::int32_t categoryMask, std::int32_t replyCode, std::int32_t,
                                              bool) {
  appendData data;
  data.pushInt(eventId_);
  message::sendMessage({categoryMask, replyCode, 0}, message::ROUTE_LOCAL, false, data);
  return true;
}

// ---- A event ---------------------------------------------------------------------------

ControlCommandPlayAEvent::ControlCommandPlayAEvent() : MessageControlTrigger(event_playback::kCategory, 0) {}

void ControlCommandPlayAEvent::setData(const appendData& data) {
  words_[0] = data.intsA.at(0);
  words_[1] = data.intsB.at(0);
  words_[2] = data.intsA.at(1);
  words_[3] = data.intsA.at(2);
  words_[4] = data.intsA.at(3);
}

void ControlCommandPlayAEvent::arm(MessageQuery& query) {
  appendData data;
  data.pushInt(words_[0]);
  data.intsB.push(words_[1]);
  data.pushInt(words_[2]);
  data.pushInt(words_[3]);
  data.pushInt(words_[4]);
  query.setQuery(event_playback::kEventRequest, event_playback::kEventEnd, data);
}

MessageControlPlayAEvent::MessageControlPlayAEvent()
    : ControlCommandBase(event_playback::kCategory, event_playback::kPlayAEvent, event_playback::kPlayAEventReply, 0) {
  trigger_ = addTriggerInNewPhase(new ("MessageControlClass") ControlCommandPlayAEvent());
}

void MessageControlPlayAEvent::onStart(const messageData& request) {
  const appendData& in = request.data;
  // Reorders the request for the trigger. L0 [500, 7, 9] with L1 [21] becomes L0 [7, 4, 9, 500,
  // 500]; the trigger stores {7, 21, 4, 9, 500} and asks with L0 [7, 4, 9, 500], L1 [21].
  appendData data;
  data.pushInt(in.intsA.at(1));
  data.pushInt(event_playback::kAEventKind);
  data.pushInt(in.intsA.at(2));
  data.pushInt(in.intsA.at(0));
  data.pushInt(in.intsA.at(0));
  data.intsB.push(in.intsB.at(0));
  passTriggerData(trigger_, data);
}

}  // namespace vask
