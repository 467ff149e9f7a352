/*
 * Runs the result screen as one task with a numbered phase. query is polled until the parts have
 * loaded and the ranks have been worked out and handed to the view; start then asks the next
 * execute to open phase 1. From there readDecide turns key presses into phase changes, and
 * stepPhase opens the dialogs in a fixed order: learned skills, pickup skills, side missions,
 * challenge skills, the bonus for an EX rank and the costumes, passing over those with nothing to
 * show. The last confirmation leads to finish, and isFinished holds once the view has closed.
 */
#include "game/menu/result/stage_result.h"

#include <cmath>
#include <cstring>
#include <new>

#include "engine/app/message/message_send.h"
#include "engine/core/memory.h"
#include "engine/core/name_id.h"
#include "engine/core/simple_string_wide.h"
#include "engine/text/text_database_system.h"
#include "game/chara/kind/costume_manager.h"
#include "game/database/hero_db.h"
#include "game/database/item_data.h"
#include "game/database/result_db.h"
#include "game/menu/overlay/d2a_scroll_info.h"
#include "game/menu/result/result_texts.h"
#include "game/stage/step_echo.h"
#include "game/ui/common_dialog.h"
#include "game/ui/d2a_tree.h"
#include "game/ui/hud_utility.h"
#include "game/ui/menu_input.h"

