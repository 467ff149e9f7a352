/*
 * Runs the start of a stage as commands made of triggers grouped in phases: the constructors queue
 * the triggers, and a trigger's arm sends its message or asks its question when its turn comes.
 * Triggers added in the same phase run together, while one added in a new phase waits for the
 * phase before it. A command may read its start request first, which decides the player set-up
 * triggers that take part and the values that place an NPC. The versus introduction reuses the
 * player triggers in a fixed order and sends its own reply.
 */
#include "game/rules/stage_start_commands.h"

#include "engine/app/message/message_send.h"
#include "engine/core/name_id.h"
#include "game/rules/control_command_triggers.h"
#include "game/rules/event_playback_commands.h"

namespace vask {

namespace {

using message::appendData;

void postEmpty(std::int32_t category, std::int32_t code) {
  message::sendMessage({category, code, 0}, message::ROUTE_LOCAL, false, appendData());
}

}  // namespace

ControlCommandStartStageBgm::ControlCommandStartStageBgm() : MessageControlTrigger(1, 0) {}

void ControlCommandStartStageBgm::arm(MessageQuery& query) { query.post(stage_start::kStageMusic, appendData()); }

ControlCommandSetupPlayer::ControlCommandSetupPlayer() : MessageControlTrigger(1, 0) {}

void ControlCommandSetupPlayer::arm(MessageQuery& query) {
  query.setQuery(stage_start::kPlayerSetUp, stage_start::kPlayerSetUpDone, appendData());
}

ControlCommandEnablePlayerControl::ControlCommandEnablePlayerControl() : MessageControlTrigger(1, 0) {}

void ControlCommandEnablePlayerControl::arm(MessageQuery& query) {
  // These two are sent directly, as the notice needs category 2048 while this trigger's own is 1.
  // Both go out before control is asked for.
  postEmpty(2048, stage_start::kControlNotice);
  postEmpty(1, stage_start::kBattleStart);
  query.setQuery(stage_start::kEnableControl, stage_start::kEnableControlDone, appendData());
}

ControlCommandCounting::ControlCommandCounting() : MessageControlTrigger(2048, 0) {}

void ControlCommandCounting::arm(MessageQuery& query) {
  appendData data;
  data.pushInt(3);
  data.pushInt(1);
  query.setQuery(stage_start::kCountdown, stage_start::kCountdownDone, data);
}

ControlCommandSetupNpc::ControlCommandSetupNpc() : MessageControlTrigger(512, 0) {}

// arm receives no request, so the values it needs are kept here beforehand.
void ControlCommandSetupNpc::onCommandStart(const messageData& request) {
  npcWord0_ = request.data.intsA.at(0);
  npcWord1_ = request.data.intsA.at(1);
  npcWord2_ = request.data.intsA.at(2);
  npcValue_ = request.data.floats.at(0);
}

void ControlCommandSetupNpc::arm(MessageQuery& query) {
  appendData data;
  data.pushInt(npcWord0_);
  data.pushInt(npcWord1_);
  data.pushInt(npcWord2_);
  data.pushBool(false);
  data.pushFloat(npcValue_);
  query.post(stage_start::kPlaceNpc, data);
}

// ---- Player set-up ---------------------------------------------------------------------

MessageControlSetupPlayer::MessageControlSetupPlayer() : ControlCommandBase(1, stage_start::kSetupPlayer, -1, 0) {
  // The returned indexes are kept because isTriggerEnabled is asked by index; the first call opens
  // a phase and the next two join it.
  setupTrigger_ = addTriggerInNewPhase(new ("MessageControlSetupPlayer::ControlCommandSetupPlayer")
                                           ControlCommandSetupPlayer());
  enableTrigger_ = addTriggerInSamePhase(new ("MessageControlSetupPlayer::ControlCommandEnablePlayerControl")
                                             ControlCommandEnablePlayerControl());
  musicTrigger_ = addTriggerInSamePhase(new ("MessageControlSetupPlayer::ControlCommandStartStageBgm")
                                            ControlCommandStartStageBgm());
}

void MessageControlSetupPlayer::onStart(const messageData& request) {
  // An empty list means all three, whereas an explicit 0 turns all of them off. A value of 5 (1 +
  // 4) runs set-up and music without enabling control.
  setupFlags_ = request.data.intsA.size() == 0 ? stage_start::kAllSetupFlags : request.data.intsA.at(0);
}

bool MessageControlSetupPlayer::isTriggerEnabled(std::int32_t index) {
  if (index == setupTrigger_) return (setupFlags_ & kSetup) != 0;
  if (index == enableTrigger_) return (setupFlags_ & kEnableControl) != 0;
  // The unqualified flag names resolve to the class's own enum here, so kStageMusic is the bit 4,
  // not the message code 77.
  if (index == musicTrigger_) return (setupFlags_ & kStageMusic) != 0;
  return false;
}

// ---- Versus introduction ---------------------------------------------------------------

MessageControlVsScene::MessageControlVsScene(const char* eventName)
    : ControlCommandBase(stage_start::kVsSceneCategory, stage_start::kVsScene, stage_start::kVsSceneReply, 0) {
  // A missing name is asked for as such (the name id of null).
  const char* name = eventName && eventName[0] != '\0' ? eventName : nullptr;
  addTriggerInNewPhase(new ("MessageControlSetupPlayer::ControlCommandStartStageBgm") ControlCommandStartStageBgm());
  addTriggerInNewPhase(new ("MessageControlClass")
                           ControlCommandPlayEventScript(static_cast<std::int32_t>(ovn::crc32String(name)), 1, 1));
  // The player is set up before the fade shows the picture, and control comes last, after the
  // countdown.
  addTriggerInNewPhase(new ("MessageControlSetupPlayer::ControlCommandSetupPlayer") ControlCommandSetupPlayer());
  // The colour exceeds the signed range, so the cast stores the same bits as -16777216.
  addTriggerInNewPhase(new ("") LocalFadeTrigger(-1.0f, 0.5f, static_cast<std::int32_t>(0xFF000000u)));
  addTriggerInNewPhase(new ("MessageControlClass") ControlCommandCounting());
  addTriggerInNewPhase(new ("MessageControlSetupPlayer::ControlCommandEnablePlayerControl")
                           ControlCommandEnablePlayerControl());
}

bool MessageControlVsScene::sendReply(std::int32_t categoryMask, std::int32_t replyCode, std::int32_t, bool) {
  postEmpty(categoryMask, replyCode);
  return true;
}

// ---- NPC set-up ------------------------------------------------------------------------

MessageControlSetupNpc::MessageControlSetupNpc() : ControlCommandBase(512, stage_start::kSetupNpc, -1, 0) {
  addTriggerInNewPhase(new ("MessageControlClass") ControlCommandSetupNpc());
}

}  // namespace vask
