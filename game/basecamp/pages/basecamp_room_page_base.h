#pragma once
// BasecampRoomPageBase: the base of the pages on which the player meets one
// hero in a room, the player's room top (21) and a hero's private room
// (37). The page's common menu has a talk button; the base adds the talk
// with the room's hero (RoomTalk) and the bond-level reward sequence.
//
// Talk (reward steps 1-3): deciding the talk button locks the input and
// closes the menu; once it is out the help bar closes, the background band
// hides and the talk starts at the hero's bond level. When it ends, a line
// heard for the first time posts the unlock notice ({2048, 220117},
// "SYS_UNLOCK_022") and the talk result ({1, 95} hero, line for a rank
// talk; {1, 94} hero, line, set for an indexed talk); the menu, the help
// bar and the band come back, the page's edits go into the scene's data
// and the talk button's badge is refreshed; then the input unlocks.
//
// Bond rewards (reward steps 4-13), started by checkBondLevelUp when the
// hero's bond level lies above the level whose rewards were last shown:
// in order the costumes the bond unlocks ("SYS_MENU_2-1_dialog_2"), the
// dress recipes it unlocks ("SYS_MENU_2-1_dialog_3", several in
// "SYS_MENU_2-1_dialog_4"), and the install skills of the levels passed
// ("SYS_MENU_2-1_dialog_1", then the install-skill result dialog with its
// flying icons and the hero's voice). Each is applied to the page's copies
// (costume list, dress recipe states, item table) and announced to the
// user services ({1, 67}, {1, 66}). The shown level then becomes the bond
// level. The install skills of a level go into the 500-entry item table
// only whole: a level whose rewards do not fit keeps the shown level below
// it (an error-list notice tells it), so that the rewards are given when
// the player has made room, never lost.
//
// The input stays locked from the start of a sequence to its end. Every
// placeholder is replaced in all its occurrences.
//
// Buttons: a decided button leads to buttonPage (index), the page's table;
// the talk button leads nowhere, and a target outside the menus' page ids
// (the talk's 255) is no page (-1), so the menus are never asked for one.
// Cancel leaves to backPage.
//
// Load steps: 0 the menu page's load, 1 the result dialog and the menu
// loaded (its buttons made), 2 the menu not busy but for the hero's
// picture (which loads once the page runs), 3 onLoadFinished, 4 loaded.
//
// Missing databases skip their part: no bond table or costume manager the
// costume step, no item database the dress and install-skill steps; no
// sound manager no voice. A hero id the data does not list loads and saves
// the data's default record (which is never saved).
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/core/simple_string_wide.h"
#include "engine/core/simple_vector.h"
#include "game/basecamp/data/basecamp_data.h"
#include "game/basecamp/pages/basecamp_page_base.h"
#include "game/basecamp/room_talk.h"
#include "game/menu/result/install_skill_dialog.h"
#include "game/ui/item_slot_table.h"

namespace vask {

class BasecampRoomPageBase : public BasecampPageBase {
public:
  enum RewardStep : std::int32_t {
    kStepIdle = 0,
    kStepTalkStart = 1,
    kStepTalkPlaying = 2,
    kStepTalkEnd = 3,
    kStepCostume = 4,
    kStepDress = 5,
    kStepInstallSkill = 6,
    kStepAfterCostume = 7,
    kStepAfterDress = 8,
    kStepAfterInstallSkill = 9,
    kStepResultOpening = 10,
    kStepResult = 11,
    kStepResultPaging = 12,
    kStepEnd = 13,
  };
  // The room values of the two pages.
  static constexpr std::int32_t kRoomMyroom = 1;
  static constexpr std::int32_t kRoomPrivate = 3;
  // The talk button's target on the private room's table: no page.
  static constexpr std::int32_t kTalkTarget = 255;
  static constexpr std::int32_t kCodeTalkResultRank = 95;
  static constexpr std::int32_t kCodeTalkResultIndexed = 94;
  static constexpr std::int32_t kCodeUnlockNotice = 220117;
  static constexpr std::int32_t kCodeCostumeUnlock = 67;
  static constexpr std::int32_t kCodeDressUnlock = 66;
  static constexpr std::int32_t kCodeVoiceStart = 86;
  static constexpr std::int32_t kCodeVoiceEnd = 87;
  static constexpr std::int32_t kRewardVoiceKind = 5;
  static constexpr std::int32_t kMenuPicture = 1;
  static constexpr float kBackgroundDepth = 5100.0f;
  static constexpr std::int32_t kBackgroundLayer = 27;
  static constexpr float kIconStart[2] = {2200.0f, 600.0f};
  static constexpr const char* kTextInstallSkills = "SYS_MENU_2-1_dialog_1";
  static constexpr const char* kTextCostume = "SYS_MENU_2-1_dialog_2";
  static constexpr const char* kTextDress = "SYS_MENU_2-1_dialog_3";
  static constexpr const char* kTextDresses = "SYS_MENU_2-1_dialog_4";
  static constexpr const char* kTextTalkUnlock = "SYS_UNLOCK_022";
  static constexpr const char* kResultTitle = "SYS_MENU_3-9_preview_title_2";

