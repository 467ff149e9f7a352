/*
 * Runs the gallery's entry page: buttons that lead to the other gallery pages, drawn over a view
 * of the overall completion. isLoaded advances a small step machine, open refreshes the buttons,
 * numbers, background and music, and onInput turns a decision into nextPageId_. Closing starts the
 * animations of view and buttons, then waits for the buttons to finish.
 */
#include "game/flow/menu_gallery_top.h"

#include "engine/app/message/message_send.h"
#include "game/flow/menu_3d_background.h"
#include "game/flow/menu_task.h"
#include "game/sound/bgm.h"
#include "game/stage/scene_effect_area.h"

namespace vask {
namespace {

// Each number is used twice: as the page the button opens and as the kind that galleryNewCount
// counts for its badge. MenuMain sums its gallery badge over a list of its own with the same
// numbers, so a kind added here belongs there too.
constexpr std::int32_t kTargets[MenuGalleryTop::kButtonCount] = {8, 9, 10, 11, 13, 14};
// The 3D background the gallery pages show.
constexpr std::int32_t kGalleryBackground = 1;

}  // namespace

MenuGalleryTop* MenuGalleryTop::create(ovn::TaskBase* parent) {
  return parent ? new ("MenuGalleryTop") MenuGalleryTop(parent) : nullptr;
}

MenuGalleryTop::MenuGalleryTop(ovn::TaskBase* parent) : MenuGalleryPageBase(parent, "MenuGalleryTop", 0) {
  pageId_ = kPageId;
  fillButtons();
}

std::int32_t MenuGalleryTop::buttonTarget(std::int32_t index) {
  return index >= 0 && index < kButtonCount ? kTargets[index] : -1;
}

void MenuGalleryTop::fillButtons() {
  // The cursor is read before the buttons are set again and then handed back, so a refresh keeps
  // the selection. A position outside the row, such as -1 or 6, becomes 0, while 5 stays.
  const std::int32_t cursor = menuView_.getCursor();
  for (std::int32_t i = 0; i < kButtonCount; ++i) {
    menuView_.setButton(i, kPageId, kTargets[i], MenuTask::canCreatePage(kTargets[i]), 0, true, true, false);
  }
  menuView_.setCountAndCursor(kButtonCount, cursor < 0 || cursor >= kButtonCount ? 0 : cursor);
}

bool MenuGalleryTop::isLoaded() {
  if (!MenuGalleryPageBase::isLoaded()) return false;
  // Each call does at most one step and returns false even when that step succeeds, so once the
  // base is loaded at least five calls pass before it returns true. The buttons are created only
  // after the view has loaded.
  switch (loadStep_) {
    case 0:
      if (view_.isLoaded()) loadStep_ = 1;
      return false;
    case 1:
      // The disabled buttons show too.
      fillButtons();
      menuView_.createButtons();
      menuView_.refreshButtons();
      loadStep_ = 2;
      return false;
    case 2:
      if (!menuView_.isBusy()) loadStep_ = 3;
      return false;
    case 3:
      loadStep_ = 4;
      return false;
    default:
      return true;
  }
}

void MenuGalleryTop::open() {
  fillButtons();
  MenuGalleryPageBase::open();
  // The page id 5 is also the kind that sums up all the others, so this is the overall percentage.
  view_.badge().setNumber(galleryCompletionPercent(kPageId));
  view_.open();
  if (Menu3dBackGroundManager* back = Menu3dBackGroundManager::getInstance()) {
    // From the main menu's scene the gallery's shows at once, over the
    // common look; from any other (or none) behind the capture fade.
    const bool fromMainMenu = back->currentBackground() == 0;
    if (fromMainMenu) {
      if (SceneEffectArea* look = SceneEffectArea::getInstance()) look->loadCommonLook();
    }
    back->showBackground(kGalleryBackground, false, fromMainMenu);
  }
  menuView_.showIn();
  menuView_.resetButtons();
  updateNewCounts();
  // The flag starts out as 1, so execute cannot ask for the tutorial before the first open;
  // clearing it here allows one request for this opening.
  tutorialRequested_ = 0;
  decided_ = 0;
  stopBgm(0.0f, true);
  playBgm("BGM_MENU", 7, 0, true, 1.0f, 1.0f, 1.0f, 0);
}

void MenuGalleryTop::execute(float dt) {
  MenuGalleryPageBase::execute(dt);
  if (!isRunning()) return;
  view_.update(dt);
  const bool opened = state_ == kStateOpening || state_ == kStateActive;
  if (opened && !tutorialRequested_ && menuView_.isInDone()) {
    message::postMessageIntBool({kTutorialCategory, kTutorialRequest, 0}, 1, false, kTutorial, 1);
    tutorialRequested_ = 1;
  }
}

void MenuGalleryTop::draw(float dt) {
  if (!isActive() && !isRunning()) return;
  view_.draw();
  MenuGalleryPageBase::draw(dt);
}

void MenuGalleryTop::onInput() {
  if (nextPageId_ != -1 || !MenuTask::getInstance()) return;
  menuView_.update();
  if (menuView_.isDecided()) decided_ = 1;
  // A disabled button keeps the latch until an enabled one is chosen.
  if (decided_ && isCursorItemEnabled()) {
    nextPageId_ = menuView_.getCurrentId();
    menuView_.resetDecision();
    decided_ = 0;
  }
}

void MenuGalleryTop::startClose() {
  // Decided before the base starts closing, so that the base finds the fade setting in place.
  // Cancel leads to page 1 and fades; a button leading to page 8, for example, does not.
  setFadeOnClose(nextPageId_ == kParentPage);
  MenuGalleryPageBase::startClose();
  view_.close();
  menuView_.showOut();
  menuView_.setAllButtonsOut();
}

void MenuGalleryTop::stepWaitClose(float dt) {
  // The base step that finishes the close is held back while the buttons are still busy.
  if (menuView_.isBusy()) return;
  MenuGalleryPageBase::stepWaitClose(dt);
}

}  // namespace vask
