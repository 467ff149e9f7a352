/*
 * Fills in what differs between the player's room top and a resident's private room, on top of the
 * shared room page base. Loading copies the record's flags or the chosen resident into the page
 * and rebuilds the buttons from them, so the buttons made in a constructor are provisional until
 * then. Opening ends with the bond reward check, closing starts the menu's way out and waits for
 * it, and the final close hands the scene or the background back. The base reaches the room's
 * hero, the button targets and the cancel page through the overrides, and the rewards end in
 * onSequenceEnd.
 */
#include "game/basecamp/pages/basecamp_room_pages.h"

#include "game/basecamp/basecamp_menu_task.h"
#include "game/basecamp/basecamp_task.h"
#include "game/basecamp/data/basecamp_data.h"
#include "game/flow/menu_background.h"

namespace vask {
namespace {

constexpr std::int32_t kTalkTargetMyroom = -1;

struct MyroomButton {
  std::int32_t target;
  bool needsCraftFlag;
};
constexpr MyroomButton kMyroomButtons[BasecampMyroomTop::kButtonCount] = {
    {kTalkTargetMyroom, false}, {32, false}, {22, false}, {26, false}, {27, true}, {62, false},
};

// setButton's fixed values: icon 0, asks for its page, shown, no menu sound.
void setRoomButton(D2aCommonMenuView& menu, std::int32_t index, std::int32_t pageId, std::int32_t target,
                   bool enabled) {
  menu.setButton(index, pageId, target, enabled, 0, true, true, false);
}

}  // namespace

// ---------------------------------------------------------------- my room top

BasecampMyroomTop::BasecampMyroomTop(ovn::TaskBase* parent)
    : BasecampRoomPageBase(parent, "BasecampMyroomTop", kPageId, 2, kRoomMyroom) {
  menuView_.setCountAndCursor(kButtonCount, 0);
  setupButtons();
}

// Index 1 gives 32, while the talk's entry 0 gives -1, the same answer as an index outside the
// table.
std::int32_t BasecampMyroomTop::buttonPage(std::int32_t index) const {
  if (index < 0 || index >= kButtonCount) return -1;
  return targetPage(kMyroomButtons[index].target);
}

// The craft button needs itemCraftEnabled_, which is false until loadFromUserData has run, so the
// constructor's call leaves that one button disabled.
void BasecampMyroomTop::setupButtons() {
  for (std::int32_t i = 0; i < kButtonCount; ++i) {
    const bool enabled = !kMyroomButtons[i].needsCraftFlag || itemCraftEnabled_;
    setRoomButton(menuView_, i, kPageId, buttonPage(i), enabled);
  }
}

void BasecampMyroomTop::open() {
  BasecampRoomPageBase::open();
  updateNewBadges(itemCraftEnabled_, 0, secondFlag());
}

// The bond check acts in page state 2, so it has to follow the base step and not come before it.
void BasecampMyroomTop::stepOpening(float dt) {
  if (!menuView_.isInDone()) return;
  MenuPageBase::stepOpening(dt);
  checkBondLevelUp();
}

void BasecampMyroomTop::startClose() {
  BasecampPageBase::startClose();
  menuView_.showOut();
}

void BasecampMyroomTop::stepWaitClose(float dt) {
  if (!menuView_.isOutDone()) return;
  MenuPageBase::stepWaitClose(dt);
}

void BasecampMyroomTop::close() {
  BasecampPageBase::close();
  // The scene is told when the player leaves for the field; a change to another menu page skips
  // this.
  if (BasecampMenuTask::getInstance() && nextPageId_ == MenuTaskBase::kLeaveLevel) {
    if (BasecampTask* camp = BasecampTask::getInstance()) camp->onMenuClosed(true, kZone);
  }
  postTalkVoiceEnd();
}

void BasecampMyroomTop::loadFromUserData(BasecampData& data) {
  BasecampRoomPageBase::loadFromUserData(data);
  itemCraftEnabled_ = data.flag9;
  setupButtons();
}

// Writes the page's edits to the scene's data as soon as the rewards end, without waiting for the
// page to be left, then refreshes the badges.
void BasecampMyroomTop::onSequenceEnd() {
  BasecampTask* camp = BasecampTask::getInstance();
  if (!camp) return;
  saveToUserData(camp->getBasecampData());
  updateNewBadges(itemCraftEnabled_, 0, secondFlag());
}

// ---------------------------------------------------------------- private room

BasecampPrivateRoom::BasecampPrivateRoom(ovn::TaskBase* parent)
    : BasecampRoomPageBase(parent, "BasecampPrivateRoom", kPageId, 3, kRoomPrivate) {
  menuView_.setCountAndCursor(kButtonCount, 0);
  setupButtons();
}

// The whole chain of comparisons is the condition: resident 14 gives 5, resident 15 gives 4.
std::int32_t BasecampPrivateRoom::backgroundOf(std::int32_t resident) {
  return resident == 13 || resident == 14 || resident == 29 || resident == 30 ? 5 : 4;
}

std::int32_t BasecampPrivateRoom::buttonPage(std::int32_t index) const {
  if (index == 0) return targetPage(kTalkTarget);
  return index == kStatusButton ? kStatusPage : -1;
}

void BasecampPrivateRoom::setupButtons() {
  setRoomButton(menuView_, 0, kPageId, buttonPage(0), true);
  setRoomButton(menuView_, kStatusButton, kPageId, buttonPage(kStatusButton), statusFlag());
}

void BasecampPrivateRoom::startOpen() {
  if (BasecampMenuTask::getInstance()) {
    if (BackgroundTask* background = BackgroundTask::getInstance()) background->setBackground(backgroundOf(roomHeroId_));
    if (Background2dWeaponTextureManager* room = Background2dWeaponTextureManager::getInstance())
      room->setCharacter(roomHeroId_);
  }
  // Goes past the room base's own startOpen, which would set menu background picture 1 over the
  // room picture chosen above.
  BasecampPageBase::startOpen();
}

void BasecampPrivateRoom::stepOpening(float dt) {
  MenuPageBase::stepOpening(dt);
  checkBondLevelUp();
}

void BasecampPrivateRoom::startClose() {
  MenuPageBase::startClose();
  menuView_.showOut();
}

void BasecampPrivateRoom::stepWaitClose(float dt) {
  if (!menuView_.isOutDone()) return;
  MenuPageBase::stepWaitClose(dt);
}

void BasecampPrivateRoom::close() {
  BasecampPageBase::close();
  // The picture is flipped and the room drawing hidden when a next page is set, the room select
  // included.
  if (nextPageId_ != MenuTaskBase::kNoPage) {
    if (BackgroundTask* background = BackgroundTask::getInstance()) {
      background->flip();
      if (Background2dWeaponTextureManager* room = Background2dWeaponTextureManager::getInstance()) room->hide();
    }
  }
  postTalkVoiceEnd();
}

void BasecampPrivateRoom::loadFromUserData(BasecampData& data) {
  // Set before the base loads, because getTalkHero answers with this id. Without the menu task the
  // previous id stays, at first -1.
  if (const BasecampMenuTask* menu = BasecampMenuTask::getInstance()) roomHeroId_ = menu->getRoomSelectHero();
  BasecampRoomPageBase::loadFromUserData(data);
  setupButtons();
}

}  // namespace vask
