/*
 * Applies one-shot switches to services that outlive the command. The script functions at the end
 * only push a command holding their arguments; the change happens later, in that command's
 * start(), which either looks up its service and hands the value over or sends a local message.
 */
#include "game/event/command/event_command_system_switches.h"

#include <cstring>

#include "engine/app/message/message_send.h"
#include "engine/core/error_message.h"
#include "engine/core/name_id.h"
#include "engine/input/controller.h"
#include "game/event/subtask/event_system.h"
#include "game/stage/game_task.h"
#include "game/stage/pause_task.h"
#include "game/ui/vibration_control_task.h"

namespace vask {
namespace {

constexpr std::int32_t kStopMask = 1;
constexpr std::int32_t kFastForwardMask = 32;
// A bit index, not a mask: 0 selects the lowest bit of the hold mask.
constexpr std::int32_t kLiveStreamBit = 0;

}  // namespace

void EventCommandSystem_RequestPause::start() {
  PauseTask* pause = PauseTask::getInstance();
  if (!pause) return;
  // The cast keeps the bit pattern, so a script value of -1 requests all 32 bits.
  const auto bits = static_cast<std::uint32_t>(pauseBits_);
  if (pause_) {
    pause->requestPause(bits);
  } else {
    pause->requestResume(bits);
  }
}

void EventCommandSystem_StopGame::start() {
  message::sendMessageData({kStopMask, kCodeStop, -1}, message::ROUTE_LOCAL, false);
}

void EventCommandSystem_SetEnableFastForward_Imple::start() {
  message::appendData data;
  // enable_ holds 0 or 1, so the byte does too. It has to be pushed before the send, which moves
  // data away.
  data.bools.push(static_cast<std::uint8_t>(enable_ & 0xFF));
  message::sendMessage({kFastForwardMask, kCodeFastForward, -1}, message::ROUTE_LOCAL, false, std::move(data));
}

void EventCommandSystem_SetEnableLiveStream_Imple::start() {
  GameTask* game = GameTask::getInstance();
  if (!game) return;
  if (enable_ != 0) {
    game->setHoldBit(kLiveStreamBit);
  } else {
    game->clearHoldBit(kLiveStreamBit);
  }
}

EventCommandSystem_SetPadVibration::EventCommandSystem_SetPadVibration(const char* name, bool on)
    : EventCommandSystemBase(kKind), on_(on) {
  const char* text = name ? name : "";
  const std::size_t length = std::strlen(text);
  // The terminator needs a place as well: 63 characters fill the 64 bytes exactly, 64 are refused.
  // After a refusal the buffer keeps its zero fill and the command still exists, so nameRefused_
  // has to stop it in start().
  if (length >= kNameSize) {
    nameRefused_ = true;
    if (ovn::ErrorMessage* notices = ovn::ErrorMessage::instance_) notices->add(kLongNameNotice, false, false);
    return;
  }
  std::memcpy(vibrationName_, text, length + 1);
}

void EventCommandSystem_SetPadVibration::start() {
  const ovn::Controller* controller = ovn::Controller::getInstance();
  VibrationControlTask* vibration = VibrationControlTask::getInstance();
  if (!vibration) return;
  // Stopping comes before the name and controller checks because it needs neither; a refused name
  // or an absent controller must not keep the pads vibrating.
  if (!on_) {
    vibration->stopAll();
    return;
  }
  if (nameRefused_ || !controller) return;
  vibration->requestVibration(static_cast<std::int32_t>(controller->getCurrentPad()), ovn::crc32String(vibrationName_),
                              0);
}

void EventCommandSystem_SetVoiceEffect::start() {
  EventSystem* system = EventSystem::getInstance();
  if (!system) return;
  // Tested before the cast below, which would turn -1 into the ordinary id 0xFFFFFFFF and miss the
  // mask of all voices.
  if (voiceId_ == kAllVoices) {
    if (enable_) {
      system->setGlobalVoiceEffectBits(effectBits_);
    } else {
      system->clearGlobalVoiceEffectBits(effectBits_);
    }
    return;
  }
  const auto id = static_cast<std::uint32_t>(voiceId_);
  // The other bits of the id's word are not passed, so one command can set 0x0001 and a later one
  // clear 0x0002 independently.
  if (enable_) {
    system->setIdBits(id, effectBits_);
  } else {
    system->clearIdBits(id, effectBits_);
  }
}

void SystemSwitchCommands::requestPause(std::int32_t bits, bool pause) {
  pushSystemCommand<EventCommandSystem_RequestPause>("EventCommandSystem_RequestPause", bits, pause);
}
void SystemSwitchCommands::stopGame() { pushSystemCommand<EventCommandSystem_StopGame>("EventCommandSystem_StopGame"); }
void SystemSwitchCommands::setEnableFastForward(bool enable) {
  pushSystemCommand<EventCommandSystem_SetEnableFastForward_Imple>("EventCommandSystem_SetEnableFastForward_Imple",
                                                                   enable);
}
void SystemSwitchCommands::setEnableLiveStream(bool enable) {
  pushSystemCommand<EventCommandSystem_SetEnableLiveStream_Imple>("EventCommandSystem_SetEnableLiveStream_Imple",
                                                                  enable);
}
void SystemSwitchCommands::setPadVibration(const char* name, bool on) {
  pushSystemCommand<EventCommandSystem_SetPadVibration>("EventCommandSystem_SetPadVibration", name, on);
}
void SystemSwitchCommands::setVoiceEffect(std::int32_t voiceId, std::int32_t bits, bool enable) {
  pushSystemCommand<EventCommandSystem_SetVoiceEffect>("EventCommandSystem_SetVoiceEffect", voiceId, bits, enable);
}
// This command and the delete below share one template and differ in their kind, 61 here and 62
// there.
void SystemSwitchCommands::directGetItem(std::int32_t itemId) {
  pushSystemCommand<EventCommandSystem_DirectGetItem>("EventCommandSystem_DirectGetItem", itemId);
}
void SystemSwitchCommands::directDeleteItem(std::int32_t itemId) {
  pushSystemCommand<EventCommandSystem_DirectDeleteItem>("EventCommandSystem_DirectDeleteItem", itemId);
}

}  // namespace vask
