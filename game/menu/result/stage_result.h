#pragma once
// StageResult: the task that ends every single-player battle stage. The
// battle scene gathers the stage's statistics and rewards, creates the
// result under itself, starts it when the result is to be shown and polls
// isFinished until it has closed; when it saves the stage it reads the
// overall rank back (bonus rewards of kind 1 are granted only at EX). The
// result writes nothing to the save data.
//
// Once ready (its parts loaded) it evaluates the four category ranks from
// the result database and the statistics, combines them into the overall
// rank and hands every value to its view. Started, it runs a fixed row of
// phases: 1 the result screen (waits for decide), 2-4 the newly learned
// active skills, 5-7 the install skills picked up, 8-10 the side-mission
// judgement, 11-13 the install skills won by challenge missions, 14-16 the
// bonus items of an EX rank (one common dialog each, each followed by the
// request for tutorial 74), 17-19 the costumes unlocked, 20 the last
// confirmation (decide) and 21 the close, after which the view hides and
// the result is finished again. Phases with nothing to show pass in one
// frame each.
//
// The step echo tells "result: overall rank <EX|A|B|C>" as it opens and
// "result: closed" once its view has hidden.
//
// Ranks: 0 EX, 1 A, 2 B, 3 C, -1 none. Points EX 2, A 1, B 0, C -1 (none
// 0); the overall rank is the rank of the points' sum divided by 4,
// truncated toward zero.
//
// There is at most one: create answers the existing one while it lives.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/app/task_base.h"
#include "engine/core/simple_string.h"
#include "game/menu/result/active_skill_dialog.h"
#include "game/menu/result/install_skill_dialog.h"
#include "game/menu/result/install_skill_gain_list.h"
#include "game/menu/result/side_mission_judge_dialog.h"
#include "game/menu/result/side_mission_result.h"
#include "game/menu/result/stage_result_view.h"
#include "game/ui/d2a_obj_base.h"

namespace vask {

// The player's statistics of the stage, in the creator's order.
struct StageResultScores {
  std::int32_t totalKill = 0;
  std::int32_t maxCombo = 0;
  // Sectors held by the player's side at the end, and all sectors counted
  // (those the stage's set data does not exclude).
  std::int32_t sectorsHeld = 0;
  std::int32_t sectorsCounted = 0;
  std::int32_t totalDamage = 0;
  std::int32_t maxHp = 0;
};

// Five before/after pairs: hero level, QP, the crafting items b, a and ex.
struct StageResultGains {
  struct Pair {
    std::int32_t before = 0;
    std::int32_t after = 0;
  };
  Pair level;
  Pair qp;
  Pair craft[3];
};

// Kind 0 is granted whatever the rank; kind 1 only at EX (the only kind
// announced here).
struct StageReward {
  std::int32_t kind = 0;
  std::int32_t itemId = -1;
  std::int32_t count = 0;
};

struct StageRewardList {
  static constexpr std::uint64_t kCapacity = 8;
  std::uint64_t count = 0;
  StageReward entries[kCapacity];
};

struct CostumeUnlockList {
  static constexpr std::uint64_t kCapacity = 16;
  std::uint64_t count = 0;
  std::uint32_t ids[kCapacity] = {};
};

// Rank points and their reverse (2, 1, 0, -1 to EX, A, B, C; any other
// value to -1).
std::int32_t resultRankPoints(std::int32_t rank);
std::int32_t resultRankOfPoints(std::int32_t points);
// The sum of the four ranks' points divided by 4 (truncated), as a rank.
std::int32_t combineResultRanks(const std::int32_t ranks[4]);
// Damage taken as a rounded percentage of the maximum health (a maximum of
// 0 or less counts as 1): totalDamage / maxHp x 100 + 0.5 in single
// precision, truncated; a value that is not finite or beyond the 32-bit
// range clamps to it.
std::int32_t damagePercent(std::int32_t totalDamage, std::int32_t maxHp);

// The active skills heroKind learned or improved from levelBefore to
// levelAfter, at most ten, in the order of the rows at the later level: a
// skill group new at that level gives {kind 0, -1, new row's id}, one whose
// grade rose {kind 1, old row's id, new row's id}; rows the hero database
// lacks are left out. Nothing without the hero database.
void collectLearnedActiveSkills(std::int32_t heroKind, std::int32_t levelBefore, std::int32_t levelAfter,
                                ActiveSkillEntryList& out);

class StageResult final : public ovn::TaskBase {
public:
  enum Rank : std::int32_t { kRankNone = -1, kRankEx = 0, kRankA = 1, kRankB = 2, kRankC = 3 };
  // Category ranks, in the order they are stored.
  enum Category : std::int32_t { kKo = 0, kCombo = 1, kSuppression = 2, kDamage = 3 };
  static constexpr std::int32_t kFinishedPhase = 21;
  static constexpr std::int32_t kConfirmPhase = 20;
  // The tutorial the bonus notices ask for.
  static constexpr std::int32_t kBonusTutorial = 74;

