#pragma once
// The capture-point mode of online battles: two built-in commands, each in
// a singleton work of the stage-rule manager (online battles only).
//
// - MessageControlStartCapturePoint (category 4, started by 40042, reply
//   40043): runs capture cycles. Each cycle picks one capture point (the
//   stage's initial point first, then one that differs from the last pick
//   by id and, where possible, by group; {0, 0} when none qualifies) and
//   switches it on everywhere with {4, 40044} L2 [capture time], B [first
//   cycle], L0 [point ids] -> 40045 reports; a cycle without a capture
//   (every report's B[0] clear) posts 40082 and starts the next, one with a
//   capture posts 40046 and the command replies {4, 40043} B [result], L1
//   [teamHigh, teamLow], L2 [gaugeHigh, gaugeLow] (equal gauges: the
//   report's second team is teamHigh).
// - MessageControlCapturePointGame (category 1, started by 9, no reply):
//   requests the cycles (40042 -> 40043) beside the clock's end (35, needed
//   only with a time limit; it posts 57), turns the outcome into member
//   masks, posts 220073, stops the game (1 -> 2) and the other controls
//   (89 -> 90) on every member, shows the end screen ({2048, 220061} L0 [0,
//   2], L1 [winner]) for 5 s, fades to black and posts {32, 100041} L1
//   [winners mask] for the game clear.
//
// The capture-point candidates (the stage's list in the game-rule
// database, each the first capture-point gadget of that id) and the cycles'
// picks stop at 32. Only the host asks and posts; a client's copy stays in
// its first waiting phase.
//
// Threads: the task-tree thread only.

#include <cstdint>

#include "game/rules/control_command_base.h"
#include "game/rules/message_control_trigger.h"

namespace vask {

namespace capture_point {
inline constexpr std::int32_t kGameStart = 9;
inline constexpr std::int32_t kRequest = 40042;
inline constexpr std::int32_t kReply = 40043;
inline constexpr std::int32_t kSwitch = 40044;
inline constexpr std::int32_t kReport = 40045;
inline constexpr std::int32_t kCaptured = 40046;
inline constexpr std::int32_t kNotCaptured = 40082;
inline constexpr std::int32_t kClockEnd = 35;
inline constexpr std::int32_t kTimeUp = 57;
inline constexpr std::int32_t kResultIn = 220073;
inline constexpr std::int32_t kEndScreen = 220061;
inline constexpr std::int32_t kGameClear = 100041;
inline constexpr std::int32_t kGadgetKind = 16;
inline constexpr std::int32_t kMaxPoints = 32;
}  // namespace capture_point

struct CapturePointPair {
  std::int32_t pointId = 0;
  std::int32_t pointGroup = 0;
};

class ControlCommandRequestStartCapturePoint : public MessageControlTrigger {
public:
  ControlCommandRequestStartCapturePoint(const CapturePointPair* candidates, std::int32_t count, float captureTime,
                                         std::uint32_t stageId);
  void arm(MessageQuery& query) override;
  void onComplete(MessageQuery& query) override;

  const CapturePointPair& lastPick() const { return lastPicks_[0]; }
  std::int32_t lastPickCount() const { return lastPickCount_; }

private:
  CapturePointPair pick() const;

  CapturePointPair candidates_[capture_point::kMaxPoints];
  std::int32_t candidateCount_ = 0;
  float captureTime_ = 0.0f;
  std::uint32_t stageId_ = 0;
  CapturePointPair lastPicks_[capture_point::kMaxPoints];
  std::int32_t lastPickCount_ = 0;
};

class MessageControlStartCapturePoint : public ControlCommandBase {
public:
  // The candidates of stageId (the battle scene's stage name id).
  explicit MessageControlStartCapturePoint(std::uint32_t stageId);
  std::int32_t onTriggerAnswered(std::int32_t index, MessageQuery& query) override;
  bool sendReply(std::int32_t categoryMask, std::int32_t replyCode, std::int32_t tag, bool result) override;

  std::int32_t candidateCount() const { return candidateCount_; }
  const CapturePointPair& candidate(std::int32_t i) const { return candidates_[i]; }
  float captureTime() const { return captureTime_; }
  std::int32_t teamHigh() const { return teamHigh_; }
  std::int32_t teamLow() const { return teamLow_; }

private:
  CapturePointPair candidates_[capture_point::kMaxPoints];
  std::int32_t candidateCount_ = 0;
  float captureTime_ = 0.0f;
  std::int32_t triggerIndex_ = -1;
  std::int32_t teamHigh_ = 0;
  std::int32_t teamLow_ = 0;
  float gaugeHigh_ = 0.0f;
  float gaugeLow_ = 0.0f;
};

// Waits for {1, 35}; holds its phase only with a time limit.
class ControlCommandCapturePointSummary : public MessageControlTrigger {
public:
  explicit ControlCommandCapturePointSummary(std::int32_t summaryRequired)
      : MessageControlTrigger(1, 0), summaryRequired_(summaryRequired) {}
  void arm(MessageQuery& query) override;
  bool waitsForAnswer() const override { return summaryRequired_ != 0; }

private:
  std::int32_t summaryRequired_;
};

// On the host: {4, 40042} -> 40043.
class ControlCommandRequestCapturePoint : public MessageControlTrigger {
public:
  ControlCommandRequestCapturePoint() : MessageControlTrigger(4, 0) {}
  void arm(MessageQuery& query) override;
};

// On the host: asks every member {1, code} -> answer.
class ControlCommandStopGame : public MessageControlTrigger {
public:
  ControlCommandStopGame() : MessageControlTrigger(1, 0) {}
  void arm(MessageQuery& query) override;
};

class ControlCommandStopMessageControl : public MessageControlTrigger {
public:
  ControlCommandStopMessageControl() : MessageControlTrigger(1, 0) {}
  void arm(MessageQuery& query) override;
};

// On the host: {2048, 220061} L0 [0, 2], L1 [winning team]; does not hold.
class ControlCommandShowGameEndUi : public MessageControlTrigger {
public:
  ControlCommandShowGameEndUi() : MessageControlTrigger(2048, 1) {}
  void setData(const appendData& data) override { winningTeam_ = data.intsB.at(0); }
  void arm(MessageQuery& query) override;
  bool waitsForAnswer() const override { return false; }
  std::int32_t winningTeam() const { return winningTeam_; }

private:
  std::int32_t winningTeam_ = -1;
};

// On the host: {32, 100041} L1 [winners mask].
class ControlCommandShowResult : public MessageControlTrigger {
public:
  ControlCommandShowResult() : MessageControlTrigger(32, 0) {}
  void setData(const appendData& data) override { winnersMask_ = data.intsA.at(0); }
  void arm(MessageQuery& query) override;
  std::int32_t winnersMask() const { return winnersMask_; }

private:
  std::int32_t winnersMask_ = 0;
};

class MessageControlCapturePointGame : public ControlCommandBase {
public:
  // summaryRequired: the match's time limit (0: none).
  explicit MessageControlCapturePointGame(std::int32_t summaryRequired);
  std::int32_t onTriggerAnswered(std::int32_t index, MessageQuery& query) override;

  std::int32_t drawMask() const { return drawMask_; }
  std::int32_t losersMask() const { return losersMask_; }

private:
  std::int32_t summaryTrigger_ = -1;
  std::int32_t captureTrigger_ = -1;
  std::int32_t endUiTrigger_ = -1;
  std::int32_t resultTrigger_ = -1;
  std::int32_t losersMask_ = 0;
  std::int32_t drawMask_ = 0;
};

}  // namespace vask
