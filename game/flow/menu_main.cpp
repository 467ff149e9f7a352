/*
 * Runs the main menu's top page: it offers the entries, asks before quitting to the title, and
 * tells the main menu sequence what comes next. setMenuData supplies the unlock flags, and
 * setupItems carries them to the buttons during loading and again on open. handleInput picks a
 * page or opens the quit question, stepActive moves on to closing, and close translates the chosen
 * page into a sequence code.
 */
#include "game/flow/menu_main.h"

#include "engine/app/color_fade_task.h"
#include "engine/core/name_id.h"
#include "game/flow/main_menu_sequence.h"
#include "game/flow/menu_3d_background.h"
#include "game/flow/menu_gallery_page_base.h"
#include "game/flow/menu_task.h"
#include "game/sound/bgm.h"
#include "game/stage/step_echo.h"
#include "game/ui/common_dialog.h"
#include "game/ui/menu_input.h"

namespace vask {
namespace {

constexpr std::uint32_t kBenefitsMessage = ovn::crc32Constant("SYS_COMMON_benefits_prev_savedata");
constexpr std::uint32_t kConfirmMessage = ovn::crc32Constant("SYS_MENU_0-5_dialog_mes_0");

// The index is the entry's row, the value the page it leads to. entryForPage holds the reverse
// mapping and has to change together with this table.
constexpr std::int32_t kMenuMainTargets[MenuMain::kEntryCount] = {2, 3, 4, 5, 40};
constexpr std::int32_t kStoryPage = 2;
constexpr std::int32_t kTitlePage = 0;
constexpr std::int32_t kMultiplayerPage = 4;
constexpr std::int32_t kAnotherBattleEntry = 1;
constexpr std::int32_t kGalleryEntry = 3;
// The gallery's kinds, by the page of each (the gallery top page's buttons).
constexpr std::int32_t kGalleryKinds[] = {8, 9, 10, 11, 13, 14};
constexpr std::int32_t kMenuMainSoundSelectMenu = 4;
constexpr std::int32_t kMenuMainSoundWarn = 8;
constexpr std::int32_t kDialogYes = 1;
constexpr std::int32_t kMaleMaster = 301;
constexpr std::int32_t kFemaleMaster = 302;

// The entry the cursor starts on: the one leading back to the page the menu
// came from.
std::int32_t entryForPage(std::int32_t page) {
  // Page 2 belongs to entry 0 and is covered by the default, as is a page that no entry leads to.
  switch (page) {
    case 3: return 1;
    case 4: return 2;
    case 5: return 3;
    case 40: return 4;
    default: return 0;
  }
}

// Pages the top page can lead to: those that end the main menu and those
// the menu task can make.
bool canLeadTo(std::int32_t page) {
  // The story, multiplayer and title pages need no page from the menu task, because close turns
  // them into sequence codes.
  return page == kStoryPage || page == kMultiplayerPage || page == kTitlePage || MenuTask::canCreatePage(page);
}

}  // namespace

MenuMain* MenuMain::setTask(ovn::TaskBase* parent, std::int32_t fromPage) {
  return parent ? new ("MenuMain::setTask") MenuMain(parent, fromPage) : nullptr;
}

std::int32_t MenuMain::targetOf(std::int32_t entry) {
  return entry >= 0 && entry < kEntryCount ? kMenuMainTargets[entry] : -1;
}

MenuMain::MenuMain(ovn::TaskBase* parent, std::int32_t fromPage) : MenuPageBase(parent, "MenuMain", 0) {
  pageId_ = kPageId;
  controller_.createView(this);
  setupItems();
  // Comes after setupItems, which puts back the cursor it found and would not know the entry
  // wanted here.
  menuView_.setCursor(entryForPage(fromPage));
}

std::int32_t MenuMain::storyTarget(bool hasProfile) {
  // A player without a profile is sent to the profile page first; if the menu cannot make that
  // page, the story starts directly.
  return !hasProfile && MenuTask::canCreatePage(kProfilePage) ? kProfilePage : kStoryPage;
}

void MenuMain::setMenuData(const MenuUserDataCache& data) {
  hasProfile_ = data.profileRegistered;
  // Without a registered profile the stored selection is ignored and the male master is shown.
  maleMaster_ = !data.profileRegistered || data.masterSelection == 0;
  // Entries 0 and 4 are not touched. The new flags reach the buttons with the next setupItems
  // call.
  itemEnabled_[1] = data.anotherBattleUnlocked;
  itemEnabled_[2] = data.multiplayerUnlocked;
  itemEnabled_[3] = data.galleryUnlocked;
}

void MenuMain::setupItems() {
  // Kept across the rebuild, so refreshing the enabled states does not move the player's
  // selection.
  const std::int32_t cursor = menuView_.getCursor();
  for (std::int32_t i = 0; i < kEntryCount; ++i) {
    menuView_.setButton(i, kPageId, kMenuMainTargets[i], itemEnabled_[i], 0, true, true, false);
  }
  menuView_.setCountAndCursor(kEntryCount, cursor);
  controller_.bindButtonPictures(false);
}

const char* MenuMain::masterPicture() const {
  return maleMaster_ ? "ui_mainmenu_chara_story_ch301_00_00.dds" : "ui_mainmenu_chara_story_ch302_00_00.dds";
}

bool MenuMain::isLoaded() {
  if (!MenuPageBase::isLoaded()) return false;
  // Each call takes at most one step. State 0 sets the buttons up again because setMenuData may
  // have changed the flags since the constructor; state 1 waits for the view before binding its
  // pictures; states 2 and 3 each let one more call pass.
  switch (loadState_) {
    case 0:
      setupItems();
      // The common menu's picture shows the player's master.
      menuView_.setMenuCursor(maleMaster_ ? kMaleMaster : kFemaleMaster);
      loadState_ = 1;
      return false;
    case 1:
      if (!view() || !view()->isLoaded()) return false;
      controller_.bindButtonPictures(true);
      loadState_ = 2;
      return false;
    case 2:
    case 3:
      // The view's button icons load (none are busy without the layout).
      ++loadState_;
      return false;
    default:
      return true;
  }
}

void MenuMain::startOpen() {
  MenuPageBase::startOpen();
  if (Menu3dBackGroundManager* back = Menu3dBackGroundManager::getInstance()) back->showBackground(0, false, true);
  if (view()) view()->setMasterPicture(masterPicture());
}

void MenuMain::open() {
  setupItems();
  MenuPageBase::open();
  controller_.show();
  showBadges();
  // The notice opens while the page is opening, and handleInput ignores the menu until it is
  // closed. Clearing the pending mark keeps the notice from coming back on the next open.
  if (MainMenuSequence* sequence = MainMenuSequence::getInstance(); sequence && sequence->isBenefitsPending()) {
    closeAllDialogs();
    resetDialog(0);
    setDialogMessageId(kBenefitsMessage, 0);
    setDialogButtonDecision(0);
    openDialog(false, 0, false, 0, true);
    sequence->clearBenefitsPending();
  }
  if (Menu3dBackGroundManager* back = Menu3dBackGroundManager::getInstance()) back->setEffectPosition(0);
  playBgm("BGM_MAINTHEME", 7, 0, 1, 1.0f, 1.0f, 1.0f, 0);
}

// Entry 1 counts the new another-battle stages, entry 3 the new gallery
// items, the sum of what the gallery top page's six buttons count; a
// disabled entry shows none.
void MenuMain::showBadges() {
  const MainMenuSequence* sequence = MainMenuSequence::getInstance();
  std::int32_t newStages = 0;
  std::int32_t newItems = 0;
  if (sequence) {
    const MenuUserDataCache& data = sequence->getMenuData();
    newStages = data.newAnotherBattleCount();
    // The kinds are added one by one because galleryNewCount returns 0 for the combined kind 5.
    for (const std::int32_t kind : kGalleryKinds) newItems += galleryNewCount(data.gallery, kind);
  }
  // A disabled entry gets kNoBadge rather than a count, even when there are new stages behind it.
  controller_.setBadge(kAnotherBattleEntry, isItemEnabled(kAnotherBattleEntry) ? newStages : MainMenu::kNoBadge);
  controller_.setBadge(kGalleryEntry, isItemEnabled(kGalleryEntry) ? newItems : MainMenu::kNoBadge);
}

void MenuMain::handleInput() {
  // Once a page is chosen, input stops, so the choice cannot change while the decide animation
  // plays.
  if (isAnyDialogOpen() || nextPageId_ != -1) return;
  refuseUntakenPress();
  MenuTask* menu = MenuTask::getInstance();
  controller_.update(menu ? menu->takeKeptMove() : 0);
  if (isDecidePressed() && isCursorItemEnabled()) {
    std::int32_t target = getCurrentId();
    if (target == kStoryPage) target = storyTarget(hasProfile_);
    // A page that cannot be reached leaves nextPageId_ at -1, so after the warning the player can
    // choose again.
    if (!canLeadTo(target)) {
      playUiSound(kMenuMainSoundWarn);
      return;
    }
    playUiSound(kMenuMainSoundSelectMenu);
    controller_.decide();
    nextPageId_ = target;
    leftByDecide_ = true;
    // Returning here keeps a cancel press in the same frame from opening the quit question over a
    // page already chosen.
    return;
  }
  // The entries stand in one column: Left and Right lead nowhere.
  if (isMenuLeft(kMenuPressed) || isMenuRight(kMenuPressed)) playUiSound(kMenuMainSoundWarn);
  if (isCancelPressed()) {
    resetDialog(0);
    setDialogMessageId(kConfirmMessage, 0);
    setDialogButtonsDecisionCancel(0);
    openDialog(true, 0, false, 0, true);
    // Tells stepActive that the open dialog is the quit question, so that it reads the answer; the
    // benefits notice leaves this unset.
    quitDialogOpen_ = true;
    echoStep("main menu: quit question");
  }
}

void MenuMain::stepActive(float) {
  if (quitDialogOpen_) {
    if (isAnyDialogOpen()) return;
    quitDialogOpen_ = false;
    echoStep("main menu: answer %s", getDialogResult(0) == kDialogYes ? "yes" : "no");
    if (getDialogResult(0) == kDialogYes) {
      nextPageId_ = kTitlePage;
      // Goes straight to closing: no entry was decided, so there is no decide animation to wait
      // for as there is below.
      setState(kStateClosing);
    }
    // Returns after a no as well, so the press that answered the dialog is not read again as menu
    // input in the same frame.
    return;
  }
  handleInput();
  if (nextPageId_ != -1 && controller_.isDecideFinished()) setState(kStateClosing);
}

void MenuMain::startClose() {
  MenuPageBase::startClose();
  controller_.hide();
  // Starts the fade that stepWaitClose then waits for before it sets the closed state.
  startFadeForState(1);
}

void MenuMain::stepOpening(float dt) {
  // Opening is held back while any colour fade is running, including one that another page
  // started.
  if (ovn::ColorFadeTask::isAnyFading()) return;
  MenuPageBase::stepOpening(dt);
}

void MenuMain::stepWaitClose(float) {
  if (ovn::ColorFadeTask::isAnyFading()) return;
  setState(kStateClosed);
}

void MenuMain::close() {
  MenuPageBase::close();
  MainMenuSequence* sequence = MainMenuSequence::getInstance();
  if (!sequence) return;
  // Reads nextPageId_ after the base close, which therefore has to leave it intact. For any other
  // target, such as the gallery, the sequence's code is not touched and the main menu goes on.
  if (nextPageId_ == kTitlePage) {
    sequence->setNextCode(MainMenuSequence::kCodeTitle);
  } else if (nextPageId_ == kStoryPage) {
    sequence->setNextCode(MainMenuSequence::kCodeStory);
  } else if (nextPageId_ == kMultiplayerPage) {
    sequence->setNextCode(MainMenuSequence::kCodeMultiplayer);
  }
}

}  // namespace vask
