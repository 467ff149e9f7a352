/*
 * Steps the player through the dormitory with two singleton pages that work on one screen, which
 * the room page creates and the floor page reaches through the room page's instance. The screen's
 * mode is the state they share: each page's open reads it to tell a hand-over from a fresh visit
 * and then sets its own mode. On the way out nextPageId_ picks the path: a hand-over skips the
 * base class's closing and asks the owning menu for the other page, while other targets take the
 * full close.
 */
#include "game/basecamp/pages/basecamp_dormitory_pages.h"

#include <cstdio>

#include "engine/core/name_id.h"
#include "engine/core/tagged_object.h"
#include "game/basecamp/basecamp_menu_task.h"
#include "game/basecamp/basecamp_task.h"
#include "game/basecamp/data/basecamp_data.h"
#include "game/basecamp/floor_select_controller.h"
#include "game/chara/kind/command_list.h"
#include "game/database/basecamp.h"
#include "game/database/stage_list.h"
#include "game/flow/grid_select_controller.h"
#include "game/flow/menu_background.h"
#include "game/ui/menu_input.h"

namespace vask {
namespace {

// Set by createInstance and cleared by the destructor of the page it points to. The floor page
// finds the room page through this pointer and has to cope with null.
BasecampRoomSelect* roomSelectInstance = nullptr;
BasecampFloorSelect* floorSelectInstance = nullptr;

constexpr std::int32_t kDormitoryPicture = 3;
constexpr float kDormitoryPagesBackgroundDepth = 5100.0f;
constexpr std::int32_t kDormitoryPagesBackgroundLayer = 27;
constexpr std::int32_t kDormitoryPagesSoundCancel = 7;

void showBackground() {
  if (BackgroundTask* background = BackgroundTask::getInstance())
    background->show(kDormitoryPagesBackgroundDepth, kDormitoryPagesBackgroundLayer);
}

void setDormitoryBackground() {
  if (BackgroundTask* background = BackgroundTask::getInstance()) background->setBackground(kDormitoryPicture);
}

}  // namespace

// ---------------------------------------------------------------- room select

BasecampRoomSelect* BasecampRoomSelect::createInstance(ovn::TaskBase* parent) {
  // A second call returns the first page and ignores the parent it was given, so the pages keep
  // sharing one screen and one pair of cursors.
  if (roomSelectInstance) return roomSelectInstance;
  if (!parent) return nullptr;
  roomSelectInstance = new ("BasecampRoomSelect::instance__") BasecampRoomSelect(parent);
  return roomSelectInstance;
}

BasecampRoomSelect* BasecampRoomSelect::getInstance() { return roomSelectInstance; }

// Knowledge only stores the reference to the page, so it can be built before the members declared
// after it. The screen receives it in the body, when residents_ already exists.
BasecampRoomSelect::BasecampRoomSelect(ovn::TaskBase* parent)
    : BasecampPageBase(parent, "BasecampRoomSelect", kPageId), knowledge_(*this) {
  residents_.setGrowth(2.0f);
  // The screen is the page's child: the page has loaded once it has.
  view_ = D2ARoomSelect::create(this, 0);
  if (view_) view_->setResidents(&knowledge_);
  // The cursors are made for the screen, so it has to be created first.
  roomCursor_ = RoomSelectController::create(view_);
  floorCursor_ = FloorSelectController::create(view_);
}

BasecampRoomSelect::~BasecampRoomSelect() {
  // The page owns both cursors and frees them itself.
  ovn::memory::destroyTagged(roomCursor_);
  ovn::memory::destroyTagged(floorCursor_);
  // The screen dies with the page; it no longer asks it. A parent's
  // destroyChildren has already destroyed the page's children (they go
  // before the page), so the screen is told only while it is still a child.
  for (ovn::TaskBase* child = firstChild(); child; child = child->nextSibling()) {
    // Only the pointer value is compared here. view_ may already point to a destroyed task, so it
    // must not be dereferenced before it has been found among the children.
    if (child == view_) {
      view_->setResidents(nullptr);
      break;
    }
  }
  // The constructor is public, so a page other than the registered one may be destroyed; that must
  // not clear the registered pointer.
  if (roomSelectInstance == this) roomSelectInstance = nullptr;
}

bool BasecampRoomSelect::isLoaded() { return MenuPageBase::isLoaded(); }

void BasecampRoomSelect::execute(float dt) {
  MenuPageBase::execute(dt);
  // The decided room's animation has played: the private room follows.
  if (!view_ || view_->mode() != D2ARoomSelect::kModeRoom || !view_->isRoomDecisionDone()) return;
  // A page that is closing or already has a target must not pick another one. If createPage fails,
  // nextPageId_ stays kNoPage and the next execute tries again.
  if (state_ != kStateActive || nextPageId_ != MenuTaskBase::kNoPage) return;
  BasecampMenuTask* menu = BasecampMenuTask::getInstance();
  if (menu && menu->createPage(kPrivateRoomPage)) nextPageId_ = kPrivateRoomPage;
}

void BasecampRoomSelect::startOpen() {
  BasecampPageBase::startOpen();
  setDormitoryBackground();
}

void BasecampRoomSelect::open() {
  // The mode has to be read before setMode below overwrites it. The floor page leaves kModeFloor
  // in place when it hands over, so that value marks the arrival from there.
  if (view_ && view_->mode() == D2ARoomSelect::kModeFloor) {
    // From the floor page: no fade, the help bar names this page.
    step_ = &MenuPageBase::stepOpening;
    showHelpBar();
  } else {
    BasecampPageBase::open();
    showBackground();
  }
  menuView_.refreshButtons();
  if (view_) {
    view_->setMode(D2ARoomSelect::kModeRoom);
    view_->setActive(true);
  }
  // handleInput ignores the cursor while this is set, so without the reset a second visit would
  // accept no input.
  decided_ = false;
}

void BasecampRoomSelect::startClose() {
  // The mode stays kModeRoom on this path, because BasecampFloorSelect::open reads it to skip its
  // fade.
  if (nextPageId_ == kFloorSelectPage) {
    step_ = &MenuPageBase::stepWaitClose;
    return;
  }
  if (view_) view_->setMode(D2ARoomSelect::kModeClosed);
  BasecampPageBase::startClose();
}

void BasecampRoomSelect::close() {
  if (nextPageId_ == kFloorSelectPage) {
    // The screen is left active here, since the floor page goes on using it.
    step_ = &MenuPageBase::stepClosed;
    if (MenuTaskBase* menu = owner()) menu->requestPage(kFloorSelectPage);
    return;
  }
  BasecampPageBase::close();
  if (view_) view_->setActive(false);
}

void BasecampRoomSelect::stepWaitClose(float dt) {
  // Holds the page in this step until the screen has finished leaving. A hand-over does not wait,
  // because the screen stays.
  if (nextPageId_ != kFloorSelectPage && view_ && !view_->isLeaveDone()) return;
  MenuPageBase::stepWaitClose(dt);
}

void BasecampRoomSelect::handleInput() {
  if (decided_ || !roomCursor_) return;
  roomCursor_->update();
  // Stored before the decide check below, so that check tests the room the cursor has just
  // reached.
  if (view_) selectedRoomHero_ = view_->getCursorHero();
  if (roomCursor_->isCancelled()) {
    playUiSound(kDormitoryPagesSoundCancel);
    nextPageId_ = kFloorSelectPage;
    leftByCancel_ = true;
    decided_ = true;
    return;
  }
  // The private room opens once the room's decide animation has played.
  if (roomCursor_->isDecided() && selectedRoomHero_ != -1) decided_ = true;
}

bool BasecampRoomSelect::isHeroInDormitory(std::int32_t hero) const {
  const BasecampTask* camp = BasecampTask::getInstance();
  if (!camp) return false;
  // This early yes also skips the command list check at the end, so it holds for any id.
  if (!StageList::getInstance() || camp->getStageNameId() == 0) return true;
  bool owned = false;
  for (const Resident& resident : residents_) {
    if (resident.id == hero) {
      owned = resident.owned;
      break;
    }
  }
  const StageRecord* stage = getCurrentStageRecord();
  const bool staged = stage && stage->valueOf(hero) != 0;
  // The condition covers both tests joined by the or. An owned hero whose stage value is 0 counts
  // with flag 1 and mode 0, but not when both are 0.
  const bool counts = getBasecampFlag() != 0 || getBasecampMode() != 0 ? owned || staged : staged;
  return counts && CommandList::contains(hero);
}

void BasecampRoomSelect::collectResidents(const BasecampData& data) {
  // A visit's data replaces the last one's: the list would grow with
  // every load otherwise, and the first entry of an id is the one read.
  residents_.clear();
  const std::uint32_t count = data.menuData.heroes.count();
  // A shorter hero table ends the loop early, and a longer one is cut at kResidentSlots.
  for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(kResidentSlots) && i < count; ++i) {
    const MenuHeroRecord& record = data.menuData.heroes[i];
    residents_.push({record.id, record.unlocked.isUnlocked()});
  }
}

