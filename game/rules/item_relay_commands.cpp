/*
 * Turns one machine's request into messages for the whole battle, sent by the host. Each command
 * holds one or two triggers; a trigger copies what it needs from the request in onCommandStart and
 * builds its message from those fields in arm, which sees only the query. Item box and drop
 * removal ask the members and wait for their answers, while the pick-up notice and the battle log
 * go through postOnHost and wait for none.
 */
#include "game/rules/item_relay_commands.h"

#include <algorithm>

#include "engine/app/message/message_network.h"
#include "engine/app/message/message_send.h"
#include "engine/core/name_id.h"
#include "game/stage/battle_state.h"

namespace vask {

void item_relay::postOnHost(MessageQuery& query, std::int32_t category, std::int32_t code,
                            const message::appendData& data) {
  query.reset();
  // The code is set before the host test, so the query has it on each machine. The mode that needs
  // no answers is set only after the test, which is what keeps the query idle elsewhere.
  query.setRequestCode(code);
  if (!message::isHostOrOffline()) return;
  query.setMode(MessageQuery::MODE_NONE_NEEDED);
  message::sendMessage({category, code, query.tag()}, message::ROUTE_LOCAL_AND_HOST, false, data);
}

void ControlCommandRequestDestoryItemBox::onCommandStart(const messageData& request) {
  itemBoxWord_ = request.data.intsA.at(0);
}

void ControlCommandRequestDestoryItemBox::arm(MessageQuery& query) {
  appendData data;
  data.pushInt(itemBoxWord_);
  query.queryMembers(item_relay::kDestroyBox, item_relay::kDestroyBoxDone, data);
}

void ControlCommandRequestRemoveDropItem::onCommandStart(const messageData& request) {
  dropPosition_ = request.data.vectors.at(0);
  dropWord0_ = request.data.intsA.at(0);
  dropWord1_ = request.data.intsA.at(1);
  // Both triggers of the drop-item command read the same request, whose L1 is [member, value,
  // value, item value]. This one takes the middle two and sends them on as L1[0] and L1[1].
  dropValue0_ = request.data.intsB.at(1);
  dropValue1_ = request.data.intsB.at(2);
}

void ControlCommandRequestRemoveDropItem::arm(MessageQuery& query) {
  appendData data;
  data.pushVector(dropPosition_);
  data.pushInt(dropWord0_);
  data.pushInt(dropWord1_);
  data.intsB.push(dropValue0_);
  data.intsB.push(dropValue1_);
  query.queryMembers(item_relay::kRemoveDrop, item_relay::kRemoveDropDone, data);
}

void ControlCommandRequestGetItemInfomation::onCommandStart(const messageData& request) {
  memberIndex_ = request.data.intsB.at(0);
  itemValue_ = request.data.intsB.at(3);
}

std::int32_t ControlCommandRequestGetItemInfomation::othersMask(std::int32_t member) {
  const BattleState* scene = BattleState::getInstance();
  if (!scene) return 0;
  const std::int32_t all = scene->getTeamMask(scene->getTeam()) | scene->getTeamMask(scene->getOtherTeam());
  // With team masks 0x0F and 0xF0 and member 2, all is 0xFF and the result 0xFB. Masking with 31
  // keeps the shift within the word, so an index of 33 would clear bit 1.
  return all & ~static_cast<std::int32_t>(1u << (member & 31));
}

void ControlCommandRequestGetItemInfomation::arm(MessageQuery& query) {
  appendData data;
  data.pushInt(2);
  // The mask is worked out when the trigger is armed, not when the request arrives, so it follows
  // the teams as they are at that moment.
  data.pushInt(othersMask(memberIndex_));
  data.pushId(ovn::crc32String("SYS_TEXT_GET_ULTIMATE_CIRCUIT"));
  data.intsB.push(itemValue_);
  data.intsB.push(memberIndex_);
  item_relay::postOnHost(query, 2048, item_relay::kSystemInformation, data);
}

void ControlCommandReportBattleLog::onCommandStart(const messageData& request) {
  logKind_ = request.data.intsB.at(0);
  // Words past the array's eight are dropped: a request with 10 words keeps the first 8. arm sends
  // just logWordCount_ words, so leftovers of a longer earlier line are not sent.
  logWordCount_ = static_cast<std::int32_t>(std::min<std::uint32_t>(request.data.intsA.size(), item_relay::kMaxLogWords));
  for (std::int32_t i = 0; i < logWordCount_; ++i) logWords_[i] = request.data.intsA.at(static_cast<std::uint32_t>(i));
}

void ControlCommandReportBattleLog::arm(MessageQuery& query) {
  appendData data;
  data.intsB.push(logKind_);
  for (std::int32_t i = 0; i < logWordCount_; ++i) data.pushInt(logWords_[i]);
  item_relay::postOnHost(query, 1, item_relay::kBattleLogLine, data);
}

MessageControlDestoryItemBoxCommand::MessageControlDestoryItemBoxCommand(std::int32_t replyTag)
    : ControlCommandBase(kCategory, kRequest, kReply, replyTag) {
  addTriggerInNewPhase(new ("MessageControlClass") ControlCommandRequestDestoryItemBox(replyTag));
}

MessageControlGetDropItemCommand::MessageControlGetDropItemCommand(std::int32_t replyTag)
    : ControlCommandBase(kCategory, kRequest, kReply, replyTag) {
  addTriggerInNewPhase(new ("MessageControlClass") ControlCommandRequestRemoveDropItem(replyTag));
  // The notice sits in a phase of its own after the removal; in a shared phase it would not wait
  // for the removal's answers.
  addTriggerInNewPhase(new ("MessageControlClass") ControlCommandRequestGetItemInfomation(replyTag));
}

MessageControlBattleLog::MessageControlBattleLog()
    : ControlCommandBase(1, item_relay::kBattleLogRequest, item_relay::kBattleLogReply, 0) {
  addTriggerInNewPhase(new ("MessageControlClass") ControlCommandReportBattleLog());
}

}  // namespace vask
