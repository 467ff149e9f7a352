/*
 * Runs the main menu as one scene and turns the way the player leaves it into the next sequence.
 * Save data enters through onApplyUserData and onApplySlot, lives in menuData_ while the pages use
 * it, and leaves through onWriteUserData and onWriteOptions, which do nothing until a load has
 * filled the copy. Whoever ends the menu stores the target first (stage id, event name, event
 * value) and then calls setNextCode. selectNext reads those fields, together with the resume point
 * taken from the slot, to build the list of steps that follows.
 */
#include "game/flow/main_menu_sequence.h"


#include "engine/core/name_id.h"
#include "game/chara/kind/costume_manager.h"
#include "game/database/difficulty_db.h"
#include "game/database/stage_list.h"
#include "game/database/tutorial.h"
#include "game/event/runtime/event_manager.h"
#include "game/flow/menu_task.h"
#include "game/flow/sequence_param.h"
#include "game/flow/sequence_vask_data.h"
#include "game/save/user_options.h"
#include "game/save/user_slot_data.h"
#include "game/stage/game_task.h"

namespace vask {
namespace {

// Assigned after the constructor returns, so code that runs while the menu task is being built
// still gets the earlier value from getInstance.
MainMenuSequence* mainMenuSequenceInstance = nullptr;

constexpr std::int32_t kMainMenuSequenceCategoryInfo = 2048;
constexpr std::int32_t kAnotherBattlePage = 3;
constexpr std::int32_t kEventGalleryPage = 9;

MainMenuSequenceParam menuStep(std::int32_t page, std::int32_t argument, std::int32_t extra) {
  MainMenuSequenceParam param;
  param.page = page;
  param.argument = argument;
  param.extra = extra;
  return param;
}

StageSelectSequenceParam stageSelectStep(bool flag) {
  StageSelectSequenceParam param;
  param.flag = flag;
  return param;
}

// The costume a character is granted for previous save data; 0 when none.
std::uint32_t previousSaveBonusCostume(std::int32_t charaId) {
  // A missing costume table and a character without such a costume both give 0; onApplyUserData
  // checks for the table beforehand to keep the two cases apart. When several costumes match, the
  // first listed is taken.
  const CostumeManager* costumes = CostumeManager::getInstance();
  if (!costumes) return 0;
  ovn::SimpleVector<std::uint32_t> ids;
  costumes->listCostumesByUnlock(charaId, CostumeManager::kUnlockTarvisData, ids);
  return ids.count() == 0 ? 0 : ids[0];
}

}  // namespace

MainMenuSequence* MainMenuSequence::createInstance(ovn::TaskBase* parent, std::int32_t page, std::int32_t argument,
                                                   std::int32_t extra) {
  if (!parent) return nullptr;
  mainMenuSequenceInstance = new ("MainMenuSequence::instance__") MainMenuSequence(parent, page, argument, extra);
  return mainMenuSequenceInstance;
}

MainMenuSequence* MainMenuSequence::getInstance() { return mainMenuSequenceInstance; }

// subscription_ is declared last, so it is constructed after doneTutorials_ and destroyed before
// it. Its callback captures this and pushes into that vector, so keep that order when adding
// members.
MainMenuSequence::MainMenuSequence(ovn::TaskBase* parent, std::int32_t page, std::int32_t argument, std::int32_t extra)
    : GameSequenceBase(parent, "MainMenuSequence"),
      page_(page),
      argument_(argument),
      extra_(extra),
      subscription_(kMainMenuSequenceCategoryInfo, [this](const messageData& m) { onInfoMessage(m); }) {
  doneTutorials_.setGrowth(2.0f);
  menuData_.thirdValue = extra;
  menuTask_ = MenuTask::setTask(this, page, argument);
}

MainMenuSequence::~MainMenuSequence() {
  // The comparison keeps an older scene that is destroyed late from clearing the pointer to a
  // newer one.
  if (mainMenuSequenceInstance == this) mainMenuSequenceInstance = nullptr;
}

void MainMenuSequence::setNextCode(std::int32_t code) {
  nextCode_ = code;
  requestSequenceEnd();
}

void MainMenuSequence::setNextEventName(const char* name) {
  std::size_t i = 0;
  // Stops at i = 63 at the latest, which leaves the last byte for the terminator: a 70-character
  // name fills indices 0 to 62 and the zero goes to 63. A null name fails the first test, so the
  // zero lands at index 0.
  for (; name && name[i] != '\0' && i + 1 < sizeof nextEventName_; ++i) nextEventName_[i] = name[i];
  nextEventName_[i] = '\0';
}

// Linear search by tutorial id, also used before both pushes to keep the list free of duplicates.
bool MainMenuSequence::isTutorialDone(std::int32_t tutorialId) const {
  for (std::int32_t done : doneTutorials_) {
    if (done == tutorialId) return true;
  }
  return false;
}

void MainMenuSequence::onInfoMessage(const messageData& message) {
  if (message.code != kCodeTutorialClosed) return;
  // A message without integers counts as tutorial 0.
  const std::int32_t id = message.data.intsB.size() > 0 ? message.data.intsB.at(0) : 0;
  if (!isTutorialDone(id)) doneTutorials_.push(id);
}

void MainMenuSequence::onApplyUserData(UserOptions& options, UserSlotData& record) {
  userDataApplied_ = true;
  // Both fills come before the cursor is taken from argument_, so the cursor handed over by the
  // returning step is the one that stays.
  menuData_.fillFromSlotRecord(record);
  menuData_.fillFromOptions(options);
  // Back from an another-battle stage: the list's cursor came with the step.
  if (page_ == kAnotherBattlePage) menuData_.anotherBattleCursor = argument_;
  // Without a resume point the two fields keep what they had; the initial stage id of 0 is what
  // selectNext reads as nothing to resume.
  if (record.hasResumePoint()) {
    resumeStageId_ = static_cast<std::uint32_t>(record.resumeFirst());
    resumeStepIndex_ = record.resumeSecond();
  }
  firstStageDone_ = record.flagAt(UserSlotData::kFlagFirstStageDone) != 0;
  // Without the costume table the bonus cannot be told: the mark stays
  // for a later visit rather than the bonus being lost for good.
  if (GameTask* game = GameTask::getInstance();
      game && game->hasPreviousSaveData() && CostumeManager::getInstance()) {
    // Cleared once for the whole game task, so a later load, even of another slot, does not grant
    // the bonus again.
    game->setPreviousSaveData(false);
    grantPreviousSaveBonus(record);
  }
  if (EventManager* events = EventManager::getInstance()) {
    // Ids start at 1 and the last one is included. Flags of ids that are not heroes are left
    // untouched.
    for (std::int32_t id = 1; id <= EventManager::kEventFlagCount; ++id) {
      if (EventManager::isHeroCharaId(id)) events->setEventFlag(id, record.heroCostume(id));
    }
  }
  // The list is rebuilt from the record, so a tutorial noted by onInfoMessage survives a reload
  // only if the record marks it too.
  doneTutorials_.clear();
  if (const Tutorial* tutorials = Tutorial::getInstance()) {
    const std::uint32_t count = tutorials->entryCount();
    // Bounded by the table and by the states a slot holds, whichever is shorter. The record is
    // indexed by table position while the list stores the entry's id: for an entry with id 7 at
    // position 3, state 3 is read and 7 is pushed.
    for (std::uint32_t i = 0; i < count && i < UserSlotData::kTutorialStateCount; ++i) {
      const auto index = static_cast<std::int32_t>(i);
      const TutorialEntry* entry = tutorials->findByIndex(index);
      if (entry && record.tutorialState(index) != 0 && !isTutorialDone(entry->id)) doneTutorials_.push(entry->id);
    }
  }
  if (MenuTask* menu = MenuTask::getInstance()) menu->refreshSaveLoadPage();
}

// Each bonus costume the slot lacks is granted; the dialog is due when one
// was.
void MainMenuSequence::grantPreviousSaveBonus(UserSlotData& record) {
  // A costume already owned does not raise the flag, so loading a slot that has them all shows no
  // dialog. If character 1 owns its costume, 2 has none to grant and 3 lacks one, only 3 is
  // written and the flag is set. It stays set until clearBenefitsPending.
  for (std::int32_t chara : kBonusCharas) {
    const std::uint32_t costume = previousSaveBonusCostume(chara);
    if (costume == 0 || record.heroItemFlag(chara, costume)) continue;
    record.setHeroItemFlag(chara, costume);
    benefitsPending_ = true;
  }
}

void MainMenuSequence::onApplySlot(std::int32_t index, UserSlotData& record) {
  if (index < 0 || index >= MenuUserDataCache::kSlotCount) return;
  menuData_.slots[index] = MenuProfileSummary::of(record);
  if (MenuTask* menu = MenuTask::getInstance()) menu->refreshSaveLoadPage();
}

void MainMenuSequence::onWriteUserData(UserSlotData& record) {
  // Before the first load the copy holds just its initial values, and writing those would replace
  // the slot's real data.
  if (userDataApplied_) menuData_.storeIntoSlotRecord(record);
}

void MainMenuSequence::onWriteOptions(UserOptions& options) {
  if (userDataApplied_) menuData_.storeIntoOptions(options);
}

void MainMenuSequence::selectNext(NextSequenceInfo& info) {
  switch (nextCode_) {
    case kCodeStory:
      // Resuming rebuilds the list around the saved stage, with a stage select at both ends.
      // resumeStepIndex_ is a position in that list, so adding or dropping a step here shifts
      // where existing slots resume.
      if (firstStageDone_ && resumeStageId_ != 0) {
        info.setSingle(stageSelectStep(false), SequenceVaskData(), false);
        info.buildStageChain(resumeStageId_, false);
        info.add(stageSelectStep(false));
        info.setCurrent(resumeStepIndex_);
      } else if (firstStageDone_) {
        // The opening stages are done but no stage is in progress, so no chain is needed.
        info.setNextCode(kSequenceStageSelect);
      } else {
        // The first play: the opening stages, then the stage select.
        info.setSingle(menuStep(-1, 0, 0), SequenceVaskData(), true);
        info.buildStageChain(ovn::crc32Constant("st000"), true);
        info.buildStageChain(ovn::crc32Constant("st001"), true);
        if (resumeStageId_ != 0) info.setCurrent(resumeStepIndex_);
        info.add(stageSelectStep(true));
      }
      break;
    case kCodeAnotherBattle:
      // Both ends of the chain keep the cursor: a battle left from its pause
      // goes back to the first step.
      info.setSingle(menuStep(kAnotherBattlePage, menuData_.anotherBattleCursor, extra_), SequenceVaskData(), false);
      info.buildStageChain(nextStageId_, false);
      info.add(menuStep(kAnotherBattlePage, menuData_.anotherBattleCursor, extra_));
      break;
    case kCodeEventReplay: {
      // A replay belongs to no stage: its scenes play on their own sets
      // (the stage falls back as an unnamed one does) and record nothing.
      static const StageRecord kNoStage;
      info.setSingle(menuStep(kEventGalleryPage, 0, 0), SequenceVaskData(), false);
      info.addEventList(nextEventName_, kNoStage, false, 0, false);
      // Unlike the opening step, which passes 0, the closing one carries nextEventValue_ back to
      // the gallery as its argument.
      info.add(menuStep(kEventGalleryPage, nextEventValue_, 0));
      break;
    }
    default:
      // Codes without a chain of their own pass straight through. nextCode_ starts as kCodeTitle,
      // so a menu that ends without setNextCode leads to the title.
      info.setNextCode(nextCode_);
      break;
  }
}

}  // namespace vask
