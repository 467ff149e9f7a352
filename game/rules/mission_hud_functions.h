#pragma once
// The mission-script functions that put talk lines, the mission summary,
// war-situation lines, goals, minimap emphasis, key help and gauges on
// screen. Arguments 1 and 2 are the mission and the control label (but for
// AddCommandReserveSummaryInfo); the list gives the arguments after them,
// the steps made and their payloads ("#x" the name id of x, 0xFFFFFFFF for
// a missing text and 0 for ""; U, I, F, B the first, second, float and
// byte lists). A step is attached to every control of the label: "plain"
// joins the current phase, "group g" takes position g (a new phase when g
// is taken). Nothing is made without the host, and a notice is left for a
// mission or control that does not exist.
//
// Talk (group 0)
//   AddCommandSeamlessCharaTalk(text)          ControlCommandPlaySubtitleRandom of one line
//   ...WithCharaName(text, speaker)            its line spoken by #speaker
//   ...Random(texts)                           one line per text, one drawn per play
//       (texts resolved by the stage text control, then hashed; the
//       control's skip flag as it is at the call)
//   AddCommandGeneralPlayerCharaTalk(suffix, value)  ControlCommandGeneralCharaTalkPlayer
//   AddCommandInsertBreath()                   a 1 s time wait (category 1)
//   AddCommandOverwriteCharacterName(role, name)  plain 220134 U [#role, #name] I [role's character]
// Summary
//   AddCommandShowSummry(text, limit, mode)    plain 220070 U [#text, limit, mode] B [limit != 0]
//   AddCommandUpdateSummry(text, mode), ...WithTimeLimit(text, mode, limit):
//       the heals of AddCommandHealCharasHpInMasterArea, 200037, 220072,
//       group 2 160032 -> 160033 U [#"SYS_MES_info_msn_updata", 0] after
//       0.8 s, a new phase, then 220070 U [#text, limit, mode] B [limit != 0,
//       or for limit 0 the mission's time limit != 0]
//   AddCommandHideSummry() 220072; AddCommandPauseSummryTimer(b) 220078 B [b];
//   AddCommandSetMissionTargetDisplayMode(mode) 220082 U [mode]
//   AddCommandReserveSummaryInfo(text, number, value): kept by the host for
//       the next war-situation command (no mission, no step)
//   AddCommandMissionInfomation(text, value)   group 2 160032 -> 160033 U [#text, value] after 0.8 s
// War situation (group 1, 220099 -> 220101)
//   AddCommandWarSituationInfomation(text, value) 5 s, ...Short 2 s,
//   ...WithCharaName(text, value, left, right) 5 s, ...ShortWithCharaName 2 s:
//       U [#text, left icon, right icon] I [value, left chara, right chara]
//       F [seconds] B [left flag, right flag]; icons 0 (left) and 1 (right)
//       for a role of side 1, else 2 and 3; a role's character is -1 and its
//       flag (the roster entry's copy-character flag) false for "" or an
//       unknown role. Right after a reservation the one command made is a
//       ControlCommandWarSituationInfomationWithSummary.
//   AddCommandUpdateStagePurpose(text): a new phase, 220099 U
//       [#"SYS_MES_stageclear_condition_000"] I [2] F [2], plain 160018 U
//       [#text], 220099 U [#text] I [2] F [2]. AddCommandUpdateStageDefeated
//       (text) the same with "SYS_MES_gameover_condition_000" and 160019;
//       ...Defeated2(pauseText, text) with the second text last.
//   AddCommandUpdatePauseMenuStageDefeatedText(text)  plain 160019 U [#text]
// Goals (plain)
//   AddCommandSetMissionTargetGetArea(area) 200035 U [#area];
//   ...GettingMagicBase(area) the same B [1]; ...CharaDefeat(role) 200036;
//   ...BreakObject() 160012; AddCommandResetMissionTarget() 200037
//   AddCommandSetMissionProtectArea(area): 220016 U [#area], 200157 U [#area] B [1];
//   AddCommandClearMissionProtectArea(area): 220017, 200157 B [0]
//   AddCommandSetMissionProtectChara(role) 220041; ...Clear... 220042
// Minimap emphasis (plain)
//   AddCommandReplayAllMinimapEmphasis() 200038; ...Area...(area) 200039;
//   ...Chara...(role) 200040
//   AddCommandShowAreaGoalEmphasisManual(area, show): 220013 (show) or 220014 U [#area, 1] B [1]
//   AddCommandShowCharaGoalEmphasisManual(role, show): 220038 or 220039 U [#role, 1] B [1]
//   AddCommandShowMarkerGoalEmphasisManual(marker, x, y) 220022 U [#marker] F [x, y];
//   AddCommandHideMarkerGoalEmphasisManual(marker) 220023
//   AddCommandReplayAreaHighlight(area) 220050; ...CharaHighlight(role) 220051;
//   AddCommandStartAreaEmphasis(area) 220015
//   AddCommandStartCharaEmphasis(role): 200111 U [#role] for a roster role
//       of slot 50-59, else 220040 U [#role]
//   AddCommandStartGadgetEmphasis(gadget) 220026 U [#gadget, 0];
//   AddCommandSetGadgetOuterInfo(gadget, kind) 220011 U [kind, #gadget]; ...Clear... 220012
// Key help, tutorial, gauges (plain)
//   AddCommandPlayActionKeyHelp(text, slot, height, text2) 160029 U [#text, slot, #text2] F [height]
//   AddCommandCloseActionKeyHelp(slot) 160030 U [slot]
//   AddCommandPlayTutorial(n) 100013 I [n]
//   AddSetShowBossCharaHpGaugeCommand(role, show) 80030 U [#role] B [show]
//   AddCommandSetShowAggressorGauge(show) 220132 B [show]
//   AddCommandDebugWindow(text): nothing
//
// Threads: the script thread (the task tree's).

#include <cstdint>

#include "engine/app/message/message_data.h"
#include "game/rules/message_control_trigger.h"

struct lua_State;

namespace vask {

// A war-situation line that also shows the summary reserved before it:
// asks 220099 -> 220101 (category 2048) with the line as the template's
// war-situation command sends it, the reserved summary after it (U3 its
// text id, I3 its value, F1 its number); once answered, and only on the
// host or offline, posts {2048, 220070} U [text id, number truncated toward
// zero and saturated to the int range (NaN 0), value] B [number > 0],
// routing 3.
class ControlCommandWarSituationInfomationWithSummary final : public MessageControlTrigger {
public:
  static constexpr std::int32_t kCategory = 2048;
  static constexpr std::int32_t kCodeShow = 220099;
  static constexpr std::int32_t kCodeShown = 220101;
  static constexpr std::int32_t kCodeSummary = 220070;

  struct Speaker {
    std::uint32_t icon = 0;
    std::int32_t chara = -1;
    bool flag = false;
  };

  ControlCommandWarSituationInfomationWithSummary(std::uint32_t textId, std::int32_t value, float seconds,
                                                  std::uint32_t summaryText, std::int32_t summaryValue,
                                                  float summaryNumber, const Speaker& left, const Speaker& right);
  void arm(MessageQuery& query) override;
  void onComplete(MessageQuery& query) override;

  const message::appendData& payload() const { return payload_; }

private:
  message::appendData payload_;
  std::uint32_t summaryText_;
  std::int32_t summaryValue_;
  float summaryNumber_;
};

// Defines the functions above as globals of state.
void registerMissionHudFunctions(lua_State* state);

}  // namespace vask
