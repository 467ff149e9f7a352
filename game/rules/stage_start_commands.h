#pragma once
// The built-in commands that start a stage, each turning one request into
// an ordered series of messages (the receivers are the battle scene, the
// HUD and the actors):
//
// - MessageControlSetupPlayer (category 1, started by 81, no reply): with
//   L0[0] as set-up flags (7 when L0 is empty), bit 0 asks 82 -> 83 (the
//   player set-up), bit 1 posts {2048, 220060} and {1, 9} and asks 84 -> 85
//   (control enabled), bit 2 posts 77 (stage music); the enabled ones run
//   together in one phase, the others neither run nor hold it.
// - MessageControlVsScene (category 544, started by 100043, reply 100044):
//   the versus introduction of an online battle, one phase each: 77, the
//   introduction event (100027 -> 100028), 82 -> 83, a fade in from opaque
//   black over 0.5 s, the countdown {2048, 220061} L0 [3, 1] -> 220062, then
//   220060, 9 and 84 -> 85; it replies {544, 100044} itself, routing 1.
// - MessageControlSetupNpc (category 512, started by 180113, no reply):
//   posts {512, 180012} L0 [L0[0..2] of the request], B [0], L2 [L2[0]].
//
// Every message goes out with routing 1: in an online battle each machine
// runs its own copy against its own receivers. No time-outs.
//
// Threads: the task-tree thread only.

#include <cstdint>

#include "game/rules/control_command_base.h"
#include "game/rules/message_control_trigger.h"

namespace vask {

namespace stage_start {
inline constexpr std::int32_t kSetupPlayer = 81;
inline constexpr std::int32_t kPlayerSetUp = 82;
inline constexpr std::int32_t kPlayerSetUpDone = 83;
inline constexpr std::int32_t kEnableControl = 84;
inline constexpr std::int32_t kEnableControlDone = 85;
inline constexpr std::int32_t kStageMusic = 77;
inline constexpr std::int32_t kBattleStart = 9;
inline constexpr std::int32_t kControlNotice = 220060;  // category 2048
inline constexpr std::int32_t kCountdown = 220061;      // category 2048
inline constexpr std::int32_t kCountdownDone = 220062;
inline constexpr std::int32_t kVsScene = 100043;
inline constexpr std::int32_t kVsSceneReply = 100044;
inline constexpr std::int32_t kVsSceneCategory = 544;
inline constexpr std::int32_t kSetupNpc = 180113;
inline constexpr std::int32_t kPlaceNpc = 180012;
inline constexpr std::int32_t kAllSetupFlags = 7;
}  // namespace stage_start

// Posts {1, 77}.
class ControlCommandStartStageBgm : public MessageControlTrigger {
public:
  ControlCommandStartStageBgm();
  void arm(MessageQuery& query) override;
};

// Asks {1, 82}, answer 83.
class ControlCommandSetupPlayer : public MessageControlTrigger {
public:
  ControlCommandSetupPlayer();
  void arm(MessageQuery& query) override;
};

// Posts {2048, 220060} and {1, 9}, then asks {1, 84}, answer 85.
class ControlCommandEnablePlayerControl : public MessageControlTrigger {
public:
  ControlCommandEnablePlayerControl();
  void arm(MessageQuery& query) override;
};

// Asks {2048, 220061} L0 [3, 1], answer 220062.
class ControlCommandCounting : public MessageControlTrigger {
public:
  ControlCommandCounting();
  void arm(MessageQuery& query) override;
};

// Posts {512, 180012} with what the command's request gave it.
class ControlCommandSetupNpc : public MessageControlTrigger {
public:
  ControlCommandSetupNpc();
  // npcWord0..2 = L0[0..2], npcValue = L2[0].
  void onCommandStart(const messageData& request) override;
  void arm(MessageQuery& query) override;

private:
  std::int32_t npcWord0_ = 0;
  std::int32_t npcWord1_ = 0;
  std::int32_t npcWord2_ = 0;
  float npcValue_ = 0.0f;
};

class MessageControlSetupPlayer : public ControlCommandBase {
public:
  enum SetupFlag : std::int32_t { kSetup = 1, kEnableControl = 2, kStageMusic = 4 };

  MessageControlSetupPlayer();
  void onStart(const messageData& request) override;
  bool isTriggerEnabled(std::int32_t index) override;

  std::int32_t setupFlags() const { return setupFlags_; }

private:
  std::int32_t setupFlags_ = stage_start::kAllSetupFlags;
  std::int32_t setupTrigger_ = -1;
  std::int32_t enableTrigger_ = -1;
  std::int32_t musicTrigger_ = -1;
};

class MessageControlVsScene : public ControlCommandBase {
public:
  // eventName: the introduction event; null or empty asks for the name id
  // of a missing name.
  explicit MessageControlVsScene(const char* eventName);
  // {544, 100044}, empty, routing 1, tag 0: no result byte.
  bool sendReply(std::int32_t categoryMask, std::int32_t replyCode, std::int32_t tag, bool result) override;
};

class MessageControlSetupNpc : public ControlCommandBase {
public:
  MessageControlSetupNpc();
};

}  // namespace vask
