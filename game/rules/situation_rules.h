#pragma once
// The rules of the three situation commands (situation_information.h) and
// the works that queue their reports:
//
// - AreaSituationInfomation (area reports 200094): areas changing hands,
//   protected, attacked, shelled; assignments 200046 / 200047, exclusion
//   200050 (it starts with every area of the stage excluded: only areas
//   gained, lost, shelled or attacked on the player's side get feed lines
//   until a script clears the list).
// - CharaSituationInfomation (character reports 200097): health, defeats,
//   withdrawals, meetings (each pair once a stage), attacks; assignments
//   200045 / 200048, exclusion 200051.
// - PlayerSituationInfomation (player reports 200100): health, kill counts,
//   cleared side missions.
//
// Each work is a queued work of category 1024 on channel 9 (one run of the
// three presents at a time) with one command and no work reply; a new
// report may cancel a queued one of the same area or actor, or be dropped
// beside it (compareRequests).
//
// Threads: the task-tree thread only.

#include <cstdint>

#include "engine/core/simple_vector.h"
#include "game/rules/message_control_work.h"
#include "game/rules/situation_information.h"

namespace vask {

class AreaSituationInfomation : public SituationInfomationBase {
public:
  explicit AreaSituationInfomation(const StageCharaInfo& info);

  void pickInfo(const SituationReport& report, InfoEntry entries[kPairs]) override;
  void pickChatter(const SituationReport& report, ChatterEntry entries[kPairs]) override;
  std::int32_t infoReplyCode() override { return 200095; }
  std::int32_t chatterReplyCode() override { return 200096; }
  std::int32_t assignCode() override { return 200046; }
  std::int32_t unassignCode() override { return 200047; }
  std::int32_t excludeCode() override { return 200050; }
  AssignedSituationText parseAssigned(const messageData& message) override;
  void onExclude(const messageData& message) override;
  bool matches(const SituationReport& report, const AssignedSituationText& assigned) override;
  bool isPriorityKind(const SituationReport& report) override;
};

class CharaSituationInfomation : public SituationInfomationBase {
public:
  explicit CharaSituationInfomation(const StageCharaInfo& info);

  void pickInfo(const SituationReport& report, InfoEntry entries[kPairs]) override;
  void pickChatter(const SituationReport& report, ChatterEntry entries[kPairs]) override;
  void afterChatter(const SituationReport& report, std::int32_t textId, bool custom) override;
  void afterEvaluate(const SituationReport& report) override;
  std::int32_t infoReplyCode() override { return 200098; }
  std::int32_t chatterReplyCode() override { return 200099; }
  std::int32_t assignCode() override { return 200045; }
  std::int32_t unassignCode() override { return 200048; }
  std::int32_t excludeCode() override { return 200051; }
  AssignedSituationText parseAssigned(const messageData& message) override;
  void onExclude(const messageData& message) override;
  bool matches(const SituationReport& report, const AssignedSituationText& assigned) override;
  bool isPriorityKind(const SituationReport& report) override;

  // Unordered pairs, kept as (larger, smaller).
  struct Pair {
    std::int32_t a;
    std::int32_t b;
  };
  static bool hasPair(const ovn::SimpleVector<Pair>& set, std::int32_t x, std::int32_t y);
  const ovn::SimpleVector<Pair>& metCharas() const { return metCharas_; }
  const ovn::SimpleVector<std::int32_t>& leftCharas() const { return leftCharas_; }

private:
  static void addPair(ovn::SimpleVector<Pair>& set, std::int32_t x, std::int32_t y);

  ovn::SimpleVector<std::int32_t> leftCharas_;
  ovn::SimpleVector<Pair> metCharas_;
  ovn::SimpleVector<Pair> backedUpCharas_;
  ovn::SimpleVector<Pair> metActors_;
};

class PlayerSituationInfomation : public SituationInfomationBase {
public:
  explicit PlayerSituationInfomation(const StageCharaInfo& info);

  void pickInfo(const SituationReport& report, InfoEntry entries[kPairs]) override;
  void pickChatter(const SituationReport& report, ChatterEntry entries[kPairs]) override;
  // The feed line carries the kill-count border: L0 5, L1 the report's L1[0].
  void decorateInfo(appendData& payload, const SituationReport& report, const messageData& message) override;
  std::int32_t infoReplyCode() override { return 200101; }
  std::int32_t chatterReplyCode() override { return 200102; }
};

// The queued work of one situation command.
class MessageControlSituationWork : public MessageControlRequestWork {
public:
  // The work owns command.
  MessageControlSituationWork(ovn::TaskBase* parent, std::int32_t listenedCode, ControlCommandBase* command);
  // Higher wins, equal drops the new one, among kinds of one band.
  static std::int32_t compareInBand(std::int32_t incoming, std::int32_t queued);
};

class MessageControlAreaSituationControlWork : public MessageControlSituationWork {
public:
  MessageControlAreaSituationControlWork(ovn::TaskBase* parent, const StageCharaInfo& info);
  std::int32_t compareRequests(const messageData& incoming, const RequestInfo& queued) override;
  bool rejectRequest(const messageData& message) override;
  std::int32_t requestPriority(const messageData& message) override;
};

class MessageControlCharaSituationControlWork : public MessageControlSituationWork {
public:
  MessageControlCharaSituationControlWork(ovn::TaskBase* parent, const StageCharaInfo& info);
  std::int32_t compareRequests(const messageData& incoming, const RequestInfo& queued) override;
  bool rejectRequest(const messageData& message) override;
  std::int32_t requestPriority(const messageData& message) override;
};

class MessageControlPlayerSituationInfomationWork : public MessageControlSituationWork {
public:
  MessageControlPlayerSituationInfomationWork(ovn::TaskBase* parent, const StageCharaInfo& info);
  std::int32_t compareRequests(const messageData& incoming, const RequestInfo& queued) override;
};

}  // namespace vask
