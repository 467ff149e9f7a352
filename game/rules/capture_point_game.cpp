/*
 * Plays a capture-point match as two cooperating commands. The outer one requests the inner one
 * and waits; the inner one repeats cycles in which its trigger picks a point, asks for it to be
 * switched on and collects reports, until one tells of a capture. It then replies with teams and
 * gauges ordered high to low. The outer command turns these into member masks and hands them to
 * its later triggers, which must happen before those are armed, because their arm() sends what
 * setData() stored.
 */
#include "game/rules/capture_point_game.h"

#include "engine/app/message/message_network.h"
#include "engine/app/message/message_send.h"
#include "engine/core/random.h"
#include "game/database/game_rule_db.h"
#include "game/rules/control_command_triggers.h"
#include "game/rules/item_relay_commands.h"
#include "game/rules/rules_gadget_link.h"
#include "game/stage/battle_state.h"

namespace vask {
namespace {

using namespace capture_point;

constexpr float kEndScreenSeconds = 5.0f;
constexpr float kFadeOutSeconds = 0.5f;
// The value is above the int32 range, hence the cast; it is held as -16777216 with the same bits.
constexpr std::int32_t kOpaqueBlack = static_cast<std::int32_t>(0xFF000000u);

// One report with its flag set is enough. No answers at all count as no capture.
bool anyCaptured(const MessageQuery& query) {
  for (const message::messageData& answer : query.answers()) {
    if (answer.data.bools.at(0) != 0) return true;
  }
  return false;
}

}  // namespace

// ---- Capture cycles ------------------------------------------------------------------------

ControlCommandRequestStartCapturePoint::ControlCommandRequestStartCapturePoint(const CapturePointPair* candidates,
                                                                               std::int32_t count,
                                                                               float captureTime,
                                                                               std::uint32_t stageId)
    : MessageControlTrigger(4, 0), captureTime_(captureTime), stageId_(stageId) {
  // Candidates past kMaxPoints are dropped, as the array has no room for them.
  for (std::int32_t i = 0; i < count && i < kMaxPoints; ++i) candidates_[candidateCount_++] = candidates[i];
}

// The first pick takes the database's initial point if it is among the candidates. Otherwise, and
// in later cycles, the choice is random among the candidates that qualify.
CapturePointPair ControlCommandRequestStartCapturePoint::pick() const {
  const GameRuleDB* rules = GameRuleDB::getInstance();
  if (lastPickCount_ == 0 && rules) {
    const std::uint32_t initial = rules->findInitialCapturePoint(stageId_);
    for (std::int32_t i = 0; i < candidateCount_; ++i) {
      if (message::intToId(candidates_[i].pointId) == initial) return candidates_[i];
    }
  }
  // Before the first pick the loop has nothing to compare, so every candidate qualifies.
  const auto differs = [this](const CapturePointPair& pair, bool byGroup) {
    for (std::int32_t i = 0; i < lastPickCount_; ++i) {
      if (pair.pointId == lastPicks_[i].pointId) return false;
      if (byGroup && pair.pointGroup == lastPicks_[i].pointGroup) return false;
    }
    return true;
  };
  CapturePointPair qualified[kMaxPoints];
  std::int32_t count = 0;
  // The strict pass comes first. After a pick of {5, 2}, the candidates {5, 2}, {6, 2} and {7, 3}
  // leave only {7, 3}; without that one the strict pass finds nothing and the second pass gives
  // {6, 2}. The second pass runs only with count still at 0, so the array cannot overflow.
  for (const bool byGroup : {true, false}) {
    for (std::int32_t i = 0; i < candidateCount_; ++i) {
      if (differs(candidates_[i], byGroup)) qualified[count++] = candidates_[i];
    }
    if (count > 0) break;
  }
  // Reached with no candidates, and by a lone candidate from the second cycle on, because it
  // equals the last pick.
  if (count == 0) return CapturePointPair();
  return qualified[ovn::randomRange(0, count - 1)];
}

void ControlCommandRequestStartCapturePoint::arm(MessageQuery& query) {
  appendData data;
  data.pushFloat(captureTime_);
  // Must be read before the pick is recorded below: from then on lastPickCount_ is 1 and the cycle
  // no longer counts as the first.
  data.pushBool(lastPickCount_ == 0);
  // One pick a cycle.
  const CapturePointPair picked = pick();
  data.pushInt(picked.pointId);
  lastPicks_[0] = picked;
  lastPickCount_ = 1;
  query.reset();
  query.setRequestCode(kSwitch);
  query.setAnswerCode(kReport);
  // A client has picked and recorded a point by now, but it sends nothing.
  if (!message::isHostOrOffline()) return;
  query.setQuery(kSwitch, kReport, data);
  message::sendMessage({4, kSwitch, query.tag()}, message::ROUTE_LOCAL_AND_HOST, false, data);
}

void ControlCommandRequestStartCapturePoint::onComplete(MessageQuery& query) {
  if (!message::isHostOrOffline()) return;
  message::sendMessageData({4, anyCaptured(query) ? kCaptured : kNotCaptured, 0}, message::ROUTE_LOCAL_AND_HOST, false);
}

MessageControlStartCapturePoint::MessageControlStartCapturePoint(std::uint32_t stageId)
    : ControlCommandBase(4, kRequest, kReply, 0) {
  if (const GameRuleDB* rules = GameRuleDB::getInstance()) {
    captureTime_ = rules->captureTime();
    if (const ovn::SimpleVector<std::uint32_t>* points = rules->findCapturePoints(stageId)) {
      for (std::uint32_t id : *points) {
        if (candidateCount_ >= kMaxPoints) break;
        RulesGadget gadget;
        // Ids without a gadget and gadgets of another kind do not use up a place.
        if (!findRulesGadget(id, gadget) || gadget.kind != kGadgetKind) continue;
        candidates_[candidateCount_++] = CapturePointPair{message::idToInt(id), gadget.group};
      }
    }
  }
  // Has to follow the loop, because the trigger copies the candidates and their count in its
  // constructor. Without the database it is still added, with no candidates and a capture time of
  // 0.
  triggerIndex_ = addTriggerInNewPhase(new ("MessageControlClass") ControlCommandRequestStartCapturePoint(
      candidates_, candidateCount_, captureTime_, stageId));
}

std::int32_t MessageControlStartCapturePoint::onTriggerAnswered(std::int32_t, MessageQuery& query) {
  // The trigger keeps its last pick over a restart, which is how the next cycle can avoid that
  // point.
  if (!anyCaptured(query)) return kVerdictRestart;
  // A capture was found, so at least one answer exists. Teams and gauges are read from the first
  // answer, whichever one carried the flag.
  const message::messageData& first = query.answers()[0];
  const std::int32_t teamA = first.data.intsB.at(0);
  const std::int32_t teamB = first.data.intsB.at(1);
  const float gaugeA = first.data.floats.at(0);
  const float gaugeB = first.data.floats.at(1);
  // Gauges of 40 and 60 make the second team teamHigh_, with 60.
  if (gaugeA > gaugeB) {
    teamHigh_ = teamA;
    gaugeHigh_ = gaugeA;
    teamLow_ = teamB;
    gaugeLow_ = gaugeB;
  } else {
    teamHigh_ = teamB;
    gaugeHigh_ = gaugeB;
    teamLow_ = teamA;
    gaugeLow_ = gaugeA;
  }
  return kVerdictStop;
}

bool MessageControlStartCapturePoint::sendReply(std::int32_t categoryMask, std::int32_t replyCode, std::int32_t,
                                                bool result) {
  appendData data;
  data.pushBool(result);
  // High goes before low, because the game command reads the winning team from position 0 and the
  // losing one from position 1.
  data.intsB.push(teamHigh_);
  data.intsB.push(teamLow_);
  data.pushFloat(gaugeHigh_);
  data.pushFloat(gaugeLow_);
  message::sendMessage({categoryMask, replyCode, 0}, message::hostRouting(), false, data);
  return true;
}

// ---- The game ---------------------------------------------------------------------------------

void ControlCommandCapturePointSummary::arm(MessageQuery& query) { query.waitFor(kClockEnd, MessageQuery::MODE_ANY); }

void ControlCommandRequestCapturePoint::arm(MessageQuery& query) {
  query.reset();
  query.setRequestCode(kRequest);
  query.setAnswerCode(kReply);
  if (!message::isHostOrOffline()) return;
  query.setMode(MessageQuery::MODE_ANY);
  message::sendMessageData({4, kRequest, query.tag()}, message::ROUTE_LOCAL, false);
}

void ControlCommandStopGame::arm(MessageQuery& query) { query.queryMembers(1, 2, appendData()); }

void ControlCommandStopMessageControl::arm(MessageQuery& query) { query.queryMembers(89, 90, appendData()); }

void ControlCommandShowGameEndUi::arm(MessageQuery& query) {
  appendData data;
  data.pushInt(0);
  data.pushInt(2);
  data.intsB.push(winningTeam_);
  item_relay::postOnHost(query, 2048, kEndScreen, data);
}

void ControlCommandShowResult::arm(MessageQuery& query) {
  appendData data;
  data.intsB.push(winnersMask_);
  item_relay::postOnHost(query, 32, kGameClear, data);
}

MessageControlCapturePointGame::MessageControlCapturePointGame(std::int32_t summaryRequired)
    : ControlCommandBase(1, kGameStart, -1, 0) {
  // The second argument places a trigger in its phase: 2 for the clock and the capture request
  // side by side, 4 for the stops and the end screen, 8 for the fade, 16 for the result. The kept
  // indices let onTriggerAnswered() tell the triggers apart and pass data to them.
  summaryTrigger_ = addTrigger(new ("MessageControlClass") ControlCommandCapturePointSummary(summaryRequired), 2);
  captureTrigger_ = addTrigger(new ("MessageControlClass") ControlCommandRequestCapturePoint(), 2);
  addTrigger(new ("MessageControlClass") ControlCommandStopGame(), 4);
  addTrigger(new ("MessageControlClass") ControlCommandStopMessageControl(), 4);
  endUiTrigger_ = addTrigger(new ("MessageControlClass") ControlCommandShowGameEndUi(), 4);
  // The end screen's trigger does not wait for an answer, so this wait is what keeps the fade from
  // starting too early.
  addTrigger(new ("ControlCommandTimeWait") TimeWaitTrigger(kEndScreenSeconds, 0), 4);
  addTrigger(new ("ControlCommandTimeWait") FadeQueryTrigger(kFadeOutSeconds, -1.0f, kOpaqueBlack), 8);
  resultTrigger_ = addTrigger(new ("MessageControlClass") ControlCommandShowResult(), 16);
}

std::int32_t MessageControlCapturePointGame::onTriggerAnswered(std::int32_t index, MessageQuery& query) {
  // The clock's end only posts the time-up message; the outcome still comes from the capture
  // trigger.
  if (index == summaryTrigger_) {
    message::sendMessageData({1, kTimeUp, 0}, message::ROUTE_LOCAL, false);
    return kVerdictStop;
  }
  // Other triggers need no handling. A capture request that ends without answers leaves the masks
  // and the later triggers' data as they were.
  if (index != captureTrigger_ || query.answers().count() == 0) return kVerdictStop;
  const message::messageData& first = query.answers()[0];
  const std::int32_t teamHigh = first.data.intsB.at(0);
  const std::int32_t teamLow = first.data.intsB.at(1);
  const BattleState* scene = BattleState::getInstance();
  const std::int32_t winners = scene ? scene->getTeamMask(teamHigh) : 0;
  losersMask_ = scene ? scene->getTeamMask(teamLow) : 0;
  // With equal gauges, winners 0b0011 and losers 0b1100 give a draw mask of 0b1111; the other two
  // masks keep their values. Without a battle state all three are 0.
  drawMask_ = first.data.floats.at(0) == first.data.floats.at(1) ? winners | losersMask_ : 0;
  appendData result;
  result.pushInt(winners);
  result.pushInt(losersMask_);
  result.pushInt(drawMask_);
  result.intsB.push(teamHigh);
  // Both triggers get the same data and take their own part: the result trigger the winners mask
  // from the first integer, the end screen the team from intsB. This is not limited to the host,
  // unlike the message below.
  passTriggerData(resultTrigger_, result);
  passTriggerData(endUiTrigger_, result);
  if (message::isHostOrOffline()) message::sendMessageData({2048, kResultIn, 0}, message::ROUTE_LOCAL_AND_HOST, false);
  return kVerdictStop;
}

}  // namespace vask
