/*
 * Builds and runs the phases that close a won stage: an optional victory event, the result steps,
 * a fade and the request to end the game. The constructor's flags pick which triggers exist, and
 * their phase numbers set the order. The request's payload takes two paths: the result steps read
 * it in onCommandStart, while the non-versus victory trigger gets it from onStart through setData.
 * Both come before arm, which builds each message from the stored fields.
 */
#include "game/rules/game_clear_event.h"

#include "engine/app/message/message_send.h"
#include "engine/core/name_id.h"
#include "game/actor/actor_base.h"
#include "game/rules/control_command_triggers.h"
#include "game/rules/event_playback_commands.h"
#include "game/sound/bgm.h"
#include "game/stage/game_task.h"

namespace vask {

namespace {

using message::appendData;

// Fast forward is off while the victory plays.
void postFastForwardOff() {
  appendData data;
  data.pushBool(false);
  message::sendMessage({game_clear::kCategory, event_playback::kFastForwardState, 0}, message::ROUTE_LOCAL, false,
                       data);
}

// The player actor's word: its character id; 0 without a player actor.
std::int32_t playerActorWord() {
  const GameTask* game = GameTask::getInstance();
  // A null player gives a null cast, as does a player that is no ActorBase, so both end in 0 just
  // like a missing GameTask.
  const auto* actor = game ? dynamic_cast<const ActorBase*>(game->getPlayer()) : nullptr;
  return actor ? actor->getCharaId() : 0;
}

}  // namespace

ControlCommandDisableEventSkip::ControlCommandDisableEventSkip() : MessageControlTrigger(game_clear::kCategory, 0) {}

void ControlCommandDisableEventSkip::arm(MessageQuery& query) {
  appendData data;
  data.pushBool(false);
  query.post(game_clear::kDisableSkip, data);
}

ControlCommandPlayVictoryEventScript::ControlCommandPlayVictoryEventScript()
    : MessageControlTrigger(game_clear::kCategory, 0) {}

void ControlCommandPlayVictoryEventScript::setData(const appendData& data) {
  eventArg_ = data.intsA.at(0);
  resultValue_ = data.intsB.at(0);
}

void ControlCommandPlayVictoryEventScript::arm(MessageQuery& query) {
  appendData data;
  // The order is fixed: with event argument 7, result 2 and character id 12 the message carries L0
  // [7, 1, 12] and L1 [2].
  data.pushInt(eventArg_);
  data.pushInt(1);
  data.pushInt(playerActorWord());
  data.intsB.push(resultValue_);
  query.setQuery(game_clear::kVictoryEvent, game_clear::kVictoryDone, data);
  postFastForwardOff();
}

ControlCommandPlayVsVictoryEventScript::ControlCommandPlayVsVictoryEventScript(const char* eventName)
    : MessageControlTrigger(game_clear::kCategory, 0), eventName_(eventName) {}

void ControlCommandPlayVsVictoryEventScript::arm(MessageQuery& query) {
  // Without a name no query is set here, so waitsForAnswer makes the same test. Change the two
  // together, or the phase would wait for an answer that was never asked for.
  if (!eventName_.empty()) {
    appendData data;
    data.pushInt(static_cast<std::int32_t>(ovn::crc32String(eventName_.c_str())));
    query.setQuery(event_playback::kScriptRequest, game_clear::kVsVictoryDone, data);
  }
  postFastForwardOff();
}

bool ControlCommandPlayVsVictoryEventScript::waitsForAnswer() const { return !eventName_.empty(); }

ControlCommandPlayResult::ControlCommandPlayResult(std::int32_t resultStep)
    : MessageControlTrigger(1, 0), resultStep_(resultStep) {}

// Each step instance reads the result itself, so the result steps also work in the variant that
// has no victory trigger.
void ControlCommandPlayResult::onCommandStart(const messageData& request) { resultValue_ = request.data.intsB.at(0); }

void ControlCommandPlayResult::arm(MessageQuery& query) {
  appendData data;
  data.intsB.push(resultValue_);
  if (resultStep_ == 0) {
    query.post(game_clear::kResultStep0, data);
  } else {
    query.setQuery(game_clear::kResultStep1, game_clear::kResultDone, data);
  }
}

ControlCommandRequestGameEnd::ControlCommandRequestGameEnd() : MessageControlTrigger(1, 0) {}

void ControlCommandRequestGameEnd::arm(MessageQuery& query) {
  query.setQuery(game_clear::kGameEnd, game_clear::kGameEndDone, appendData());
}

MessageControlGameClearEvent::MessageControlGameClearEvent(bool vsFlag, const char* eventName, bool skipAll,
                                                           bool skipVictory)
    : ControlCommandBase(game_clear::kCategory, game_clear::kRequest, game_clear::kReply, 0) {
  // skipVictory drops only this block, skipAll the result steps below as well. Either one leaves
  // victoryTriggerIndex_ at 0 and the music name empty.
  if (!skipAll && !skipVictory) {
    addTrigger(new ("MessageControlClass") ControlCommandDisableEventSkip(), 1);
    if (vsFlag) {
      victoryTriggerIndex_ = addTrigger(new ("MessageControlClass") ControlCommandPlayVsVictoryEventScript(eventName), 1);
      resultBgmName_.assignCStr(game_clear::kResultBgm);
    } else {
      victoryTriggerIndex_ = addTrigger(new ("MessageControlClass") ControlCommandPlayVictoryEventScript(), 1);
    }
  }
  if (!skipAll) {
    addTrigger(new ("MessageControlClass") ControlCommandPlayResult(0), 1);
    addTrigger(new ("MessageControlClass") ControlCommandPlayResult(1), 2);
  }
  addTrigger(new ("ControlCommandTransition") LocalFadeTrigger(0.5f, -1.0f, static_cast<std::int32_t>(0xFF000000u)), 4);
  addTrigger(new ("MessageControlClass") ControlCommandRequestGameEnd(), 8);
}

void MessageControlGameClearEvent::onStart(const messageData& request) {
  // Variants without a victory trigger reach one whose setData does nothing.
  passTriggerData(victoryTriggerIndex_, request.data);
}

// The index test alone is not enough: without a victory trigger victoryTriggerIndex_ stays 0,
// which is also the first trigger's index. The empty name then keeps the music off, as it does for
// the non-versus victory.
void MessageControlGameClearEvent::onTriggerStart(std::int32_t index) {
  if (index == victoryTriggerIndex_ && !resultBgmName_.empty()) {
    playBgm(resultBgmName_.c_str(), 1, 4, 1, 1.0f, 1.0f, 1.0f, 0);
  }
}

}  // namespace vask
