#pragma once
// The event playback commands: other parts of the game start an event by
// message and learn when it is over.
//
// - MessageControlPlayEventScript (category 32, reply 100031): started by
//   100029 or 100030 with L0 [five event words], B [skip, fast forward]. Its
//   trigger ControlCommandPlayEventScript asks the event runtime 100027
//   with the five words (answer 100028) and posts 100024 B [fast forward ?
//   0 : 1] and 100022 B [skip ? 0 : 1]. When the event has answered, the
//   command replies {32, 100031} L0 [the first word] itself, routing 1.
// - MessageControlPlayAEvent (category 32, reply 100037 with the result
//   byte): started by 100035, 100036 or a converted 200097 with L0 [a0, a1,
//   a2], L1 [b0]. Its trigger ControlCommandPlayAEvent asks 100032 with
//   L0 [a1, 4, a2, a0], L1 [b0] and waits for the event end 100005.
//
// Values a request does not carry read as 0. No time-outs: an event that
// never answers keeps its command running.
//
// Threads: the task-tree thread only.

#include <cstdint>

#include "game/rules/control_command_base.h"
#include "game/rules/message_control_trigger.h"

namespace vask {

namespace event_playback {
inline constexpr std::int32_t kCategory = 32;
inline constexpr std::int32_t kPlayScript = 100029;       // on the event-stack work
inline constexpr std::int32_t kPlayScriptQuick = 100030;  // on the quick work
inline constexpr std::int32_t kPlayScriptReply = 100031;
inline constexpr std::int32_t kScriptRequest = 100027;
inline constexpr std::int32_t kScriptDone = 100028;
inline constexpr std::int32_t kSkipState = 100022;
inline constexpr std::int32_t kFastForwardState = 100024;
inline constexpr std::int32_t kPlayAEvent = 100035;
inline constexpr std::int32_t kPlayAEventQuick = 100036;
inline constexpr std::int32_t kPlayAEventReply = 100037;
inline constexpr std::int32_t kEventRequest = 100032;
inline constexpr std::int32_t kEventEnd = 100005;
inline constexpr std::int32_t kAEventKind = 4;
}  // namespace event_playback

// Asks for an event script (100027 -> 100028) with five event words, the
// first the event's name id, and tells the skip and fast-forward managers
// whether they may act.
class ControlCommandPlayEventScript : public MessageControlTrigger {
public:
  ControlCommandPlayEventScript();
  // Preset: the event's name id in the first word, the flags given.
  ControlCommandPlayEventScript(std::int32_t eventNameId, std::uint8_t skipFlag, std::uint8_t fastForwardFlag);
  // Words 0 to 4 from L0[0..4], skip from B[0], fast forward from B[1].
  void setData(const appendData& data) override;
  void arm(MessageQuery& query) override;

  const std::int32_t* eventWords() const { return eventWords_; }

private:
  std::int32_t eventWords_[5] = {};
  std::uint8_t skipFlag_ = 0;
  std::uint8_t fastForwardFlag_ = 0;
};

class MessageControlPlayEventScript : public ControlCommandBase {
public:
  MessageControlPlayEventScript();
  // eventId = L0[0]; the request's payload goes to the trigger.
  void onStart(const messageData& request) override;
  // {32, 100031} L0 [eventId], routing 1, tag 0, on every machine.
  bool sendReply(std::int32_t categoryMask, std::int32_t replyCode, std::int32_t tag, bool result) override;

private:
  std::int32_t eventId_ = 0;
  std::int32_t trigger_ = -1;
};

// Asks for an event of kind 4 (100032 -> 100005).
class ControlCommandPlayAEvent : public MessageControlTrigger {
public:
  ControlCommandPlayAEvent();
  // word0 = L0[0], word1 = L1[0], word2..word4 = L0[1..3].
  void setData(const appendData& data) override;
  // L0 [word0, word2, word3, word4], L1 [word1].
  void arm(MessageQuery& query) override;

private:
  std::int32_t words_[5] = {0, -1, 0, 0, 0};
};

class MessageControlPlayAEvent : public ControlCommandBase {
public:
  MessageControlPlayAEvent();
  // The trigger gets L0 [a1, 4, a2, a0, a0], L1 [b0].
  void onStart(const messageData& request) override;

private:
  std::int32_t trigger_ = -1;
};

}  // namespace vask