namespace vask {
namespace {

StageResult* stageResultInstance = nullptr;

constexpr const char* kFilterFile = "result_p_filter_00.d2b";
constexpr std::int32_t kSoundDecide = 6;
constexpr std::int32_t kFilterLayer = 30;
constexpr float kFilterDepth = -5.0f;
constexpr std::int32_t kTutorialCategory = 32;
constexpr std::int32_t kTutorialCode = 100013;

// The help bar's menu path of the result: 3-9.
constexpr std::int32_t kMenuPath[2] = {3, 9};
constexpr const char* kRankNames[4] = {"EX", "A", "B", "C"};
// The pickup dialog's icons start from their grid slots.
constexpr float kNoFixedStart[2] = {0.0f, 0.0f};

template <class List>
List clampedCopy(const List& list) {
  List copy = list;
  if (copy.count > List::kCapacity) copy.count = List::kCapacity;
  return copy;
}

}  // namespace

std::int32_t resultRankPoints(std::int32_t rank) {
  switch (rank) {
    case StageResult::kRankEx:
      return 2;
    case StageResult::kRankA:
      return 1;
    case StageResult::kRankB:
      return 0;
    case StageResult::kRankC:
      return -1;
    default:
      return 0;
  }
}

std::int32_t resultRankOfPoints(std::int32_t points) {
  switch (points) {
    case 2:
      return StageResult::kRankEx;
    case 1:
      return StageResult::kRankA;
    case 0:
      return StageResult::kRankB;
    case -1:
      return StageResult::kRankC;
    default:
      return StageResult::kRankNone;
  }
}

std::int32_t combineResultRanks(const std::int32_t ranks[4]) {
  std::int32_t sum = 0;
  for (std::int32_t i = 0; i < 4; ++i) sum += resultRankPoints(ranks[i]);
  // The division drops the fraction towards zero, which pulls mixed results towards B. EX, A, A, A
  // gives 5 / 4 = 1, an A; C, C, C, B gives -3 / 4 = 0, a B. An overall EX or C therefore needs
  // that rank in all four.
  return resultRankOfPoints(sum / 4);
}

std::int32_t damagePercent(std::int32_t totalDamage, std::int32_t maxHp) {
  // A maximum of 0 or less counts as 1, so the division is defined: 5 damage then reads as 500
  // percent. The added 0.5 rounds to the nearest whole number: 1 of 8 is 12.5, becomes 13.0 and
  // gives 13.
  const float hp = maxHp <= 0 ? 1.0f : static_cast<float>(maxHp);
  const float value = static_cast<float>(totalDamage) / hp * 100.0f + 0.5f;
  // The statistics come from the creator: a quotient outside the 32-bit
  // range is held at its end instead of being converted.
  if (!std::isfinite(value)) return value > 0.0f ? 2147483647 : -2147483647 - 1;
  // 2147483520 is the largest float below 2^31, so what passes both tests fits the conversion;
  // converting a float outside the range of int32 would be undefined.
  if (value >= 2147483520.0f) return 2147483647;
  if (value <= -2147483648.0f) return -2147483647 - 1;
  return static_cast<std::int32_t>(value);
}

namespace {

struct SkillRow {
  std::int32_t id = 0;
  std::int32_t group = 0;
  std::int32_t grade = 0;
};

bool readSkillRow(const HeroDB& heroes, std::int32_t index, SkillRow& out) {
  const std::uint8_t* record = index >= 0 ? heroes.recordAt(index) : nullptr;
  if (!record) return false;
  std::memcpy(&out.id, record, sizeof out.id);
  out.group = static_cast<std::int8_t>(record[20]);
  out.grade = static_cast<std::int8_t>(record[21]);
  return true;
}

}  // namespace

// Compares the hero's skill rows at the two levels, group by group. A group absent before is new;
// one with a higher grade is improved; an equal or lower grade is left out. If group 4 goes from
// grade 1 to grade 2, one improved entry carries both ids. Without the hero database the list
// comes back empty.
void collectLearnedActiveSkills(std::int32_t heroKind, std::int32_t levelBefore, std::int32_t levelAfter,
                                ActiveSkillEntryList& out) {
  out.count = 0;
  const HeroDB* heroes = HeroDB::getInstance();
  if (!heroes) return;
  ovn::SimpleVector<std::int32_t> before;
  ovn::SimpleVector<std::int32_t> after;
  heroes->collectCharaRows(heroKind, levelBefore, before);
  heroes->collectCharaRows(heroKind, levelAfter, after);
  for (std::int32_t index : after) {
    if (out.count >= ActiveSkillEntryList::kCapacity) break;
    SkillRow now;
    if (!readSkillRow(*heroes, index, now)) continue;
    bool found = false;
    SkillRow old;
    for (std::int32_t earlier : before) {
      // The break leaves old holding the matching row. When nothing matches, old may still hold a
      // row of another group, so it is read below only when found is set.
      if (readSkillRow(*heroes, earlier, old) && old.group == now.group) {
        found = true;
        break;
      }
    }
    if (found && old.grade >= now.grade) continue;
    ActiveSkillEntry& entry = out.entries[out.count++];
    entry.kind = found ? ActiveSkillEntry::kImproved : ActiveSkillEntry::kNew;
    entry.oldSkillId = found ? old.id : -1;
    entry.newSkillId = now.id;
  }
}

// ---- Creation ----

StageResult* StageResult::create(ovn::TaskBase* parent, std::int32_t heroKind, const StageResultScores& scores,
                                 const StageResultGains& gains, const InstallSkillGainList& pickupSkills,
                                 const InstallSkillGainList& challengeSkills,
                                 const SideMissionResultList& sideMissions, const StageRewardList& rewards,
                                 const CostumeUnlockList& costumes, const std::int32_t viewParams[2],
                                 float clearTime, const char* stageName, std::int32_t stageValue) {
  // While an instance exists, it is returned as it is and the new arguments are ignored.
  if (stageResultInstance) return stageResultInstance;
  if (!parent) return nullptr;
  return new ("StageResult") StageResult(parent, heroKind, scores, gains, pickupSkills, challengeSkills, sideMissions,
                                         rewards, costumes, viewParams, clearTime, stageName, stageValue);
}

StageResult* StageResult::getInstance() { return stageResultInstance; }

StageResult::StageResult(ovn::TaskBase* parent, std::int32_t heroKind, const StageResultScores& scores,
                         const StageResultGains& gains, const InstallSkillGainList& pickupSkills,
                         const InstallSkillGainList& challengeSkills, const SideMissionResultList& sideMissions,
                         const StageRewardList& rewards, const CostumeUnlockList& costumes,
                         const std::int32_t viewParams[2], float clearTime, const char* stageName,
                         std::int32_t stageValue)
    : TaskBase(parent, "StageResult", 0, 0),
      heroKind_(heroKind),
      view_(viewParams),
      sideMissionDialog_(clampedCopy(sideMissions), ovn::crc32String(stageName ? stageName : "")),
      pickupSkillDialog_(pickupSkills, false, kNoFixedStart),
      challengeSkillDialog_(challengeSkills, true, InstallSkillDialog::kChallengeStart),
      pickupSkills_(pickupSkills),
      challengeSkills_(challengeSkills),
      sideMissions_(clampedCopy(sideMissions)),
      rewards_(clampedCopy(rewards)),
      costumes_(clampedCopy(costumes)),
      scores_(scores),
      gains_(gains),
      clearTime_(clearTime),
      stageValue_(stageValue) {
  stageResultInstance = this;
  stageName_.assignCStr(stageName ? stageName : "");
  // A failed allocation leaves the filter out, and the code that updates, shows and draws it tests
  // for null. The block comes from ovn::memory, so the destructor ends the object by hand and
  // releases the block there instead of using delete.
  if (void* block = ovn::memory::allocate(sizeof(ovn::D2aTask), "StageResult", 0)) {
    filter_ = new (block) ovn::D2aTask(kFilterFile, 1);
  }
}

StageResult::~StageResult() {
  filterState_ = D2aObjSimpleInLoopOut2();
  if (filter_) {
    filter_->~D2aTask();
    ovn::memory::release(filter_);
    filter_ = nullptr;
  }
  if (stageResultInstance == this) stageResultInstance = nullptr;
}

// ---- Becoming ready ----

bool StageResult::partsLoaded() {
  // Each question stands to the left of &&, so it is asked even when an earlier part is still
  // loading; the other order would skip the calls after the first false.
  bool loaded = !view_.isLoading();
  loaded = !activeSkillDialog_.isLoading() && loaded;
  loaded = !sideMissionDialog_.isLoading() && loaded;
  // Both are asked every frame: isReady also fills each icon grid.
  loaded = pickupSkillDialog_.isReady() && loaded;
  loaded = challengeSkillDialog_.isReady() && loaded;
  if (!filterReady_) {
    if (isD2aTreeLoaded(filter_)) {
      filterReady_ = true;
      if (filter_) {
        // Runs once, when the tree has loaded. With the active flag cleared, the filter rests at
        // frame 0 until showFilter sets the flag.
        filter_->flags_ &= static_cast<std::uint8_t>(~ovn::D2aTask::kFlagActive);
        filter_->setFrame(0.0f);
        filterState_ = D2aObjSimpleInLoopOut2(filter_);
        setD2aTreeLayerAndDepth(filter_, kFilterLayer, kFilterDepth);
      }
    } else {
      loaded = false;
    }
  }
  return loaded;
}

// Takes at most one step per call, so with everything loaded it first answers true on the fourth
// call: begin, load check, evaluation, ready. The view is set up before it is given values, and
// the ranks exist before they are handed over.
bool StageResult::query() {
  switch (readyState_) {
    case 0:
      readyState_ = 1;
      return false;
    case 1:
      if (partsLoaded()) readyState_ = 2;
      return false;
    case 2:
      view_.setup();
      evaluateRanks();
      handValuesToView();
      readyState_ = 4;
      return false;
    default:
      return true;
  }
}

void StageResult::evaluateRanks() {
  static const StageEvaluation kNoStage;
  const ResultDB* results = ResultDB::getInstance();
  const StageEvaluation& stage = results ? results->findStage(ovn::crc32String(stageName_.c_str())) : kNoStage;
  // Stored ko, combo, suppression, damage; the database's kinds are 0 ko,
  // 1 combo, 2 damage, 3 suppression.
  ranks_[kKo] = stage.rankOf(0, scores_.totalKill);
  ranks_[kCombo] = stage.rankOf(1, scores_.maxCombo);
  // Subtracted in 64 bits, since two 32-bit values can differ by more than 32 bits hold, then held
  // at the 32-bit ends. 3 sectors held against 5 counted gives -2, and equal numbers give 0.
  const std::int64_t suppression = static_cast<std::int64_t>(scores_.sectorsHeld) - scores_.sectorsCounted;
  const std::int32_t held = suppression < -2147483647 - 1   ? -2147483647 - 1
                            : suppression > 2147483647 ? 2147483647
                                                       : static_cast<std::int32_t>(suppression);
  ranks_[kSuppression] = stage.rankOf(3, held);
  ranks_[kDamage] = stage.rankOf(2, damagePercent(scores_.totalDamage, scores_.maxHp));
  overallRank_ = combineResultRanks(ranks_);
}

void StageResult::handValuesToView() {
  view_.setKoRow(scores_.totalKill, ranks_[kKo]);
  view_.setComboRow(scores_.maxCombo, ranks_[kCombo]);
  view_.setSectorRow(scores_.sectorsHeld, scores_.sectorsCounted, ranks_[kSuppression]);
  view_.setDamageRow(damagePercent(scores_.totalDamage, scores_.maxHp), ranks_[kDamage]);
  view_.setOverallRank(overallRank_);
  view_.setClearTime(clearTime_);
  view_.setLevels(gains_.level.before, gains_.level.after);
  view_.setQp(gains_.qp.before, gains_.qp.after);
  // The craft gains are stored as B, A, EX, so index 0 goes to B and index 1 to A.
  view_.setCraftItemB(gains_.craft[0].before, gains_.craft[0].after);
  view_.setCraftItemA(gains_.craft[1].before, gains_.craft[1].after);
  view_.setCraftItemEx(gains_.craft[2].before, gains_.craft[2].after);
}

// ---- Frame ----

void StageResult::start() { startRequested_ = true; }

// A start that execute hasn't taken up yet counts as unfinished, so asking straight after start
// doesn't answer true just because the view is still closed.
bool StageResult::isFinished() const { return !startRequested_ && view_.viewState() == 0; }

void StageResult::execute(float dt) {
  if (startRequested_) {
    startRequested_ = false;
    phase_ = 1;
    closeTold_ = false;
    view_.open();
    echoStep("result: overall rank %s", kRankNames[shownRank(overallRank_)]);
    echoStep("result: damage taken %d%%", static_cast<int>(damagePercent(scores_.totalDamage, scores_.maxHp)));
    if (D2AScrollInfo* bar = D2AScrollInfo::getInstance()) {
      bar->clearMessage();
      bar->setCaptionPath(kMenuPath[0], kMenuPath[1], -1, -1);
      bar->setKeyHelpById(ovn::crc32String("SYS_MENU_3-9_KEYHELP"));
      bar->open(false);
    }
  }
  if (phase_ == 0) return;
  // The key is read before the dialogs and stepPhase run, so a press acts in the same frame: a
  // decide that moves phase 1 to 2 lets stepPhase open the skill dialog at once.
  readDecide();
  view_.updateView(dt);
  if (filter_ && filterReady_) {
    filter_->update(dt);
    filterState_.update(dt);
  }
  updateInstallSkillDialog(pickupSkillDialog_, dt);
  updateInstallSkillDialog(challengeSkillDialog_, dt);
  stepPhase(dt);
  if (phase_ == kFinishedPhase && view_.viewState() == 0 && !closeTold_) {
    closeTold_ = true;
    echoStep("result: closed");
  }
}

void StageResult::readDecide() {
  // Holds for one frame. A press made while a side mission is still sliding or animating is
  // therefore lost, not saved up for later.
  decidePressed_ = false;
  // The screen's own pages (its rows and its last confirmation) take the
  // decide key alone and refuse the others; the dialogs between read their
  // own keys.
  const bool ownPage = phase_ == 1 || phase_ == kConfirmPhase;
  if (ownPage) refuseUntakenPress();
  if (!isMenuKeyTriggered(kMenuKeyDecide)) return;
  // The decide skips the rows' opening or leaves the page: either way it
  // is heard.
  if (ownPage && (view_.viewState() == 1 || view_.viewState() == 2)) playUiSound(kSoundDecide);
  switch (phase_) {
    case 1:
      if (view_.decide()) phase_ = 2;
      break;
    case 3:
      if (activeSkillDialog_.decide()) phase_ = 4;
      break;
    case 6:
      pickupSkillDialog_.decidePressed = true;
      if (pickupSkillDialog_.decide()) phase_ = 7;
      break;
    case 9:
      // The answer isn't used: this dialog moves on in stepPhase, which combines decidePressed_
      // with isRowComplete.
      sideMissionDialog_.decide();
      break;
    case 12:
      challengeSkillDialog_.decidePressed = true;
      if (challengeSkillDialog_.decide()) phase_ = 13;
      break;
    case kConfirmPhase:
      if (view_.decide()) finish();
      break;
    default:
      break;
  }
  decidePressed_ = true;
}

void StageResult::showFilter() {
  if (!filter_ || !filterReady_) return;
  // A filter that is already up and playing is left alone, so going from one dialog to the next
  // doesn't start its opening animation again.
  if ((filter_->flags_ & ovn::D2aTask::kFlagActive) != 0 && (filter_->flags_ & ovn::D2aTask::kFlagPlaying) != 0) {
    return;
  }
  filter_->flags_ |= ovn::D2aTask::kFlagActive | ovn::D2aTask::kFlagDisplay;
  filterState_.setState(D2aObjSimpleInLoopOut2::kIn, false, true);
}

void StageResult::updateInstallSkillDialog(InstallSkillDialog& dialog, float dt) {
  dialog.update(dt);
  dialog.icons().update(dt);
  if (dialog.revealing != 0 && !dialog.revealStep()) dialog.revealing = 0;
}

void StageResult::openInstallSkillDialog(InstallSkillDialog& dialog, const char* titleKey) {
  dialog.prepareWithTitle(titleKey);
  dialog.open();
  dialog.revealIndex = 0;
  dialog.revealing = 1;
  showFilter();
}

// The four dialog sections use three phases each: open or skip, run, wait for the end. A section
// with nothing to show jumps to the first phase of the next one: without learned skills, phase 2
// goes to 5, and phase 5 is looked at in the next frame. The switch runs once per call, so a
// skipped section costs a frame.
void StageResult::stepPhase(float dt) {
  switch (phase_) {
    case 2: {
      ActiveSkillEntryList learned;
      collectLearnedActiveSkills(heroKind_, gains_.level.before, gains_.level.after, learned);
      if (learned.count == 0) {
        phase_ = 5;
        break;
      }
      phase_ = 3;
      activeSkillDialog_.setEntries(learned);
      activeSkillDialog_.setHeroKind(heroKind_);
      activeSkillDialog_.prepare();
      activeSkillDialog_.open();
      showFilter();
      break;
    }
    case 3:
      activeSkillDialog_.update(dt);
      break;
    case 4:
      activeSkillDialog_.update(dt);
      if (activeSkillDialog_.isClosed()) phase_ = 5;
      break;
    case 5:
      if (pickupSkillDialog_.isEmpty()) {
        phase_ = 8;
        break;
      }
      phase_ = 6;
      openInstallSkillDialog(pickupSkillDialog_, "SYS_MENU_3-9_preview_title_2");
      break;
    case 6:
      if (pickupSkillDialog_.isIdle()) phase_ = 7;
      break;
    case 7:
      if (pickupSkillDialog_.isIdle()) phase_ = 8;
      break;
    case 8:
      if (sideMissionDialog_.count() == 0) {
        phase_ = 11;
        break;
      }
      phase_ = 9;
      sideMissionDialog_.prepare();
      sideMissionDialog_.open();
      showFilter();
      break;
    case 9:
      sideMissionDialog_.update(dt);
      // Closed is tested first, so next isn't called on a dialog that has ended. After the last
      // order next itself closes the dialog, and a later frame sees that here.
      if (sideMissionDialog_.isClosed()) {
        phase_ = 10;
      } else if (sideMissionDialog_.isRowComplete() && decidePressed_) {
        sideMissionDialog_.next();
      }
      break;
    case 10:
      sideMissionDialog_.update(dt);
      if (sideMissionDialog_.isClosed()) phase_ = 11;
      break;
    case 11:
      if (challengeSkillDialog_.isEmpty()) {
        phase_ = 14;
        break;
      }
      phase_ = 12;
      openInstallSkillDialog(challengeSkillDialog_, "SYS_MENU_3-9_preview_title_3");
      break;
    case 12:
      if (challengeSkillDialog_.isIdle()) phase_ = 13;
      break;
    case 13:
      if (challengeSkillDialog_.isIdle()) phase_ = 14;
      break;
    case 14:
      // The rewards are announced for an overall EX alone; other ranks go straight to the
      // costumes.
      if (overallRank_ == kRankEx) {
        rewardIndex_ = 0;
        phase_ = 15;
      } else {
        phase_ = 17;
      }
      break;
    case 15:
      announceBonus();
      break;
    case 16:
      phase_ = 17;
      break;
    case 17:
      if (costumes_.count != 0) {
        costumeIndex_ = 0;
        phase_ = 18;
      } else {
        phase_ = kConfirmPhase;
      }
      break;
    case 18:
      announceCostume();
      break;
    case 19:
      phase_ = kConfirmPhase;
      break;
    default:
      break;
  }
}

void StageResult::announceBonus() {
  // Called each frame of phase 15, and waits here while a dialog is open. A call then handles at
  // most one reward of kind 1, with rewardIndex_ kept between calls; entries of other kinds are
  // passed over. With kinds 2, 1, 1 the first call announces the second entry, the next one the
  // third, and the one after that moves to phase 16.
  if (isAnyDialogOpen()) return;
  const ItemData* items = ItemData::getInstance();
  if (!items) {
    phase_ = 16;
    return;
  }
  while (rewardIndex_ < rewards_.count) {
    const StageReward& reward = rewards_.entries[rewardIndex_++];
    if (reward.kind != 1) continue;
    ovn::SimpleStringWide text;
    if (reward.itemId < 0 || !lookUpResultText(ovn::crc32String("SYS_MENU_3-9_dialog_1"), text)) {
      phase_ = 16;
      return;
    }
    // The message after this block goes out whether or not a dress is found; without one, no
    // dialog opens here, and the next call carries on with the next reward.
    if (const DressRecord* dress = items->findDress(reward.itemId)) {
      ovn::SimpleStringWide name;
      lookUpResultText(dress->nameTextId, name);
      hudUtility::replaceAll(text, text, u"[item_name]", name.c_str());
      showFilter();
      openDecisionDialogText(text.c_str(), false, 0, false, 0);
    }
    message::postMessageIntBool({kTutorialCategory, kTutorialCode, 0}, 1, false, kBonusTutorial, true);
    return;
  }
  phase_ = 16;
}

void StageResult::announceCostume() {
  if (isAnyDialogOpen()) return;
  if (costumeIndex_ >= costumes_.count) {
    phase_ = 19;
    return;
  }
  const std::uint32_t costume = costumes_.ids[costumeIndex_++];
  const CostumeManager* manager = CostumeManager::getInstance();
  const char* nameKey = manager ? manager->getCostumeName(costume) : nullptr;
  const std::int32_t charaId = manager ? manager->getCostumeCharaId(costume) : -1;
  const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance();
  ovn::SimpleStringWide text;
  // A costume without a name key ends the whole sequence, so costumes after it in the list aren't
  // announced either; the same holds without the manager or the text database.
  if (!nameKey || nameKey[0] == '\0' || !texts) {
    phase_ = 19;
    return;
  }
  texts->getString(ovn::crc32String("SYS_MENU_3-9_dialog_2"), text, false);
  ovn::SimpleStringWide name;
  texts->getString(ovn::crc32String(nameKey), name, false);
  hudUtility::replaceAll(text, text, u"[item_name]", name.c_str());
  ovn::SimpleStringWide chara;
  texts->getCharaNameShort(charaId, chara);
  hudUtility::replaceAll(text, text, u"[char_name]", chara.c_str());
  showFilter();
  openDecisionDialogText(text.c_str(), false, 0, false, 0);
}

void StageResult::finish() {
  phase_ = kFinishedPhase;
  view_.close();
  // The closing animation is started for a filter that showFilter put up; if no dialog was shown,
  // it is inactive and stays so.
  if (filter_ && filterReady_ && (filter_->flags_ & ovn::D2aTask::kFlagActive) != 0 &&
      (filter_->flags_ & ovn::D2aTask::kFlagPlaying) != 0) {
    filterState_.setState(D2aObjSimpleInLoopOut2::kOut, false, true);
  }
  if (D2AScrollInfo* bar = D2AScrollInfo::getInstance()) bar->close();
}

void StageResult::draw(float) {
  if (phase_ == 0) return;
  if (filter_ && filterReady_) filter_->draw();
  pickupSkillDialog_.draw();
  pickupSkillDialog_.icons().draw();
  challengeSkillDialog_.draw();
  challengeSkillDialog_.icons().draw();
  view_.drawView();
  activeSkillDialog_.draw();
  sideMissionDialog_.draw();
}

}  // namespace vask
