/*
 * Builds the steps behind the script functions for talk, mission summary, war situation, stage
 * texts, goals and emphasis, and defines those functions as script globals. Most calls pass
 * through addScriptStep, or through addScriptSteps with a lambda that attaches new triggers to the
 * command it is given. Some first ask the host for a role, roster entry or resolved text, so the
 * step carries what was true when the script called. The reserved summary is state shared between
 * calls: one function stores it on the host and a later war-situation call picks it up, so the
 * reservation must come first.
 */
#include "game/rules/mission_hud_functions.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/app/message/message_network.h"
#include "engine/app/message/message_send.h"
#include "engine/app/script/script_binding.h"
#include "engine/core/name_id.h"
#include "game/rules/control_command_triggers.h"
#include "game/rules/control_command_types.h"
#include "game/rules/message_control_script_manager.h"
#include "game/rules/message_control_script_work.h"
#include "game/rules/mission_chara_functions.h"
#include "game/rules/mission_script_functions.h"
#include "game/rules/situation_information.h"
#include "game/rules/stage_text_ctrl.h"

namespace vask {

namespace {

// The number as an int: toward zero, saturated, NaN 0.
std::int32_t truncateSaturated(float number) {
  // NaN must go first: it fails both comparisons below, and casting it to an integer is undefined.
  if (std::isnan(number)) return 0;
  // 2147483648.0f is 2^31, which a float holds exactly, while the largest int (2147483647) would
  // round up to it. With >= every float that is too large is caught; the next one down,
  // 2147483520, still fits the cast.
  if (number >= 2147483648.0f) return std::numeric_limits<std::int32_t>::max();
  // -2^31 itself fits an int, so the equal case returns the same value the cast would give.
  if (number <= -2147483648.0f) return std::numeric_limits<std::int32_t>::min();
  // The cast drops the fraction: 2.9 becomes 2 and -2.9 becomes -2.
  return static_cast<std::int32_t>(number);
}

}  // namespace

// The summary's text, value and number are stored twice: in the payload for the show request, and
// in members because onComplete builds its own message from them later.
ControlCommandWarSituationInfomationWithSummary::ControlCommandWarSituationInfomationWithSummary(
    std::uint32_t textId, std::int32_t value, float seconds, std::uint32_t summaryText, std::int32_t summaryValue,
    float summaryNumber, const Speaker& left, const Speaker& right)
    : MessageControlTrigger(kCategory, 0),
      summaryText_(summaryText),
      summaryValue_(summaryValue),
      summaryNumber_(summaryNumber) {
  // The payload has no keys, so a value is known only by its list and its place in it. The ids go
  // text, left icon, right icon, summary text; keep left before right in every list.
  payload_.pushId(textId);
  payload_.pushId(left.icon);
  payload_.pushId(right.icon);
  payload_.pushId(summaryText);
  // The integers go value, left character, right character, summary value.
  payload_.intsB.push(value);
  payload_.intsB.push(left.chara);
  payload_.intsB.push(right.chara);
  payload_.intsB.push(summaryValue);
  payload_.pushFloat(seconds);
  payload_.pushFloat(summaryNumber);
  payload_.pushBool(left.flag);
  payload_.pushBool(right.flag);
}

// The request code is paired with kCodeShown, and the payload goes out as the constructor filled
// it, so everything to be shown must be known when the step is created.
void ControlCommandWarSituationInfomationWithSummary::arm(MessageQuery& query) {
  query.setQuery(kCodeShow, kCodeShown, payload_);
}

// Sends the summary that was held back while the notice was shown. Only the host or an offline
// game goes on, so the machines of a session do not each send one.
void ControlCommandWarSituationInfomationWithSummary::onComplete(MessageQuery&) {
  if (!message::isHostOrOffline()) return;
  message::appendData summary;
  summary.pushId(summaryText_);
  // The order differs from the constructor's: here the number comes before the value. The number
  // is cut to an int, so 12.7 is sent as 12.
  summary.pushInt(truncateSaturated(summaryNumber_));
  summary.pushInt(summaryValue_);
  // Tested on the uncut number: 0.5 is sent as 0 above but still sets this flag, while 0 and
  // negative numbers clear it.
  summary.pushBool(summaryNumber_ > 0.0f);
  message::sendMessage({kCategory, kCodeSummary, 0}, message::ROUTE_LOCAL_AND_HOST, false, summary);
}

namespace {

namespace steps = mission_steps;
using ovn::script::TextList;

constexpr const char* kSummaryUpdated = "SYS_MES_info_msn_updata";
constexpr const char* kPurposeHeading = "SYS_MES_stageclear_condition_000";
constexpr const char* kDefeatHeading = "SYS_MES_gameover_condition_000";
// Used both for a plain mission information and for the notice inside a summary update, so a
// change here moves both.
constexpr float kInformationDelay = 0.8f;
constexpr float kBreathSeconds = 1.0f;
constexpr float kWarSituationSeconds = 5.0f;
constexpr float kWarSituationShortSeconds = 2.0f;
constexpr float kStageTextSeconds = 2.0f;
// Passed with kStageTextSeconds for the heading and for the text line alike.
constexpr std::int32_t kStageTextValue = 2;
// Roster slots of the characters whose emphasis the territory forwards.
constexpr std::int32_t kSummonedFirst = 50;
// Both ends belong to the range: slots 50 and 59 count as summoned, 49 and 60 do not.
constexpr std::int32_t kSummonedLast = 59;

// May be null when there is no manager; the functions below test the result before using it.
MessageControlScriptManager* host() { return MessageControlScriptManager::getInstance(); }

// ---- Talk ----

// The id of a talk text as the subtitle shows it: resolved by the stage
// text control when the host has one.
std::int32_t talkTextId(const MessageControlScriptManager& h, const char* text) {
  // Without a stage text control the script's own text name is hashed. With one, the resolved
  // string is hashed instead, so the same script text can give another id.
  if (!h.stageTextCtrl()) return message::idToInt(ovn::crc32String(text));
  ovn::SimpleString resolved;
  h.resolveStageText(resolved, text);
  return message::idToInt(ovn::crc32String(resolved.c_str()));
}

// Shared frame of the talk functions. It makes a new trigger for each command the lambda is called
// with, lets addLines fill it, and attaches it last. The lambda captures by reference, so it
// relies on being run before this function returns.
template <class AddLines>
void addTalk(const char* mission, const char* control, AddLines&& addLines) {
  const MessageControlScriptManager* h = host();
  if (!h) return;
  addScriptSteps(mission, control, [&](MessageControlScriptWork&, ControlCommand& command) {
    // The trigger is told at creation whether its command can be skipped (1) or not (0).
    auto* talk = new ("ControlCommandPlaySubtitleRandom") ControlCommandPlaySubtitleRandom(command.skipEnabled() ? 1 : 0);
    addLines(*h, *talk);
    // Talk, player talk and breath steps use position 0, war-situation notices and stage texts 1,
    // mission information 2. A new step should take the position of its kind.
    command.attachAtPosition(talk, 0);
  });
}

void addCommandSeamlessCharaTalk(const char* mission, const char* control, const char* text) {
  addTalk(mission, control, [text](const MessageControlScriptManager& h, ControlCommandPlaySubtitleRandom& talk) {
    // The 0 stands where the variant with a character name passes the speaker's name id, so this
    // line names no speaker.
    talk.addLine(talkTextId(h, text), 0);
  });
}

void addCommandSeamlessCharaTalkWithCharaName(const char* mission, const char* control, const char* text,
                                              const char* speaker) {
  addTalk(mission, control, [&](const MessageControlScriptManager& h, ControlCommandPlaySubtitleRandom& talk) {
    // Only the text goes through the stage text control; the speaker's name is hashed as the
    // script gives it.
    talk.addLine(talkTextId(h, text), ovn::crc32String(speaker));
  });
}

void addCommandSeamlessCharaTalkRandom(const char* mission, const char* control, TextList texts) {
  addTalk(mission, control, [&texts](const MessageControlScriptManager& h, ControlCommandPlaySubtitleRandom& talk) {
    // All texts become lines of one trigger rather than one trigger each. An empty list still
    // attaches a trigger, with no lines in it.
    for (const ovn::SimpleString& text : texts) talk.addLine(talkTextId(h, text.c_str()), 0);
  });
}

void addCommandGeneralPlayerCharaTalk(const char* mission, const char* control, const char* suffix,
                                      std::int32_t value) {
  addScriptSteps(mission, control, [&](MessageControlScriptWork&, ControlCommand& command) {
    // A null suffix is replaced by an empty string before it reaches the trigger. No text is
    // resolved here, which is why this function does not go through addTalk.
    command.attachAtPosition(new ("ControlCommandGeneralCharaTalkPlayer")
                                 ControlCommandGeneralCharaTalkPlayer(suffix ? suffix : "", value),
                             0);
  });
}

void addCommandInsertBreath(const char* mission, const char* control) {
  addScriptSteps(mission, control, [](MessageControlScriptWork&, ControlCommand& command) {
    // The pause is an ordinary wait of one second, put at the same position as the talk lines.
    command.attachAtPosition(new ("ControlCommandTimeWait") TimeWaitTrigger(kBreathSeconds, 0), 0);
  });
}

// Gives -1 when there is no host, so callers need no test of their own.
std::int32_t missionHudFunctionsRoleCharaId(const char* role) {
  const MessageControlScriptManager* h = host();
  return h ? h->findRoleCharaId(ovn::crc32String(role)) : -1;
}

void addCommandOverwriteCharacterName(const char* mission, const char* control, const char* role,
                                      const char* name) {
  // The character id is looked up once, before the step is added. The step keeps that id even if
  // the role is given to another character before it runs.
  addScriptStep<steps::CommandOverwriteCharacterName>(mission, control, role, name,
                                                      missionHudFunctionsRoleCharaId(role));
}

// ---- Summary ----

void addCommandShowSummry(const char* mission, const char* control, const char* text, std::int32_t limit,
                          std::int32_t mode) {
  // The last argument marks the summary as timed: a limit of 90 gives true, 0 gives false. Unlike
  // a summary update, this looks only at its own limit and not at the work's.
  addScriptStep<steps::CommandShowSummry>(mission, control, text, static_cast<std::uint32_t>(limit),
                                    static_cast<std::uint32_t>(mode), limit != 0);
}

// Replaces the current summary in two phases: clear the old one and announce the update, then show
// the new one. The mode comes before the limit here, the reverse of addCommandShowSummry; both are
// plain integers, so the compiler will not notice a swap.
void updateSummary(const char* mission, const char* control, const char* text, std::int32_t mode,
                   std::int32_t limit) {
  // Tested before the heal step, so that without a host neither the heal nor the summary steps are
  // added.
  if (!host()) return;
  // Adds its own steps to the same control, and must stay ahead of the ones below for the update
  // to begin with the heal.
  addCommandHealCharasHpInMasterArea(mission, control);
  addScriptSteps(mission, control, [&](MessageControlScriptWork& work, ControlCommand& command) {
    // The target reset and the hiding belong to the first phase, so the old targets and summary
    // are gone before the new summary is shown.
    command.attach(new ("ControlCommandSimple") steps::CommandResetMissionTarget(0));
    command.attach(new ("ControlCommandSimple") steps::CommandHideSummry(0));
    auto* notice = new ("ControlCommandSimple") steps::CommandMissionInfomation(0, kSummaryUpdated, 0u);
    notice->delay = kInformationDelay;
    command.attachAtPosition(notice, 2);
    // Splits the command here; without it the show step would share a phase with the step that
    // hides the old summary.
    command.separatePhase();
    // A time limit already set on the work also counts. With limit 0 and a work limit of 120 the
    // summary is timed, although the limit passed on stays 0.
    const bool timed = limit != 0 || work.timeLimit() != 0;
    command.attach(new ("ControlCommandSimple") steps::CommandShowSummry(
        0, text, static_cast<std::uint32_t>(limit), static_cast<std::uint32_t>(mode), timed));
  });
}

void addCommandUpdateSummry(const char* mission, const char* control, const char* text, std::int32_t mode) {
  // Limit 0 leaves it to the work's own time limit whether the summary is timed.
  updateSummary(mission, control, text, mode, 0);
}

void addCommandUpdateSummryWithTimeLimit(const char* mission, const char* control, const char* text,
                                         std::int32_t mode, std::int32_t limit) {
  updateSummary(mission, control, text, mode, limit);
}

void addCommandReserveSummaryInfo(const char* text, float number, std::int32_t value) {
  // Adds no step; the values wait on the host for a war-situation call. The script gives number
  // before value, while the host takes value before number. Without a host the call does nothing.
  if (MessageControlScriptManager* h = host()) h->reserveSummary(ovn::crc32String(text), value, number);
}

void addCommandMissionInfomation(const char* mission, const char* control, const char* text, std::int32_t value) {
  addScriptSteps(mission, control, [&](MessageControlScriptWork&, ControlCommand& command) {
    auto* info = new ("ControlCommandSimple")
        steps::CommandMissionInfomation(0, text, static_cast<std::uint32_t>(value));
    // The delay is set on the trigger before it is attached, as in the summary update.
    info->delay = kInformationDelay;
    command.attachAtPosition(info, 2);
  });
}

// ---- War situation ----

using Speaker = ControlCommandWarSituationInfomationWithSummary::Speaker;

// A role's character, side icon and flag; rightIcon: the right speaker's
// icon codes (1 and 3) instead of the left's (0 and 2).
Speaker speakerOf(const MessageControlScriptManager& h, const char* role, bool rightIcon) {
  // For a null or empty role the character and flag keep the defaults of Speaker, and nothing is
  // looked up.
  Speaker speaker;
  std::int32_t side = -1;
  if (role && role[0] != '\0') {
    const std::uint32_t nameId = ovn::crc32String(role);
    speaker.chara = h.findRoleCharaId(nameId);
    // Needs the character id found on the line before, so the two lookups must stay in this order.
    side = h.getSide(nameId, speaker.chara);
    // A role without a roster entry keeps the default flag.
    if (const CharaData* entry = h.findRosterEntry(nameId)) speaker.flag = entry->copyCharacterFlag_;
  }
  // Side 1 gives icon 0 on the left and 1 on the right; every other side, including the -1 of an
  // empty role, gives 2 and 3.
  speaker.icon = (side == 1 ? 0u : 2u) + (rightIcon ? 1u : 0u);
  return speaker;
}

void warSituation(const char* mission, const char* control, const char* text, std::int32_t value, float seconds,
                  const char* leftRole, const char* rightRole) {
  MessageControlScriptManager* h = host();
  if (!h) return;
  // The speakers are worked out once, outside the lambda, so all commands that get the notice show
  // the same characters and icons.
  const Speaker left = speakerOf(*h, leftRole, false);
  const Speaker right = speakerOf(*h, rightRole, true);
  // Taken once and before the lambda, so each command gets the same summary even if taking it uses
  // up the reservation. It is taken whether or not the mission and control turn out to exist.
  const MessageControlScriptManager::ReservedSummary summary = h->takeReservedSummary();
  const std::uint32_t textId = ovn::crc32String(text);
  addScriptSteps(mission, control, [&](MessageControlScriptWork&, ControlCommand& command) {
    MessageControlTrigger* step = nullptr;
    // A reservation selects the trigger that sends the summary after the notice; otherwise a plain
    // step is enough. Both are built from the same speakers, so the notice itself carries the same
    // data.
    if (summary.reserved) {
      step = new ("ControlCommandWarSituationInfomationWithSummary") ControlCommandWarSituationInfomationWithSummary(
          textId, value, seconds, summary.textId, summary.value, summary.number, left, right);
    } else {
      // This step takes the text by name, not by id, and wants icon and character side by side for
      // each speaker, with the two flags at the end.
      step = new ("ControlCommandSimple") steps::CommandWarSituationInfomation(
          0, text, value, seconds, left.icon, left.chara, right.icon, right.chara, left.flag, right.flag);
    }
    command.attachAtPosition(step, 1);
  });
}

void addCommandWarSituationInfomation(const char* mission, const char* control, const char* text,
                                      std::int32_t value) {
  // Empty roles skip the lookups, so the notice goes out with icons 2 and 3 and no named
  // characters.
  warSituation(mission, control, text, value, kWarSituationSeconds, "", "");
}

void addCommandWarSituationInfomationShort(const char* mission, const char* control, const char* text,
                                           std::int32_t value) {
  warSituation(mission, control, text, value, kWarSituationShortSeconds, "", "");
}

void addCommandWarSituationInfomationWithCharaName(const char* mission, const char* control, const char* text,
                                                   std::int32_t value, const char* left, const char* right) {
  warSituation(mission, control, text, value, kWarSituationSeconds, left, right);
}

void addCommandWarSituationInfomationShortWithCharaName(const char* mission, const char* control, const char* text,
                                                        std::int32_t value, const char* left, const char* right) {
  warSituation(mission, control, text, value, kWarSituationShortSeconds, left, right);
}

// The heading line, the pause page's text, then the text's line.
template <class PauseStep>
void stageText(const char* mission, const char* control, const char* heading, const char* pauseText,
               const char* text) {
  // The heading goes into its step as an id and the text as a name, which is why two different
  // step types are used below.
  const std::uint32_t headingId = ovn::crc32String(heading);
  addScriptSteps(mission, control, [&](MessageControlScriptWork&, ControlCommand& command) {
    // Comes first so that the heading, pause text and line start a phase of their own, apart from
    // what the command already holds.
    command.separatePhase();
    command.attachAtPosition(new ("ControlCommandSimple") steps::CommandUpdateStageDefeatedById(
                                 0, headingId, kStageTextValue, kStageTextSeconds),
                             1);
    // PauseStep is the only part that differs by type between purpose and defeat texts. It has no
    // position of its own, while the heading and the line share position 1 and depend on being
    // attached in this order.
    command.attach(new ("ControlCommandSimple") PauseStep(0, pauseText));
    command.attachAtPosition(new ("ControlCommandSimple") steps::CommandUpdateStageDefeatedByName(
                                 0, text, kStageTextValue, kStageTextSeconds),
                             1);
  });
}

void addCommandUpdateStagePurpose(const char* mission, const char* control, const char* text) {
  // The same text serves the pause page and the line on screen; only
  // addCommandUpdateStageDefeated2 lets a script give two different ones.
  stageText<steps::CommandUpdateStagePurpose>(mission, control, kPurposeHeading, text, text);
}

void addCommandUpdateStageDefeated(const char* mission, const char* control, const char* text) {
  stageText<steps::CommandUpdatePauseMenuStageDefeatedText>(mission, control, kDefeatHeading, text, text);
}

void addCommandUpdateStageDefeated2(const char* mission, const char* control, const char* pauseText,
                                    const char* text) {
  stageText<steps::CommandUpdatePauseMenuStageDefeatedText>(mission, control, kDefeatHeading, pauseText, text);
}

// ---- Goals and emphasis ----

template <class Show, class Hide>
void goalEmphasis(const char* mission, const char* control, const char* name, bool show) {
  // Showing and hiding are two step types with their own codes but the same constructor arguments,
  // so the flag picks a type instead of being sent along.
  addScriptSteps(mission, control, [&](MessageControlScriptWork&, ControlCommand& command) {
    if (show) {
      command.attach(new ("ControlCommandSimple") Show(0, name, 1u, true));
    } else {
      command.attach(new ("ControlCommandSimple") Hide(0, name, 1u, true));
    }
  });
}

void addCommandShowAreaGoalEmphasisManual(const char* mission, const char* control, const char* area, bool show) {
  // With show true an area gets step 220013, with false 220014; characters use 220038 and 220039
  // in the same way.
  goalEmphasis<steps::CommandShowAreaGoalEmphasisManual220013, steps::CommandShowAreaGoalEmphasisManual220014>(
      mission, control, area, show);
}

void addCommandShowCharaGoalEmphasisManual(const char* mission, const char* control, const char* role, bool show) {
  goalEmphasis<steps::CommandShowCharaGoalEmphasisManual220038, steps::CommandShowCharaGoalEmphasisManual220039>(
      mission, control, role, show);
}

template <class Emphasis>
void protectArea(const char* mission, const char* control, const char* area, bool on) {
  // Each command gets two steps that must agree: one that sets or clears the emphasis, and one
  // that carries the on flag.
  addScriptSteps(mission, control, [&](MessageControlScriptWork&, ControlCommand& command) {
    command.attach(new ("ControlCommandSimple") Emphasis(0, area));
    // Despite its name this step serves both directions: on is true when the area becomes
    // protected and false when it is released. Dropping it from the setting path would leave that
    // half undone.
    command.attach(new ("ControlCommandSimple") steps::CommandClearMissionProtectArea200157(0, area, on));
  });
}

void addCommandSetMissionProtectArea(const char* mission, const char* control, const char* area) {
  protectArea<steps::CommandSetMissionProtectArea>(mission, control, area, true);
}

void addCommandClearMissionProtectArea(const char* mission, const char* control, const char* area) {
  protectArea<steps::CommandClearMissionProtectArea220017>(mission, control, area, false);
}

void addCommandStartCharaEmphasis(const char* mission, const char* control, const char* role) {
  const MessageControlScriptManager* h = host();
  if (!h) return;
  const CharaData* entry = h->findRosterEntry(ovn::crc32String(role));
  // The slot decides which step is sent: slot 55 gives 200111, slot 12 gives 220040. A role
  // without a roster entry counts as not summoned and also gets 220040.
  const bool summoned = entry && entry->charaListIndex_ >= kSummonedFirst && entry->charaListIndex_ <= kSummonedLast;
  if (summoned) {
    addScriptStep<steps::CommandStartCharaEmphasis200111>(mission, control, role);
  } else {
    addScriptStep<steps::CommandStartCharaEmphasis220040>(mission, control, role);
  }
}

void addCommandStartGadgetEmphasis(const char* mission, const char* control, const char* gadget) {
  addScriptStep<steps::CommandStartGadgetEmphasis>(mission, control, gadget, 0u);
}

template <class Step>
void gadgetOuterInfo(const char* mission, const char* control, const char* gadget, std::int32_t kind) {
  // The script gives the gadget first and the kind second, but the step wants the kind first; this
  // wrapper exists for that swap and for the cast to unsigned.
  addScriptStep<Step>(mission, control, static_cast<std::uint32_t>(kind), gadget);
}

void addCommandSetMissionTargetGettingMagicBase(const char* mission, const char* control, const char* area) {
  // The true is fixed here and cannot be chosen by the script, which is why the function is not
  // bound directly to addScriptStep.
  addScriptStep<steps::CommandSetMissionTargetGettingMagicBase>(mission, control, area, true);
}

// Adds no step, but the name has to stay defined: a script that calls an undefined global stops
// with an error.
void addCommandDebugWindow(const char*) {}

}  // namespace

// Scripts find the functions by these exact strings, so odd spellings such as Summry and
// Infomation are part of the interface and must stay. A step is bound straight to addScriptStep
// when the script's arguments already match its constructor; a wrapper is used where they must be
// reordered, completed or looked up. The types listed after a step are its script arguments
// following mission and control.
void registerMissionHudFunctions(lua_State* state) {
  using ovn::script::defineGlobal;
  using Text = const char*;
  using Int = std::int32_t;
  using UInt = std::uint32_t;

  // Minimap emphasis, highlight and outer info.
  defineGlobal(state, "AddCommandReplayAllMinimapEmphasis", &addScriptStep<steps::CommandReplayAllMinimapEmphasis>);
  defineGlobal(state, "AddCommandReplayAreaMinimapGoalEmphasis",
               &addScriptStep<steps::CommandReplayAreaMinimapGoalEmphasis, Text>);
  defineGlobal(state, "AddCommandReplayCharaMinimapGoalEmphasis",
               &addScriptStep<steps::CommandReplayCharaMinimapGoalEmphasis, Text>);
  defineGlobal(state, "AddCommandShowAreaGoalEmphasisManual", &addCommandShowAreaGoalEmphasisManual);
  defineGlobal(state, "AddCommandShowCharaGoalEmphasisManual", &addCommandShowCharaGoalEmphasisManual);
  // Showing a marker takes a name and two numbers, while hiding it below takes the name alone.
  defineGlobal(state, "AddCommandShowMarkerGoalEmphasisManual",
               &addScriptStep<steps::CommandShowMarkerGoalEmphasisManual, Text, float, float>);
  defineGlobal(state, "AddCommandHideMarkerGoalEmphasisManual",
               &addScriptStep<steps::CommandHideMarkerGoalEmphasisManual, Text>);
  defineGlobal(state, "AddCommandReplayAreaHighlight", &addScriptStep<steps::CommandReplayAreaHighlight, Text>);
  defineGlobal(state, "AddCommandReplayCharaHighlight", &addScriptStep<steps::CommandReplayCharaHighlight, Text>);
  defineGlobal(state, "AddCommandStartAreaEmphasis", &addScriptStep<steps::CommandStartAreaEmphasis, Text>);
  defineGlobal(state, "AddCommandStartCharaEmphasis", &addCommandStartCharaEmphasis);
  defineGlobal(state, "AddCommandStartGadgetEmphasis", &addCommandStartGadgetEmphasis);
  defineGlobal(state, "AddCommandSetGadgetOuterInfo", &gadgetOuterInfo<steps::CommandSetGadgetOuterInfo>);
  defineGlobal(state, "AddCommandClearGadgetOuterInfo", &gadgetOuterInfo<steps::CommandClearGadgetOuterInfo>);

  // Mission goals and protected targets.
  defineGlobal(state, "AddCommandSetMissionTargetGetArea", &addScriptStep<steps::CommandSetMissionTargetGetArea, Text>);
  defineGlobal(state, "AddCommandSetMissionTargetGettingMagicBase", &addCommandSetMissionTargetGettingMagicBase);
  defineGlobal(state, "AddCommandSetMissionTargetCharaDefeat",
               &addScriptStep<steps::CommandSetMissionTargetCharaDefeat, Text>);
  // No types follow the step, so scripts pass only the mission and the control.
  defineGlobal(state, "AddCommandSetMissionTargetBreakObject", &addScriptStep<steps::CommandSetMissionTargetBreakObject>);
  defineGlobal(state, "AddCommandResetMissionTarget", &addScriptStep<steps::CommandResetMissionTarget>);
  defineGlobal(state, "AddCommandSetMissionProtectArea", &addCommandSetMissionProtectArea);
  defineGlobal(state, "AddCommandClearMissionProtectArea", &addCommandClearMissionProtectArea);
  defineGlobal(state, "AddCommandSetMissionProtectChara", &addScriptStep<steps::CommandSetMissionProtectChara, Text>);
  defineGlobal(state, "AddCommandClearMissionProtectChara", &addScriptStep<steps::CommandClearMissionProtectChara, Text>);

  // Key help, tutorial, gauges, debug.
  defineGlobal(state, "AddCommandPlayActionKeyHelp", &addScriptStep<steps::CommandPlayActionKeyHelp, Text, UInt, float, Text>);
  defineGlobal(state, "AddCommandCloseActionKeyHelp", &addScriptStep<steps::CommandCloseActionKeyHelp, UInt>);
  defineGlobal(state, "AddCommandPlayTutorial", &addScriptStep<steps::CommandPlayTutorial, Int>);
  defineGlobal(state, "AddSetShowBossCharaHpGaugeCommand", &addScriptStep<steps::SetShowBossCharaHpGaugeCommand, Text, bool>);
  defineGlobal(state, "AddCommandSetShowAggressorGauge", &addScriptStep<steps::CommandSetShowAggressorGauge, bool>);
  defineGlobal(state, "AddCommandDebugWindow", &addCommandDebugWindow);

  // Mission summary and mission information.
  defineGlobal(state, "AddCommandShowSummry", &addCommandShowSummry);
  defineGlobal(state, "AddCommandUpdateSummry", &addCommandUpdateSummry);
  // Scripts pass the mode and then the limit here, but the limit and then the mode to
  // AddCommandShowSummry.
  defineGlobal(state, "AddCommandUpdateSummryWithTimeLimit", &addCommandUpdateSummryWithTimeLimit);
  defineGlobal(state, "AddCommandHideSummry", &addScriptStep<steps::CommandHideSummry>);
  defineGlobal(state, "AddCommandPauseSummryTimer", &addScriptStep<steps::CommandPauseSummryTimer, bool>);
  defineGlobal(state, "AddCommandSetMissionTargetDisplayMode", &addScriptStep<steps::CommandSetMissionTargetDisplayMode, UInt>);
  // Takes no mission or control, since it only stores values on the host; scripts have to call it
  // before the war-situation function that should carry the summary.
  defineGlobal(state, "AddCommandReserveSummaryInfo", &addCommandReserveSummaryInfo);
  defineGlobal(state, "AddCommandMissionInfomation", &addCommandMissionInfomation);

  // War situation, stage purpose and defeat conditions.
  defineGlobal(state, "AddCommandWarSituationInfomation", &addCommandWarSituationInfomation);
  defineGlobal(state, "AddCommandWarSituationInfomationShort", &addCommandWarSituationInfomationShort);
  defineGlobal(state, "AddCommandWarSituationInfomationWithCharaName", &addCommandWarSituationInfomationWithCharaName);
  defineGlobal(state, "AddCommandWarSituationInfomationShortWithCharaName",
               &addCommandWarSituationInfomationShortWithCharaName);
  defineGlobal(state, "AddCommandUpdateStagePurpose", &addCommandUpdateStagePurpose);
  defineGlobal(state, "AddCommandUpdateStageDefeated", &addCommandUpdateStageDefeated);
  defineGlobal(state, "AddCommandUpdateStageDefeated2", &addCommandUpdateStageDefeated2);
  // Bound directly to the pause step, so it changes the pause page without the heading and line
  // that the stage defeat functions add.
  defineGlobal(state, "AddCommandUpdatePauseMenuStageDefeatedText",
               &addScriptStep<steps::CommandUpdatePauseMenuStageDefeatedText, Text>);

  // Talk, subtitles and names; the pass ends with the names.
  defineGlobal(state, "AddCommandSeamlessCharaTalk", &addCommandSeamlessCharaTalk);
  defineGlobal(state, "AddCommandSeamlessCharaTalkWithCharaName", &addCommandSeamlessCharaTalkWithCharaName);
  // Takes a list of texts as its third argument, where the other talk functions take a single one.
  defineGlobal(state, "AddCommandSeamlessCharaTalkRandom", &addCommandSeamlessCharaTalkRandom);
  defineGlobal(state, "AddCommandGeneralPlayerCharaTalk", &addCommandGeneralPlayerCharaTalk);
  defineGlobal(state, "AddCommandInsertBreath", &addCommandInsertBreath);
  defineGlobal(state, "AddCommandOverwriteCharacterName", &addCommandOverwriteCharacterName);
}

}  // namespace vask
