/*
 * Decides which event scenes a battle queues and hides the change to them behind a fade. In the
 * multi work a request first passes convertRequest, which lets play requests through and turns a
 * character report into one when eventNameFor finds an event for it. Acceptance then starts the
 * cover and holds dispatch until onUpdate has counted the cover time, and giving up the channel
 * fades back in. createEventStackWorks fills the works with commands according to online state and
 * stage.
 */
#include "game/rules/event_stack_works.h"

#include <cstdio>

#include "engine/app/color_fade_task.h"
#include "engine/core/name_id.h"
#include "game/chara/kind/hero_chara_id.h"
#include "game/database/game_rule_db.h"
#include "game/database/hero_data.h"
#include "game/database/result_db.h"
#include "game/rules/event_playback_commands.h"
#include "game/rules/game_clear_event.h"
#include "game/rules/stage_start_commands.h"

namespace vask {

namespace {

using message::appendData;
using message::messageData;

constexpr std::int32_t kMeetKind = 13;
constexpr std::int32_t kOtherSide = 2;
// The hero record field that names a hero's meeting event.
constexpr std::int32_t kMeetingEventField = 2;

// Fade channel 1: cover (to opaque black) or uncover (from its colour).
void fadeScreen(bool uncover) {
  // Without a fade task the screen simply stays as it is; the hold timer of the multi work runs
  // all the same.
  ovn::ColorFadeTask* fade = ovn::ColorFadeTask::getInstance();
  if (!fade) return;
  const float black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float color[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  // Uncovering starts from the colour the channel shows now, so it also fits a cover that has not
  // reached full black.
  if (uncover) {
    const float* current = fade->channelColor(1);
    for (int i = 0; i < 4; ++i) color[i] = current[i];
  }
  fade->startFade(1, uncover, uncover ? color : black, event_stack::kCoverSeconds, false);
}

}  // namespace

// ---- Code table ------------------------------------------------------------------------

MessageControlCodeTableWork::MessageControlCodeTableWork(ovn::TaskBase* parent, std::int32_t categoryMask,
                                                         std::int32_t channel)
    : MessageControlRequestWork(parent, "", categoryMask, -1, 0, channel, 0, 0) {}

std::int32_t MessageControlCodeTableWork::addCommandForCode(ControlCommandBase* command, std::int32_t code) {
  const std::int32_t index = addCommand(command);
  // A command that was not added gets neither a listen code nor a table entry, so the table holds
  // valid indices only.
  if (index < 0) return index;
  addListenCode(code);
  codes_.push({code, index});
  return index;
}

std::int32_t MessageControlCodeTableWork::commandIndexFor(std::int32_t code) {
  // The first match wins: a code added twice keeps leading to the earlier command.
  for (const CodeEntry& entry : codes_) {
    if (entry.code == code) return entry.commandIndex;
  }
  return 0;
}

// ---- The multi event-stack work --------------------------------------------------------

MessageControlMultiEventControlStackWork::MessageControlMultiEventControlStackWork(ovn::TaskBase* parent,
                                                                                   const CharaMap* charaMap)
    : MessageControlCodeTableWork(parent, -1, event_stack::kChannel) {
  // With no map the list stays empty, and eventNameFor then looks up each hero with key 0.
  if (charaMap) charaMap_ = *charaMap;
}

void MessageControlMultiEventControlStackWork::onAnyMessage(const messageData& message) {
  if (message.code != event_stack::kPermission) return;
  const std::int32_t actor = message.data.intsA.at(0);
  const bool allowed = message.data.bools.at(0) != 0;
  bool found = false;
  for (Permission& entry : permissions_) {
    // A later message for the same actor overwrites its entry, so permission can be withdrawn and
    // given back during the stage.
    if (entry.actor == actor) {
      entry.allowed = allowed;
      found = true;
    }
  }
  if (!found) permissions_.push({actor, allowed});
}

bool MessageControlMultiEventControlStackWork::isEventAllowed(std::int32_t actor) const {
  for (const Permission& entry : permissions_) {
    if (entry.actor == actor) return entry.allowed;
  }
  return true;
}

bool MessageControlMultiEventControlStackWork::isPlayed(std::int32_t chara) const {
  for (const Played& entry : played_) {
    if (entry.chara == chara) return entry.played;
  }
  return false;
}

void MessageControlMultiEventControlStackWork::onUpdate(float dt) {
  // A negative timer means no cover is being waited for. From 0, steps of 0.125 s give 0.125, 0.25
  // and 0.375, so the third update passes 0.3 and lets the held command go.
  if (holdTimer_ < 0.0f) return;
  holdTimer_ += dt;
  if (holdTimer_ >= event_stack::kCoverSeconds) {
    holdTimer_ = -1.0f;
    setDispatchHeld(false);
  }
}

// Sends every request through convertRequest, which passes on unchanged whatever is not a
// character report.
bool MessageControlMultiEventControlStackWork::needsConversion(const messageData&) { return true; }

// Has a side effect: a meeting that passes the checks is marked as played, so asking twice about
// the same report gives true at most once. Kind 13 never falls through to the defeat events below.
bool MessageControlMultiEventControlStackWork::eventNameFor(const messageData& report, std::int32_t& nameId) {
  const appendData& data = report.data;
  const std::int32_t kind = data.intsA.at(0);
  const std::int32_t actor = data.intsA.at(3);
  const std::int32_t chara = data.intsB.at(1);
  if (kind == kMeetKind) {
    if (data.bools.at(3) != 0) return false;
    if (!isHeroCharaId(chara) || isShadowHeroId(chara) || data.intsB.at(2) != kOtherSide) return false;
    // Checked before the mark is set, so a meeting refused for a barred actor can still play once
    // permission returns.
    if (isPlayed(chara) || !isEventAllowed(actor)) return false;
    bool marked = false;
    for (Played& entry : played_) {
      if (entry.chara == chara) {
        entry.played = true;
        marked = true;
      }
    }
    // The mark comes before the name lookup. A hero without a meeting event is therefore marked
    // too, and later reports about it end at isPlayed.
    if (!marked) played_.push({chara, true});
    // The key stays 0 for a character missing from the map; otherwise the first entry for it
    // counts.
    std::uint32_t key = 0;
    for (const CharaMapEntry& entry : charaMap_) {
      if (entry.charaId == chara) {
        key = static_cast<std::uint32_t>(entry.costume);
        break;
      }
    }
    const char* name = heroEntryName(chara, key, kMeetingEventField);
    if (!name || name[0] == '\0') return false;
    nameId = static_cast<std::int32_t>(ovn::crc32String(name));
    return true;
  }
  if ((kind == 9 || kind == 10 || kind == 11) && isMasterCharaId(chara)) {
    char name[32];
    // The id is padded to three digits, so 7 gives "de_ch007.event". Even the longest 32-bit id
    // fits in the 32 bytes.
    std::snprintf(name, sizeof name, "de_ch%03d.event", chara);
    nameId = static_cast<std::int32_t>(ovn::crc32String(name));
    return true;
  }
  return false;
}

bool MessageControlMultiEventControlStackWork::convertRequest(const messageData& message, RequestInfo& out) {
  if (message.code != event_stack::kCharaReport) {
    out.message = message;
    return true;
  }
  std::int32_t nameId = 0;
  // On refusal out is left untouched.
  if (!eventNameFor(message, nameId)) return false;
  messageData request;
  request.category = event_playback::kCategory;
  request.code = event_playback::kPlayAEvent;
  // A report with L0 [13, 9, x, 7] and L1 [21, ...] at index 1 becomes L0 [name id, 7, 9], L1
  // [21]. MessageControlPlayAEvent::onStart relies on this order of name, actor and target.
  request.data.pushInt(nameId);
  request.data.pushInt(message.data.intsA.at(3));
  request.data.pushInt(message.data.intsA.at(1));
  request.data.intsB.push(message.data.intsB.at(1));
  out.message = request;
  return true;
}

void MessageControlMultiEventControlStackWork::onRequestAccepted(std::int32_t code) {
  // The set-up commands run without a cover, so they must not hold dispatch either.
  if (code == stage_start::kSetupNpc || code == stage_start::kSetupPlayer) return;
  fadeScreen(false);
  // Holding dispatch keeps the scene from starting while the screen is still fading. The timer has
  // to be set to 0 along with it, since onUpdate lifts the hold only while the timer is not
  // negative.
  setDispatchHeld(true);
  holdTimer_ = 0.0f;
}

void MessageControlMultiEventControlStackWork::onChannelReleased() { fadeScreen(true); }

// ---- Quick and multi-stack works -------------------------------------------------------

MessageControlQuickEventControlStackWork::MessageControlQuickEventControlStackWork(ovn::TaskBase* parent)
    : MessageControlCodeTableWork(parent, event_playback::kCategory, event_stack::kChannel) {}

// The quick work shares its channel with the multi work, so the screen may still be black from
// that work's cover when this one releases the channel.
void MessageControlQuickEventControlStackWork::onChannelReleased() { fadeScreen(true); }

MessageControlMultiStackWork::MessageControlMultiStackWork(ovn::TaskBase* parent)
    : MessageControlCodeTableWork(parent, game_clear::kCategory, event_stack::kMultiStackChannel) {}

// ---- The manager's works ---------------------------------------------------------------

void createEventStackWorks(ovn::TaskBase* manager, std::uint32_t setNameId, bool online, std::int32_t team,
                           const CharaMap* charaMap) {
  auto* multi = new ("MessageControlMultiEventControlStackWork")
      MessageControlMultiEventControlStackWork(manager, charaMap);
  multi->addCommandForCode(new ("MessageControlClass") MessageControlPlayEventScript(), event_playback::kPlayScript);
  multi->addCommandForCode(new ("MessageControlClass") MessageControlPlayAEvent(), event_playback::kPlayAEvent);
  // The work owns its commands, so the report code gets an instance of its own instead of sharing
  // the one above.
  multi->addCommandForCode(new ("MessageControlClass") MessageControlPlayAEvent(), event_stack::kCharaReport);
  multi->addCommandForCode(new ("MessageControlSetupPlayer") MessageControlSetupPlayer(), stage_start::kSetupPlayer);
  multi->addCommandForCode(new ("MessageControlSetupNpc") MessageControlSetupNpc(), stage_start::kSetupNpc);
  const GameRuleDB* rules = GameRuleDB::getInstance();
  // Without the rule database the versus scene has no text source, so its code is not registered
  // at all.
  if (online && rules) {
    multi->addCommandForCode(new ("MessageControlVsScene")
                                 MessageControlVsScene(rules->findStageTextA(setNameId, team)),
                             stage_start::kVsScene);
  }

  auto* quick = new ("MessageControlQuickEventControlStackWork") MessageControlQuickEventControlStackWork(manager);
  quick->addCommandForCode(new ("MessageControlClass") MessageControlPlayEventScript(),
                           event_playback::kPlayScriptQuick);
  quick->addCommandForCode(new ("MessageControlClass") MessageControlPlayAEvent(), event_playback::kPlayAEventQuick);

  if (online) {
    // A missing database only leaves the victory text null; the online game clear is registered
    // either way.
    const char* victory = rules ? rules->findStageTextB(setNameId, team) : nullptr;
    multi->addCommandForCode(new ("MessageControlGameClearEvent")
                                 MessageControlGameClearEvent(true, victory, false, false),
                             game_clear::kRequest);
    return;
  }
  // setNameId is the CRC-32 of the stage name, hence the comparison with hashed constants. These
  // two stages put the game clear on a separate channel, so it does not queue with the event
  // scenes.
  if (setNameId == ovn::crc32Constant("st025") || setNameId == ovn::crc32Constant("st026")) {
    auto* stack = new ("MessageControlMultiStackWork") MessageControlMultiStackWork(manager);
    stack->addCommandForCode(new ("MessageControlGameClearEvent") MessageControlGameClearEvent(true, nullptr, false, true),
                             game_clear::kRequest);
    return;
  }
  const ResultDB* results = ResultDB::getInstance();
  // A missing result database counts as an unknown stage: full is false and the command is built
  // with true as its third argument, the short variant.
  const bool full = results && results->hasStage(setNameId);
  multi->addCommandForCode(new ("MessageControlGameClearEvent")
                               MessageControlGameClearEvent(false, nullptr, !full, false),
                           game_clear::kRequest);
}

}  // namespace vask
