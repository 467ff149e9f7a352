/*
 * Copies the owned dresses, the equipped slot and the resources from one of two records into the
 * screen, lets input change them there and writes them back on request. The screen holds the
 * working copy; the page keeps the resources and the slot equipped at load, which it compares with
 * the screen's to detect a change. Loading has to precede opening, since opening hands the
 * resources on. The loader that ran last sets online_, which decides whether the tutorial hold
 * applies. Opening and closing both wait for the screen's own phases.
 */
#include "game/basecamp/pages/basecamp_dress_customize.h"

#include "game/basecamp/basecamp_menu_task.h"
#include "game/basecamp/data/basecamp_data.h"
#include "game/basecamp/views/d2a_dress_customize.h"
#include "game/chara/hero/spawn_dress.h"
#include "game/event/event2d/event2d_tutorial.h"
#include "game/flow/room_setup_data.h"
#include "game/ui/menu_input.h"
#include "game/ui/ui_depth.h"

namespace vask {
namespace {

constexpr std::int32_t kDressCustomizeSoundCancel = 7;

}  // namespace

BasecampDressCustomize::BasecampDressCustomize(ovn::TaskBase* parent, std::int32_t backPage)
    : BasecampPageBase(parent, "BasecampDressCustomize", kPageId), backPage_(backPage) {
  screen_ = new ("BasecampDressCustomize::d2aDressCustomize_") D2aDressCustomize(this);
  D2aDressDetail::create(this, getUiDepth(6) + 1.0f);
}

BasecampDressCustomize::~BasecampDressCustomize() = default;

bool BasecampDressCustomize::isLoaded() { return BasecampPageBase::isLoaded() && (!screen_ || screen_->query()); }

void BasecampDressCustomize::execute(float dt) {
  if (online_) {
    holdForTutorial();
    // The flag is read after holdForTutorial(), so a pause requested in this frame reaches the
    // screen in the same frame.
    if (screen_ && hasFlags(ovn::TaskBase::kFlagPauseRequest)) screen_->setFlags(ovn::TaskBase::kFlagPauseRequest);
  }
  detailWindow_.update();
  BasecampPageBase::execute(dt);
}

void BasecampDressCustomize::executePaused(float dt) {
  BasecampPageBase::executePaused(dt);
  // Undoes the hold of execute(): the screen is let go only once the page's own pause request is
  // gone.
  if (!online_ || !isRunning()) return;
  releaseForTutorial();
  if (screen_ && !hasFlags(ovn::TaskBase::kFlagPauseRequest)) screen_->clearFlags(ovn::TaskBase::kFlagPauseRequest);
}

void BasecampDressCustomize::open() {
  BasecampPageBase::open();
  if (screen_) {
    screen_->requestPhase(D2ABaseTask::kPhaseIn);
    screen_->setResources(resources_);
  }
  // A previous page id of 0 or more replaces the constructor's backPage_; a negative one leaves it
  // as it was.
  if (BasecampMenuTask* menu = BasecampMenuTask::getInstance(); menu && menu->previousPageId() >= 0) {
    backPage_ = menu->previousPageId();
  }
}

void BasecampDressCustomize::startClose() {
  if (screen_) screen_->requestPhase(D2ABaseTask::kPhaseOut);
  prepareLeaveOnline();
  BasecampPageBase::startClose();
  if (!detailWindow_.isClosedOrClosing()) detailWindow_.close();
}

void BasecampDressCustomize::stepOpening(float dt) {
  // Holding back the base step keeps the page from becoming active while the screen is still
  // coming in.
  if (screen_ && screen_->isPhase(D2ABaseTask::kPhaseIn)) return;
  BasecampPageBase::stepOpening(dt);
}

void BasecampDressCustomize::stepWaitClose(float dt) {
  if (screen_ && screen_->isPhase(D2ABaseTask::kPhaseOut)) return;
  BasecampPageBase::stepWaitClose(dt);
}

bool BasecampDressCustomize::hasChanges() const { return screen_ && screen_->getEquipped() != loadedEquipped_; }

void BasecampDressCustomize::handleInput() {
  // The detail window gets the cancel first, and while it is busy neither the page nor the list
  // takes input.
  detailWindow_.handleCancel();
  if (detailWindow_.isBusy()) return;
  MenuPageBase::handleInput();
  // The base input may just have chosen a next page or opened a dialog, so this is tested after it
  // and before the list moves.
  if (nextPageId_ != -1 || isBusy() || state_ != kStateActive || !screen_) return;
  screen_->handleList();
  if (isMenuKeyTriggered(kMenuKeyAuto)) {
    // handleList() has already run, so the window shows the row the cursor stands on now.
    detailWindow_.setDress(screen_->getRowDress(screen_->currentRow()));
    detailWindow_.open();
    return;
  }
  if (isMenuKeyTriggered(kMenuKeyRemove)) {
    if (screen_->getEquipped() != -1) {
      screen_->unequip();
      playUiSound(kDressCustomizeSoundCancel);
    }
    return;
  }
  if (isMenuTabPrevious(kMenuRepeat)) {
    screen_->prevSortMode();
  } else if (isMenuTabNext(kMenuRepeat)) {
    screen_->nextSortMode();
  } else if (isMenuKeyTriggered(kMenuKeySkip)) {
    onDecide();
  }
}

void BasecampDressCustomize::loadFromUserData(BasecampData& data) {
  BasecampPageBase::loadFromUserData(data);
  online_ = false;
  if (!screen_) return;
  // A negative amount becomes 0; cast directly, -1 would turn into 4294967295.
  resources_.qp = static_cast<std::uint32_t>(data.qp < 0 ? 0 : data.qp);
  for (std::int32_t i = 0; i < MenuUserData::kMaterialCount && i < static_cast<std::int32_t>(resources_.materials.count());
       ++i) {
    resources_.materials[static_cast<std::uint32_t>(i)] = data.menuData.materials[i];
  }
  for (std::int32_t i = 0; i < MenuUserData::kDressCount; ++i) {
    screen_->setDressRecord(i, decodeDressEntry(data.menuData.dresses[i]));
  }
  screen_->setEquipped(data.menuData.equippedDress);
  loadedEquipped_ = data.menuData.equippedDress;
}

void BasecampDressCustomize::saveToUserData(BasecampData& data) {
  if (!screen_) return;
  for (std::int32_t i = 0; i < MenuUserData::kDressCount; ++i) {
    // Written however the page was left; a slot without a screen record keeps its stored entry.
    if (const DressInstance* dress = screen_->getDressRecord(i)) data.menuData.dresses[i] = encodeDressEntry(*dress);
  }
  if (isLeftByDecide()) data.menuData.equippedDress = screen_->getEquipped();
}

void BasecampDressCustomize::loadFromNetworkRecord(const RoomSetupData& room) {
  online_ = true;
  if (!screen_) return;
  resources_.qp = static_cast<std::uint32_t>(room.money() < 0 ? 0 : room.money());
  for (std::int32_t i = 0; i < MenuUserData::kMaterialCount && i < static_cast<std::int32_t>(resources_.materials.count());
       ++i) {
    resources_.materials[static_cast<std::uint32_t>(i)] = room.counter(i);
  }
  // The room's list holds what the online table holds; the rest of the
  // screen's rows are empty.
  for (std::int32_t i = 0; i < MenuUserData::kDressCount; ++i) {
    // With three dresses in the room, rows 0 to 2 are filled and the others overwritten with empty
    // records, so nothing from an earlier load remains.
    screen_->setDressRecord(i, i < room.dressCount() ? room.dressAt(i) : DressInstance());
  }
  screen_->setEquipped(room.selectedDressIndex());
  loadedEquipped_ = room.selectedDressIndex();
}

void BasecampDressCustomize::saveToNetworkRecord(RoomSetupData& room) const {
  if (screen_ && isLeftByDecide()) room.setSelectedDress(screen_->getEquipped());
}

}  // namespace vask
