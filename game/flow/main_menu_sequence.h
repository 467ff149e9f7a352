#pragma once
// MainMenuSequence: the main menu, the scene of unit "Main Menu". One
// instance at a time.
//
// It keeps a copy of the save data the menu pages show and edit
// (MenuUserDataCache), the tutorials already seen, and what to do when the
// menu ends (nextCode): 1 title, 8 story, 4 multiplayer, 6 a stage of the
// another-battle list, 7 an event replay; other codes name the unit to
// restart at. Its child MenuTask creates the pages and runs them.
//
// It keeps no gallery record, and the save summaries carry no stage or
// preset values.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/app/message/message_subscription.h"
#include "engine/core/simple_vector.h"
#include "game/flow/game_sequence_base.h"
#include "game/flow/menu_user_data_cache.h"
#include "game/save/play_time.h"
#include "game/save/user_slot_data.h"

namespace vask {

class MenuTask;

class MainMenuSequence final : public GameSequenceBase {
public:
  static constexpr std::int32_t kCodeTitle = 1;
  static constexpr std::int32_t kCodeMultiplayer = 4;
  static constexpr std::int32_t kCodeAnotherBattle = 6;
  static constexpr std::int32_t kCodeEventReplay = 7;
  static constexpr std::int32_t kCodeStory = 8;
  static constexpr std::int32_t kEventNameSize = 64;

  // Allocates the scene (tag "MainMenuSequence::instance__") under parent
  // with its menu task (the page it opens, the gallery event value); null
  // without a parent.
  static MainMenuSequence* createInstance(ovn::TaskBase* parent, std::int32_t page, std::int32_t argument,
                                          std::int32_t extra);
  static MainMenuSequence* getInstance();
  ~MainMenuSequence() override;

  std::int32_t page() const { return page_; }
  std::int32_t argument() const { return argument_; }
  std::int32_t extra() const { return extra_; }

  // Stores the code and ends the scene ({1, 6}).
  void setNextCode(std::int32_t code);
  std::int32_t nextCode() const { return nextCode_; }
  void setNextStageId(std::uint32_t stageId) { nextStageId_ = stageId; }
  std::uint32_t nextStageId() const { return nextStageId_; }
  // Copied with at most 63 characters (null: empty).
  void setNextEventName(const char* name);
  const char* nextEventName() const { return nextEventName_; }
  void setNextEventValue(std::int32_t value) { nextEventValue_ = value; }
  const MenuUserDataCache& getMenuData() const { return menuData_; }
  MenuUserDataCache& getMenuData() { return menuData_; }
  bool isTutorialDone(std::int32_t tutorialId) const;
  const ovn::SimpleVector<std::int32_t>& doneTutorials() const { return doneTutorials_; }
  bool isBenefitsPending() const { return benefitsPending_; }
  void clearBenefitsPending() { benefitsPending_ = false; }
  MenuTask* menuTask() const { return menuTask_; }

  // The characters whose previous-save-data costume a slot is granted.
  static constexpr std::int32_t kBonusCharas[4] = {1, 2, 3, 16};

  // ---- The scene base's hooks ----
  // The copy of the slot and the options, the resume point, the
  // previous-save-data bonus (granted into the slot), the heroes' costumes
  // for the event manager, the tutorials seen.
  void onApplyUserData(UserOptions& options, UserSlotData& record) override;
  // The summary of slot index (0-9; others are ignored).
  void onApplySlot(std::int32_t index, UserSlotData& record) override;
  // The another-battle entries seen, the profile (its names only into a
  // record of the current language, whose stored names the copy shows).
  void onWriteUserData(UserSlotData& record) override;
  void onWriteOptions(UserOptions& options) override;
  void selectNext(NextSequenceInfo& info) override;

private:
  MainMenuSequence(ovn::TaskBase* parent, std::int32_t page, std::int32_t argument, std::int32_t extra);
  void onInfoMessage(const messageData& message);
  void grantPreviousSaveBonus(UserSlotData& record);

  std::int32_t page_;
  std::int32_t argument_;
  std::int32_t extra_;
  std::int32_t nextCode_ = kCodeTitle;
  bool firstStageDone_ = true;
  std::uint32_t nextStageId_ = 0;
  char nextEventName_[kEventNameSize] = {};
  bool benefitsPending_ = false;
  // The copy was taken: only then is it written back.
  bool userDataApplied_ = false;
  std::uint32_t resumeStageId_ = 0;
  std::int32_t resumeStepIndex_ = 0;
  std::int32_t nextEventValue_ = 0;
  MenuUserDataCache menuData_;
  ovn::SimpleVector<std::int32_t> doneTutorials_;
  MenuTask* menuTask_ = nullptr;
  message::MessageSubscription subscription_;
};

}  // namespace vask