std::int32_t BasecampRoomSelect::roomResident(std::int32_t floor, std::int32_t room) {
  if (floor < 0 || floor >= D2ARoomSelect::kFloorCount || room < 0 || room >= D2ARoomSelect::kRoomCount) return -1;
  const Basecamp* db = Basecamp::getInstance();
  if (!db) return -1;
  char number[8];
  // Floor and room count from zero: floor 1, room 4 gives 100 + 101 + 4, so the text is "205". The
  // range check above keeps the number at three digits, within the buffer.
  std::snprintf(number, sizeof(number), "%d", 100 * floor + 101 + room);
  return db->findRoomChara(ovn::crc32String(number));
}

std::int32_t BasecampRoomSelect::Knowledge::residentOf(std::int32_t floor, std::int32_t slot) const {
  return roomResident(floor, slot);
}

// Leaves out untouched when it returns false.
bool BasecampRoomSelect::Knowledge::recordOf(std::int32_t hero, D2aCommonDetail::Record& out) const {
  const BasecampTask* camp = BasecampTask::getInstance();
  if (!camp || hero == -1) return false;
  const MenuHeroRecord& record = camp->getBasecampData().menuData.findHero(hero);
  out.hero = hero;
  out.experience = record.experience;
  out.sorties = record.sortieCount;
  out.bondLevel = record.bondLevel;
  return true;
}