  // The existing result, or a new one (tag "StageResult") under parent with
  // copies of the records (their counts held to their capacities), the view
  // made with viewParams {master index, hero kind}; null without a parent.
  // stageName is the stage's set name; stageValue goes to the side-mission
  // judgement only.
  static StageResult* create(ovn::TaskBase* parent, std::int32_t heroKind, const StageResultScores& scores,
                             const StageResultGains& gains, const InstallSkillGainList& pickupSkills,
                             const InstallSkillGainList& challengeSkills, const SideMissionResultList& sideMissions,
                             const StageRewardList& rewards, const CostumeUnlockList& costumes,
                             const std::int32_t viewParams[2], float clearTime, const char* stageName,
                             std::int32_t stageValue);
  static StageResult* getInstance();
  ~StageResult() override;

  // Becoming ready: one frame, then until every part has loaded, then the
  // setup (ranks evaluated and handed to the view), then true.
  bool query() override;
  void execute(float dt) override;
  void executePaused(float) override {}
  void draw(float dt) override;

  // Takes effect at the first update after the result is ready.
  void start();
  // Not started (or start consumed) and the view hidden: true before start
  // and once the view has played "out".
  bool isFinished() const;
  std::int32_t getOverallRank() const { return overallRank_; }

  std::int32_t phase() const { return phase_; }
  std::int32_t readyState() const { return readyState_; }
  std::int32_t rank(std::int32_t category) const {
    return category >= 0 && category < 4 ? ranks_[category] : kRankNone;
  }
  std::int32_t heroKind() const { return heroKind_; }
  const StageResultScores& scores() const { return scores_; }
  const StageResultGains& gains() const { return gains_; }
  const InstallSkillGainList& pickupSkills() const { return pickupSkills_; }
  const InstallSkillGainList& challengeSkills() const { return challengeSkills_; }
  const SideMissionResultList& sideMissions() const { return sideMissions_; }
  const StageRewardList& rewards() const { return rewards_; }
  const CostumeUnlockList& costumes() const { return costumes_; }
  float clearTime() const { return clearTime_; }
  const ovn::SimpleString& stageName() const { return stageName_; }
  std::int32_t stageValue() const { return stageValue_; }
  const StageResultView& view() const { return view_; }
  const ActiveSkillDialog& activeSkillDialog() const { return activeSkillDialog_; }
  const D2aSideMissionJudgeDialog& sideMissionDialog() const { return sideMissionDialog_; }
  const InstallSkillDialog& pickupSkillDialog() const { return pickupSkillDialog_; }
  const InstallSkillDialog& challengeSkillDialog() const { return challengeSkillDialog_; }

private:
  StageResult(ovn::TaskBase* parent, std::int32_t heroKind, const StageResultScores& scores,
              const StageResultGains& gains, const InstallSkillGainList& pickupSkills,
              const InstallSkillGainList& challengeSkills, const SideMissionResultList& sideMissions,
              const StageRewardList& rewards, const CostumeUnlockList& costumes, const std::int32_t viewParams[2],
              float clearTime, const char* stageName, std::int32_t stageValue);

  bool partsLoaded();
  void evaluateRanks();
  void handValuesToView();
  void readDecide();
  void stepPhase(float dt);
  void showFilter();
  void updateInstallSkillDialog(InstallSkillDialog& dialog, float dt);
  void openInstallSkillDialog(InstallSkillDialog& dialog, const char* titleKey);
  void announceBonus();
  void announceCostume();
  void finish();

  std::int32_t heroKind_ = 1;
  std::int32_t phase_ = 0;
  std::int32_t readyState_ = 0;
  StageResultView view_;
  ActiveSkillDialog activeSkillDialog_;
  D2aSideMissionJudgeDialog sideMissionDialog_;
  ovn::D2aTask* filter_ = nullptr;
  D2aObjSimpleInLoopOut2 filterState_;
  bool filterReady_ = false;
  InstallSkillDialog pickupSkillDialog_;
  InstallSkillDialog challengeSkillDialog_;
  InstallSkillGainList pickupSkills_;
  InstallSkillGainList challengeSkills_;
  SideMissionResultList sideMissions_;
  StageRewardList rewards_;
  CostumeUnlockList costumes_;
  StageResultScores scores_;
  StageResultGains gains_;
  float clearTime_ = 0.0f;
  ovn::SimpleString stageName_;
  std::int32_t stageValue_ = 0;
  std::int32_t ranks_[4] = {kRankNone, kRankNone, kRankNone, kRankNone};
  std::int32_t overallRank_ = kRankNone;
  bool startRequested_ = false;
  bool decidePressed_ = false;
  bool closeTold_ = false;
  std::uint64_t rewardIndex_ = 0;
  std::uint64_t costumeIndex_ = 0;
};

}  // namespace vask
