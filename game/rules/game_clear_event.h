#pragma once
// MessageControlGameClearEvent: the command that ends a won stage (category
// 32, started by {32, 100041}, reply 100042 with the result byte). The
// stage-rule manager builds one of four variants:
//
// | variant     | phase 1                                         | phase 2      | phase 4 | phase 8 |
// | full        | skip off (100026), victory (100032 -> 100033), 50 | 51 -> 52   | fade    | 10 -> 11 |
// | online      | skip off, versus victory (100027 -> 100045), 50 | 51 -> 52     | fade    | 10 -> 11 |
// | result-only | 50                                              | 51 -> 52     | fade    | 10 -> 11 |
// | short       |                                                 |              | fade    | 10 -> 11 |
//
// The victory triggers then post {32, 100024} B [0]; 50 and 51 carry L1
// [the request's L1[0]]; the fade covers this screen with opaque black over
// 0.5 s. The online variant starts the music "BGM_RESULT" when its versus
// victory trigger starts. No time-outs: an event, result step or end
// request that never answers leaves the command in its phase.
//
// Threads: the task-tree thread only.

#include <cstdint>

#include "engine/core/simple_string.h"
#include "game/rules/control_command_base.h"
#include "game/rules/message_control_trigger.h"

namespace vask {

namespace game_clear {
inline constexpr std::int32_t kCategory = 32;
inline constexpr std::int32_t kRequest = 100041;
inline constexpr std::int32_t kReply = 100042;
inline constexpr std::int32_t kDisableSkip = 100026;
inline constexpr std::int32_t kVictoryEvent = 100032;
inline constexpr std::int32_t kVictoryDone = 100033;
inline constexpr std::int32_t kVsVictoryDone = 100045;
inline constexpr std::int32_t kResultStep0 = 50;
inline constexpr std::int32_t kResultStep1 = 51;
inline constexpr std::int32_t kResultDone = 52;
inline constexpr std::int32_t kGameEnd = 10;
inline constexpr std::int32_t kGameEndDone = 11;
inline constexpr const char* kResultBgm = "BGM_RESULT";
}  // namespace game_clear

// Posts {32, 100026} B [0].
class ControlCommandDisableEventSkip : public MessageControlTrigger {
public:
  ControlCommandDisableEventSkip();
  void arm(MessageQuery& query) override;
};

// Asks {32, 100032} L0 [eventArg, 1, the player actor's word], L1
// [resultValue] (answer 100033), then posts {32, 100024} B [0]. The word is
// the player actor's character id, 0 without a player actor.
class ControlCommandPlayVictoryEventScript : public MessageControlTrigger {
public:
  ControlCommandPlayVictoryEventScript();
  // eventArg = L0[0], resultValue = L1[0].
  void setData(const appendData& data) override;
  void arm(MessageQuery& query) override;

private:
  std::int32_t eventArg_ = 0;
  std::int32_t resultValue_ = -1;
};

// With a name: asks {32, 100027} L0 [its name id] (answer 100045); then in
// every case posts {32, 100024} B [0]. Without a name it only posts and
// does not hold its phase.
class ControlCommandPlayVsVictoryEventScript : public MessageControlTrigger {
public:
  explicit ControlCommandPlayVsVictoryEventScript(const char* eventName);
  void arm(MessageQuery& query) override;
  bool waitsForAnswer() const override;

private:
  ovn::SimpleString eventName_;
};

// Step 0 posts {1, 50} L1 [resultValue]; step 1 asks {1, 51} L1
// [resultValue], answer 52. resultValue is the request's L1[0].
class ControlCommandPlayResult : public MessageControlTrigger {
public:
  explicit ControlCommandPlayResult(std::int32_t resultStep);
  void onCommandStart(const messageData& request) override;
  void arm(MessageQuery& query) override;

private:
  std::int32_t resultStep_;
  std::int32_t resultValue_ = -1;
};

// Asks {1, 10}, answer 11.
class ControlCommandRequestGameEnd : public MessageControlTrigger {
public:
  ControlCommandRequestGameEnd();
  void arm(MessageQuery& query) override;
};

class MessageControlGameClearEvent : public ControlCommandBase {
public:
  // The four variants: full (all off), short (skipAll), result-only
  // (vsFlag, skipVictory) and online (vsFlag with the versus victory event).
  MessageControlGameClearEvent(bool vsFlag, const char* eventName, bool skipAll, bool skipVictory);

  // The request's payload goes to the victory trigger.
  void onStart(const messageData& request) override;
  // The result music as the versus victory trigger starts.
  void onTriggerStart(std::int32_t index) override;

  std::int32_t victoryTriggerIndex() const { return victoryTriggerIndex_; }
  const ovn::SimpleString& resultBgmName() const { return resultBgmName_; }

private:
  std::int32_t victoryTriggerIndex_ = 0;
  ovn::SimpleString resultBgmName_;
};

}  // namespace vask