  // talkKind: RoomTalk's room (2 the player's room, 3 a private room);
  // roomValue: 1 the player's room, 3 a private room.
  BasecampRoomPageBase(ovn::TaskBase* parent, const char* name, std::int32_t pageId, std::int32_t talkKind,
                       std::int32_t roomValue);
  ~BasecampRoomPageBase() override;

  bool isLoaded() override;
  // The menu page's step, then the reward step; a decided button's page.
  void execute(float dt) override;
  // While running: the common menu, the result dialog and its icons.
  void draw(float dt) override;
  // The base's start; menu background picture 1; the menu shows the hero.
  void startOpen() override;
  // The base's open; the hero panel, the background, the buttons, the menu
  // in, the talk badge.
  void open() override;
  // See the file comment; nothing while the input is locked.
  void handleInput() override;
  std::int32_t getNextPage() override { return backPage(); }
  void loadFromUserData(BasecampData& data) override;
  void saveToUserData(BasecampData& data) override;

  // Called once when loading ends, and when a reward sequence ends.
  virtual void onLoadFinished() {}
  virtual void onSequenceEnd() {}
  // The hero of the room and the index of the talk button.
  virtual std::int32_t getTalkHero() const = 0;
  virtual std::int32_t getTalkButton() const = 0;
  // The page's buttons (setButton for each); called on opening.
  virtual void setupButtons() {}
  // The page a decided button leads to; -1 for none.
  virtual std::int32_t buttonPage(std::int32_t index) const;
  // Where cancel leaves to (the field, -2).
  virtual std::int32_t backPage() const { return MenuTaskBase::kLeaveLevel; }
  // A button's target as a page: -1 for -1, the talk's 255 and any value
  // outside the menus' page ids (a negative special id such as -2 holds).
  static std::int32_t targetPage(std::int32_t target);

  // In page state 2: a shown level below the bond level locks the input
  // and starts the rewards (step 4); otherwise step 0. The pages call it
  // when their opening ends.
  void checkBondLevelUp();
  // A voice the rewards started still counts as playing: {1, 87}. The
  // pages call it on closing.
  void postTalkVoiceEnd();

  std::int32_t loadStep() const { return loadStep_; }
  std::int32_t rewardStep() const { return rewardStep_; }
  bool isInputLocked() const { return inputLocked_; }
  std::int32_t bondLevel() const { return bondLevel_; }
  std::int32_t shownLevel() const { return shownLevel_; }
  bool statusFlag() const { return statusFlag_; }
  bool secondFlag() const { return secondFlag_; }
  bool isVoicePlaying() const { return voicePlaying_; }
  std::int32_t roomValue() const { return roomValue_; }
  RoomTalk& talk() { return talk_; }
  const RoomTalk& talk() const { return talk_; }
  const ItemSlotTable& itemSlots() const { return itemSlots_; }
  const MenuRecipeEntry& dressRecipe(std::int32_t index) const;
  const ovn::SimpleVector<MenuUserData::StateEntry>& costumes() const { return costumes_; }
  const InstallSkillDialog* resultDialog() const { return resultDialog_; }
  // The text of the last reward dialog the sequence opened.
  const ovn::SimpleStringWide& dialogText() const { return dialogText_; }
  // The level whose install skills did not fit the item table; 0 when none.
  std::int32_t blockedRewardLevel() const { return blockedLevel_; }

protected:
  void lockInput(bool locked) { inputLocked_ = locked; }

private:
  void runRewardStep(float dt);
  // The next page, made by the menus; the refusal sound and false when
  // they cannot make it, false for -1.
  bool requestPage(std::int32_t pageId);
  void stepTalkEnd();
  bool stepCostume();
  bool stepDress();
  bool stepInstallSkills();
  void openRewardDialog(const ovn::SimpleStringWide& text);
  void replaceText(ovn::SimpleStringWide& text, const char16_t* key, const ovn::SimpleStringWide& value) const;
  void replaceNumber(ovn::SimpleStringWide& text, const char16_t* key, std::int32_t value) const;
  void heroName(ovn::SimpleStringWide& out) const;
  void endSequence();
  void showBand(bool shown);
  void resetResultDialog(const InstallSkillGainList& gains);

  std::int32_t loadStep_ = 0;
  std::int32_t rewardStep_ = kStepIdle;
  RoomTalk talk_;
  std::int32_t bondLevel_ = 1;
  std::int32_t shownLevel_ = 1;
  std::int32_t resultLine_ = 0;
  bool statusFlag_ = false;
  bool secondFlag_ = false;
  bool voicePlaying_ = false;
  bool inputLocked_ = false;
  std::int32_t roomValue_;
  InstallSkillDialog* resultDialog_ = nullptr;
  ItemSlotTable itemSlots_;
  MenuRecipeEntry dressRecipes_[MenuUserData::kRecipeCount];
  ovn::SimpleVector<MenuUserData::StateEntry> costumes_;
  ovn::SimpleStringWide dialogText_;
  std::int32_t blockedLevel_ = 0;
};

}  // namespace vask
