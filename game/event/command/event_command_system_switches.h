#pragma once
// The system commands that flip game-wide switches once, at their start,
// and complete in the same frame; nothing is undone when they end.
//
//   "system_RequestPause" (bits, pause): the pause task's request of the
//       bits (true) or of their release (false), unchanged.
//   "system_stopGame" (): message 5 on mask 1 without payload.
//   "system_setEnableFastForward" (enable): 100024 on mask 32 with the flag
//       as its byte (the fast forward's permission).
//   "system_setEnableLiveStream" (enable): bit 0 of the game task's hold
//       mask set or cleared.
//   "system_setPadVibration" (name, on): true starts the vibration row of
//       the name's id on the controller's current pad; false stops every
//       pad, whatever the name. A name of more than 63 characters is
//       refused (a notice; it starts nothing), never cut.
//   "system_setVoiceEffect" (voice id, bits, enable): the low 16 bits set
//       into (enable) or cleared from the event system's word of the voice
//       id, or, for id -1, its mask of all voices.
//   "system_directGetItem", "system_directDeleteItem" (item id) keep the
//       id and have no effect.
// Missing services (pause task, vibration task, controller, game task,
// event system) are passed over.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "game/event/command/event_command_system.h"
#include "game/event/command/event_command_system_flow.h"

namespace vask {

class EventCommandSystem_RequestPause final : public EventCommandSystemBase {
public:
  static constexpr std::int32_t kKind = 13;
  EventCommandSystem_RequestPause(std::int32_t bits, bool pause)
      : EventCommandSystemBase(kKind), pauseBits_(bits), pause_(pause) {}
  void start() override;
  std::int32_t pauseBits_;
  bool pause_;
};

class EventCommandSystem_StopGame final : public EventCommandSystemBase {
public:
  static constexpr std::int32_t kKind = 65;
  static constexpr std::int32_t kCodeStop = 5;
  EventCommandSystem_StopGame() : EventCommandSystemBase(kKind) {}
  void start() override;
};

class EventCommandSystem_SetEnableFastForward_Imple final : public EventCommandSystemBase {
public:
  static constexpr std::int32_t kKind = 72;
  static constexpr std::int32_t kCodeFastForward = 100024;
  explicit EventCommandSystem_SetEnableFastForward_Imple(bool enable)
      : EventCommandSystemBase(kKind), enable_(enable ? 1 : 0) {}
  void start() override;
  std::int32_t enable_;
};

class EventCommandSystem_SetEnableLiveStream_Imple final : public EventCommandSystemBase {
public:
  static constexpr std::int32_t kKind = 73;
  explicit EventCommandSystem_SetEnableLiveStream_Imple(bool enable)
      : EventCommandSystemBase(kKind), enable_(enable ? 1 : 0) {}
  void start() override;
  std::int32_t enable_;
};

class EventCommandSystem_SetPadVibration final : public EventCommandSystemBase {
public:
  static constexpr std::int32_t kKind = 43;
  static constexpr std::size_t kNameSize = 64;
  static constexpr const char* kLongNameNotice = "[EventCommandSystem_SetPadVibration] name over 63 characters";
  // A null name is the empty name; a longer one is refused.
  EventCommandSystem_SetPadVibration(const char* name, bool on);
  void start() override;
  char vibrationName_[kNameSize] = {};
  bool on_;
  bool nameRefused_ = false;
};

class EventCommandSystem_SetVoiceEffect final : public EventCommandSystemBase {
public:
  static constexpr std::int32_t kKind = 70;
  static constexpr std::int32_t kAllVoices = -1;
  EventCommandSystem_SetVoiceEffect(std::int32_t voiceId, std::int32_t bits, bool enable)
      : EventCommandSystemBase(kKind), voiceId_(voiceId), effectBits_(static_cast<std::uint16_t>(bits)),
        enable_(enable) {}
  void start() override;
  std::int32_t voiceId_;
  std::uint16_t effectBits_;
  bool enable_;
};

using EventCommandSystem_DirectGetItem = EventCommandSystemKept<61, std::int32_t>;
using EventCommandSystem_DirectDeleteItem = EventCommandSystemKept<62, std::int32_t>;

struct SystemSwitchCommands {
  static void requestPause(std::int32_t bits, bool pause);
  static void stopGame();
  static void setEnableFastForward(bool enable);
  static void setEnableLiveStream(bool enable);
  static void setPadVibration(const char* name, bool on);
  static void setVoiceEffect(std::int32_t voiceId, std::int32_t bits, bool enable);
  static void directGetItem(std::int32_t itemId);
  static void directDeleteItem(std::int32_t itemId);
};

}  // namespace vask
