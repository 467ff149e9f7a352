#pragma once
// The ultimate: when a character releases its ultimate the game posts
// {512, 180003} with L0 [actorWord, target word 1, target word 2], L1
// [npWord1, npWord0], B [forcePlay]. The command stages the presentation on
// presentation channel 12 (phases 0-4):
//   0: the actor plays its release (180006) while the release wait runs;
//      online a team notice ("SYS_TEXT_ULTIMATE") and the target alert
//      (220036) show;
//   1: every member is asked who is hit (180030 -> 180031); nothing found
//      and no forcePlay ends the command (reply B [1]); else the hit data
//      goes to the event triggers and 180005 announces that it goes on; the
//      actor's release ends (180007);
//   2: the screen fades to white and every member loads the event file
//      (180008 -> 180009);
//   3: the event plays on every member (100018 -> 100019) and its end is
//      awaited (100017, at most 20 s), then 100023;
//   4: the screen fades back in and the attack is finalised (180010 ->
//      180011).
// Posts and queries are made only on the host or offline (routing 3); the
// event-end wait runs on every machine. The message-control manager makes
// the command in its work "MessageControlUltimateWork": MessageControlUltimate
// offline, MessageControlUltimateBattle (the same, online) online.
//
// Threads: the task-tree thread only.

#include <cstdint>

#include "engine/core/simple_vector.h"
#include "game/rules/control_command_base.h"

namespace vask {

namespace ultimate {
inline constexpr std::int32_t kCategory = 512;
inline constexpr std::int32_t kRequest = 180003;
inline constexpr std::int32_t kReply = 180004;
inline constexpr std::int32_t kGoesOn = 180005;
inline constexpr std::int32_t kChannel = 12;
inline constexpr std::int32_t kPriority = 2;
inline constexpr float kEventEndWait = 20.0f;
// Seconds of the release wait without the game task or the hero database.
inline constexpr float kWaitWithoutDatabase = 3.0f;
// The release wait of the game task's difficulty: the hero database's
// per-difficulty column 0 offline, 2 online (1.0 without the row).
float releaseWait(bool online);
}  // namespace ultimate

class MessageControlUltimate : public ModuleMutexCommand {
public:
  // onlineFlag 1 adds the team notice and the target alert.
  explicit MessageControlUltimate(std::int32_t onlineFlag);

  void onStart(const messageData& request) override;
  std::int32_t onTriggerAnswered(std::int32_t index, MessageQuery& query) override;
  void onInterrupt() override { interrupted_ = 1; }

  std::int32_t targetTriggerIndex() const { return targetTriggerIndex_; }
  const ovn::SimpleVector<std::int32_t>& dataTriggers() const { return dataTriggers_; }
  std::uint8_t npActive() const { return npActive_; }
  std::uint8_t forcePlay() const { return forcePlay_; }
  std::uint8_t interrupted() const { return interrupted_; }

private:
  std::int32_t onlineFlag_;
  std::int32_t targetTriggerIndex_ = -1;
  ovn::SimpleVector<std::int32_t> dataTriggers_;
  std::uint8_t npActive_ = 0;
  std::uint8_t forcePlay_ = 0;
  std::uint8_t interrupted_ = 0;
  std::int32_t teamInfoTriggerIndex_ = -1;
};

// The online form: the same command built with its online flag.
class MessageControlUltimateBattle final : public MessageControlUltimate {
public:
  MessageControlUltimateBattle() : MessageControlUltimate(1) {}
};

}  // namespace vask