// ---------------------------------------------------------------- floor select

BasecampFloorSelect* BasecampFloorSelect::createInstance(ovn::TaskBase* parent) {
  if (floorSelectInstance) return floorSelectInstance;
  if (!parent) return nullptr;
  floorSelectInstance = new ("BasecampFloorSelect::instance__") BasecampFloorSelect(parent);
  return floorSelectInstance;
}

BasecampFloorSelect* BasecampFloorSelect::getInstance() { return floorSelectInstance; }

BasecampFloorSelect::BasecampFloorSelect(ovn::TaskBase* parent)
    : BasecampPageBase(parent, "BasecampFloorSelect", kPageId) {}

BasecampFloorSelect::~BasecampFloorSelect() {
  if (floorSelectInstance == this) floorSelectInstance = nullptr;
}

void BasecampFloorSelect::startOpen() {
  BasecampPageBase::startOpen();
  setDormitoryBackground();
}

void BasecampFloorSelect::open() {
  const BasecampRoomSelect* rooms = BasecampRoomSelect::getInstance();
  D2ARoomSelect* view = rooms ? rooms->view() : nullptr;
  if (view && view->mode() == D2ARoomSelect::kModeRoom) {
    // Back from the rooms: no fade, the help bar names this page.
    step_ = &MenuPageBase::stepOpening;
    showHelpBar();
  } else {
    BasecampPageBase::open();
  }
  if (view) view->setMode(D2ARoomSelect::kModeFloor);
  // Runs on both paths, whereas the room page shows the background only on a fresh opening.
  showBackground();
  decided_ = false;
}

void BasecampFloorSelect::startClose() {
  // Towards the rooms the cursor, the shown floor and the mode are all kept: the room page needs
  // the chosen floor and recognises the hand-over by the mode.
  if (nextPageId_ == kRoomSelectPage) {
    step_ = &MenuPageBase::stepWaitClose;
    return;
  }
  BasecampPageBase::startClose();
  // Leaving the dormitory: the next visit starts on the ground floor.
  if (BasecampRoomSelect* rooms = BasecampRoomSelect::getInstance()) {
    if (FloorSelectController* floors = rooms->floorCursor()) {
      floors->setCursor(0);
      floors->setPrevCursor(0);
    }
    if (D2ARoomSelect* view = rooms->view()) {
      view->setFloor(0);
      view->setMode(D2ARoomSelect::kModeClosed);
    }
  }
}

void BasecampFloorSelect::close() {
  if (nextPageId_ == kRoomSelectPage) {
    step_ = &MenuPageBase::stepClosed;
    if (MenuTaskBase* menu = owner()) menu->requestPage(kRoomSelectPage);
    return;
  }
  BasecampPageBase::close();
  if (BasecampRoomSelect* rooms = BasecampRoomSelect::getInstance(); rooms && rooms->view()) {
    rooms->view()->requestPhase(D2ABaseTask::kPhaseOut);
  }
  if (nextPageId_ == MenuTaskBase::kLeaveLevel) {
    if (BasecampTask* camp = BasecampTask::getInstance()) camp->onMenuClosed(true, kZone);
  }
}

void BasecampFloorSelect::stepWaitClose(float dt) {
  // Leaving waits for the floor buttons to move out. A hand-over or a missing screen goes straight
  // on.
  if (nextPageId_ != kRoomSelectPage) {
    const BasecampRoomSelect* rooms = BasecampRoomSelect::getInstance();
    if (rooms && rooms->view() && !rooms->view()->isFloorButtonsOutDone()) return;
  }
  MenuPageBase::stepWaitClose(dt);
}

void BasecampFloorSelect::handleInput() {
  BasecampRoomSelect* rooms = BasecampRoomSelect::getInstance();
  FloorSelectController* floors = rooms ? rooms->floorCursor() : nullptr;
  if (!decided_ && floors) {
    floors->update();
    if (floors->isDecided()) decided_ = true;
  }
  // Once a floor is decided the base input is skipped, in the same call already, so its keys no
  // longer act while the rooms slide in.
  if (!decided_) MenuPageBase::handleInput();
  // The rooms have started to slide in: the room page takes over.
  const D2ARoomSelect* view = rooms ? rooms->view() : nullptr;
  // A target that is already set is not overwritten, so leaving wins over a late slide-in.
  if (view && view->isFloorPressDone() && nextPageId_ == MenuTaskBase::kNoPage && BasecampMenuTask::getInstance()) {
    nextPageId_ = kRoomSelectPage;
  }
}

void BasecampFloorSelect::loadFromUserData(BasecampData& data) {
  BasecampPageBase::loadFromUserData(data);
  if (BasecampRoomSelect* rooms = BasecampRoomSelect::getInstance()) rooms->collectResidents(data);
}

}  // namespace vask
