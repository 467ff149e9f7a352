#pragma once
// The online battles' relays: what one machine detects and every machine
// must see. The stage-rule manager adds one item-box and one drop-item
// command per announced item (reply tag = the item id) to its item-box work
// ("MessageControlDestoryItemBox", category 4, request 40017) and its
// drop-item work ("MessageControlGetDropItem", category 4, request 40038),
// and keeps one battle-log command in a queued work (category 1, 91).
//
// - MessageControlDestoryItemBoxCommand (reply 40018): asks every member to
//   destroy item box L0[0] ({4, 40019} -> 40020, routing 3).
// - MessageControlGetDropItemCommand (reply 40039): asks every member to
//   remove the dropped item ({4, 40040} V [position] L0 [two words] L1 [two
//   values] -> 40041), then tells every other member who took it ({2048,
//   220002} L0 [2, member mask, text id of "SYS_TEXT_GET_ULTIMATE_CIRCUIT"],
//   L1 [item value, member]); the getter's own bit is never in the mask.
// - MessageControlBattleLog (reply 92): re-posts {1, 72} L1 [kind], L0 [at
//   most 8 words] to every member, so every battle log shows the line.
//
// Only the host asks and posts: elsewhere the codes are set, nothing is
// sent and the query never completes. Triggers carry the command's tag.
//
// Threads: the task-tree thread only.

#include <cstdint>

#include "engine/core/vector_math.h"
#include "game/rules/control_command_base.h"
#include "game/rules/message_control_trigger.h"

namespace vask {

namespace item_relay {
inline constexpr std::int32_t kDestroyBox = 40019;
inline constexpr std::int32_t kDestroyBoxDone = 40020;
inline constexpr std::int32_t kRemoveDrop = 40040;
inline constexpr std::int32_t kRemoveDropDone = 40041;
inline constexpr std::int32_t kSystemInformation = 220002;
inline constexpr std::int32_t kBattleLogRequest = 91;
inline constexpr std::int32_t kBattleLogReply = 92;
inline constexpr std::int32_t kBattleLogLine = 72;
inline constexpr std::int32_t kMaxLogWords = 8;

// A post to every member (routing 3) that completes the query at once, made
// only on the host or offline; elsewhere the query gets its request code and
// stays idle.
void postOnHost(MessageQuery& query, std::int32_t category, std::int32_t code, const message::appendData& data);
}  // namespace item_relay

class ControlCommandRequestDestoryItemBox : public MessageControlTrigger {
public:
  explicit ControlCommandRequestDestoryItemBox(std::int32_t tag) : MessageControlTrigger(4, tag) {}
  void onCommandStart(const messageData& request) override;
  void arm(MessageQuery& query) override;
  std::int32_t itemBoxWord() const { return itemBoxWord_; }

private:
  std::int32_t itemBoxWord_ = 0;
};

class ControlCommandRequestRemoveDropItem : public MessageControlTrigger {
public:
  explicit ControlCommandRequestRemoveDropItem(std::int32_t tag) : MessageControlTrigger(4, tag) {}
  void onCommandStart(const messageData& request) override;
  void arm(MessageQuery& query) override;

private:
  ovn::math::Vector4 dropPosition_{};
  std::int32_t dropWord0_ = 0;
  std::int32_t dropWord1_ = 0;
  std::int32_t dropValue0_ = 0;
  std::int32_t dropValue1_ = 0;
};

class ControlCommandRequestGetItemInfomation : public MessageControlTrigger {
public:
  explicit ControlCommandRequestGetItemInfomation(std::int32_t tag) : MessageControlTrigger(2048, tag) {}
  void onCommandStart(const messageData& request) override;
  void arm(MessageQuery& query) override;
  // Every battle member but member: both teams' member masks without its bit
  // (0 without a battle scene).
  static std::int32_t othersMask(std::int32_t member);

private:
  std::int32_t memberIndex_ = 0;
  std::int32_t itemValue_ = 0;
};

class ControlCommandReportBattleLog : public MessageControlTrigger {
public:
  ControlCommandReportBattleLog() : MessageControlTrigger(1, 0) {}
  void onCommandStart(const messageData& request) override;
  void arm(MessageQuery& query) override;
  bool waitsForAnswer() const override { return false; }

  std::int32_t logKind() const { return logKind_; }
  std::int32_t logWordCount() const { return logWordCount_; }

private:
  std::int32_t logKind_ = -1;
  std::int32_t logWords_[item_relay::kMaxLogWords] = {};
  std::int32_t logWordCount_ = 0;
};

class MessageControlDestoryItemBoxCommand : public ControlCommandBase {
public:
  static constexpr std::int32_t kCategory = 4;
  static constexpr std::int32_t kRequest = 40017;
  static constexpr std::int32_t kReply = 40018;

  explicit MessageControlDestoryItemBoxCommand(std::int32_t replyTag);
};

class MessageControlGetDropItemCommand : public ControlCommandBase {
public:
  static constexpr std::int32_t kCategory = 4;
  static constexpr std::int32_t kRequest = 40038;
  static constexpr std::int32_t kReply = 40039;

  explicit MessageControlGetDropItemCommand(std::int32_t replyTag);
};

class MessageControlBattleLog : public ControlCommandBase {
public:
  MessageControlBattleLog();
};

}  // namespace vask
