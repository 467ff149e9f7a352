/*
 * Drives the online menu's hub page, whose rows lead on to other pages. readRoomSetup copies
 * names, skills, slots and titles out of the room data into members, and open later hands those
 * copies to the view through fillView, so the read has to come first. handleInput turns a decided
 * row into nextPageId_, but only after the row's press animation, with decidePending_ bridging the
 * frames between. startClose and close then pick the closing animation from nextPageId_. The step
 * functions hold the base page's state back while the view is still loading or moving.
 */
#include "game/flow/network_hero_customize.h"

#include <cstdio>

#include "engine/core/name_id.h"
#include "engine/online/np_basic.h"
#include "engine/text/text_database_system.h"
#include "game/database/hero_db.h"
#include "game/flow/network_menu_task.h"
#include "game/flow/network_preset_pages.h"
#include "game/menu/overlay/d2a_scroll_info.h"
#include "game/ui/d2a_confirm_dialog.h"
#include "game/ui/d2a_network_hero_customize.h"
#include "game/ui/menu_input.h"
#include "game/ui/network_view_services.h"

namespace vask {
namespace {

constexpr std::int32_t kNetworkHeroCustomizeSoundSelect = 6;
constexpr std::int32_t kNetworkHeroCustomizeSoundWarn = 8;
constexpr std::int32_t kRuleRow = D2aNetworkHeroCustomize::kRowRule;
constexpr std::int32_t kHeroRow = D2aNetworkHeroCustomize::kRowHero;
constexpr std::int32_t kCostumePage = 25;
constexpr std::uint32_t kHiddenText = ovn::crc32Constant("SYS_COMMON_index_hidden");

bool isPresetPage(std::int32_t pageId) {
  return pageId == ActiveSkillPresetSelect::kPageId || pageId == InstallSkillPresetSelect::kPageId ||
         pageId == CustomRulePresetSelect::kPageId;
}

bool isRoomPage(std::int32_t pageId) {
  return pageId == NetworkMenuTask::kQuickRoomPage || pageId == NetworkMenuTask::kCustomRoomPage;
}

}  // namespace

NetworkHeroCustomize::NetworkHeroCustomize(ovn::TaskBase* parent)
    : NetworkPageBase(parent, "NetworkHeroCustomizeTop", 0, kPageId), rows_(kRows) {
  rows_.setOrientation(SelectController::kVertical);
  // The page plays the decide itself: a row it cannot open warns instead.
  rows_.decideSound_ = 0;
  // The view is reached through a singleton; setTask runs only while there is none, so building
  // the page leaves an existing view as it is.
  if (!D2aNetworkHeroCustomize::getInstance()) D2aNetworkHeroCustomize::setTask(this);
}

// Inverse of kRowPages: page 74 gives row 2, while a page that no row opens, such as 68, gives -1.
// open relies on the -1 to fall back to a default row.
std::int32_t NetworkHeroCustomize::rowOfPage(std::int32_t pageId) {
  for (std::int32_t row = 0; row < kRows; ++row) {
    if (kRowPages[row] == pageId) return row;
  }
  return -1;
}

// The user info entry is tested before the last network page and wins over it. Without a
// NetworkMenuTask as parent there is no history to ask, so the top page is the answer.
std::int32_t NetworkHeroCustomize::cancelTarget() const {
  const auto* menu = dynamic_cast<const NetworkMenuTask*>(parent());
  if (!menu) return NetworkMenuTask::kTopPage;
  if (menu->wasOpenedFromUserInfo()) return NetworkMenuTask::kUserInfoPage;
  return menu->lastNetworkPage();
}

// Takes a snapshot for fillView; later changes to the room data show only after this runs again.
// The inherited heroId_ selects whose presets and costume are read.
void NetworkHeroCustomize::readRoomSetup(RoomSetupData& data) {
  NetworkPageBase::readRoomSetup(data);
  const HeroSetupEntry& entry = data.heroEntry(heroId_);
  rule_ = data.selectedRulePreset();

  const ActiveSkillPresetEntry& active = data.activeSkillPreset(heroId_);
  // Works on a copy, because the trimming and reordering below are for display only and must not
  // change the stored preset.
  std::vector<std::int32_t> skills = active.skills;
  if (skills.size() > 4) skills.resize(4);
  ActiveSkillPresetSelect::swapDisplayOrder(skills);
  activeName_ = active.name;
  const HeroDB* heroes = HeroDB::getInstance();
  for (std::int32_t slot = 0; slot < 4; ++slot) {
    // A list shorter than four is padded with 0: with two entries, slots 2 and 3 hold 0 and show
    // the hidden text.
    const std::int32_t skill = slot < static_cast<std::int32_t>(skills.size()) ? skills[static_cast<std::size_t>(slot)] : 0;
    activeSkills_[slot] = skill;
    // Cleared first so that a skill without a name key shows an empty name instead of the one read
    // last time.
    activeSkillNames_[slot].clear();
    if (skill == 0) {
      activeSkillNames_[slot] = textOfKey(kHiddenText);
    } else if (const char* key = heroes ? heroes->getSkillNameKey(skill) : nullptr) {
      activeSkillNames_[slot] = textOfKey(ovn::crc32String(key));
    }
  }

  inventory_ = data.inventory();
  const InstallSkillPresetEntry& install = data.installSkillPreset(heroId_);
  installName_ = install.name;
  // Starting from a fresh assignment keeps slots the loop below does not reach from holding values
  // of the previous hero.
  installSlots_ = InstallSlotAssignment();
  installSlots_.openSlots = install.loadout.openSlots;
  for (std::int32_t k = 0; k < kInstallSlotCount && k < SkillLoadout::pairCount(); ++k) {
    installSlots_.slots[k].index = install.loadout.idAt(k);
    installSlots_.slots[k].serial = install.loadout.valueAt(k);
  }
  dressName_ = selectedDressName(data);
  // An index outside the dresses shows the empty dress.
  dress_ = data.dressAt(data.selectedDressIndex());
  costumeName_ = costumeNameText(entry.onlineCostume);
  titleIds_[0] = data.titleId(0);
  titleIds_[1] = data.titleId(1);
  if (D2aNetworkHeroCustomize* view = D2aNetworkHeroCustomize::getInstance()) {
    view->setHeroPicture(heroId_, entry.onlineCostume);
  }
}

// The part of a disabled rule row is never shown, even if a caller passes that row.
void NetworkHeroCustomize::showRowPart(std::int32_t row) {
  D2aNetworkHeroCustomize* view = D2aNetworkHeroCustomize::getInstance();
  if (!view || (row == kRuleRow && !ruleEnabled_)) return;
  view->showPart(row, false);
}

void NetworkHeroCustomize::showHelp(std::int32_t row) {
  D2AScrollInfo* help = D2AScrollInfo::getInstance();
  if (!help) return;
  char key[48];
  // Rows count from 0 but the text keys from 1: row 0 asks for "SYS_MENU_6-2_INFO_1" and row 5 for
  // "SYS_MENU_6-2_INFO_6".
  std::snprintf(key, sizeof key, "SYS_MENU_6-2_INFO_%d", row + 1);
  help->showMessageById(ovn::crc32String(key));
  help->restartScroll();
}

void NetworkHeroCustomize::fillView() {
  D2aNetworkHeroCustomize* view = D2aNetworkHeroCustomize::getInstance();
  if (!view) return;
  ovn::SimpleStringWide title;
  network_view::titleText(titleIds_[0], titleIds_[1], title);
  const ovn::NpBasic* user = ovn::NpBasic::getInstance();
  view->setHeader(user ? user->userName() : nullptr, title.c_str());
  view->setRuleName(rule_.name.c_str());
  view->showRulePreset(roomRuleRecordOf(rule_), rule_.name.c_str());
  view->setHero(heroId_);
  view->setActivePresetName(activeName_.c_str());
  // The record borrows pointers into activeName_ and activeSkillNames_; they stay valid only until
  // those strings are next changed.
  ActiveSkillSetRecord record;
  record.heroId = heroId_;
  record.name = activeName_.c_str();
  for (std::int32_t slot = 0; slot < ActiveSkillSetRecord::kSlots; ++slot) {
    record.skills[slot] = activeSkills_[slot];
    record.skillNames[slot] = activeSkillNames_[slot].c_str();
  }
  view->showActiveSkills(record);
  view->setInstallPresetName(installName_.c_str());
  view->showCircuit(inventory_, installSlots_, heroId_, installName_.c_str());
  view->setDressName(dressName_.c_str());
  view->showDress(dress_, dressName_.c_str());
  view->setCostumeName(costumeName_.c_str());
}

void NetworkHeroCustomize::open() {
  NetworkPageBase::open();
  // A press left over from an earlier visit would otherwise make handleInput open a page without a
  // new decision.
  decidePending_ = false;
  const auto* menu = dynamic_cast<const NetworkMenuTask*>(parent());
  D2aNetworkHeroCustomize* view = D2aNetworkHeroCustomize::getInstance();
  if (!menu || !view) return;
  const bool inRoom = isRoomPage(menu->lastNetworkPage());
  ruleEnabled_ = !inRoom;
  // The rule row is switched off in the controller for both stopping and deciding, and in the view
  // for its look; the three calls have to agree.
  rows_.setItemEnabled(kRuleRow, ruleEnabled_);
  rows_.setItemSelectable(kRuleRow, ruleEnabled_);
  view->setRuleRowEnabled(ruleEnabled_);

  // Coming back from a row's page puts the cursor on that row: from page 74 it is row 2. The rule
  // row is refused while disabled, so a return from page 76 inside a room lands on the hero row.
  std::int32_t row = rowOfPage(previousPageId_);
  if (row < 0 || (row == kRuleRow && !ruleEnabled_)) row = inRoom ? kHeroRow : kRuleRow;
  rows_.setCursor(row);
  rows_.setPrevCursor(row);
  showHelp(row);
  view->highlightRow(row);
  // Counterpart of the branch in startClose: a trip to a preset page hides only the setting menu,
  // so only that is brought back. Other entries bring in the whole view, the picture and the row's
  // part.
  if (isPresetPage(previousPageId_)) {
    view->showSettingMenu();
  } else {
    view->show();
    view->pictureIn();
    showRowPart(row);
  }
  fillView();
}

// Returning without the base call keeps the page in its waiting state, so it does not open before
// the hero picture has loaded.
void NetworkHeroCustomize::stepWaitOpen(float dt) {
  if (const D2aNetworkHeroCustomize* view = D2aNetworkHeroCustomize::getInstance(); view && view->isPictureLoading()) {
    return;
  }
  MenuPageBase::stepWaitOpen(dt);
}

void NetworkHeroCustomize::stepOpening(float dt) {
  if (const D2aNetworkHeroCustomize* view = D2aNetworkHeroCustomize::getInstance(); view && !view->openingDone()) return;
  MenuPageBase::stepOpening(dt);
}

void NetworkHeroCustomize::stepWaitClose(float dt) {
  // A view that is not shown has no closing animation to wait for; isShown keeps the page from
  // waiting on one.
  if (const D2aNetworkHeroCustomize* view = D2aNetworkHeroCustomize::getInstance();
      view && view->isShown() && !view->closingDone()) {
    return;
  }
  MenuPageBase::stepWaitClose(dt);
}

void NetworkHeroCustomize::startClose() {
  // The costume page opens behind a fade of the screen.
  setFadeOnClose(nextPageId_ == kCostumePage);
  NetworkPageBase::startClose();
  D2aNetworkHeroCustomize* view = D2aNetworkHeroCustomize::getInstance();
  if (!view) return;
  if (isPresetPage(nextPageId_)) {
    view->hideSettingMenu();
  } else {
    view->hide();
    view->pictureOut();
    view->hidePart(rows_.getCursor(), false);
  }
}

void NetworkHeroCustomize::close() {
  NetworkPageBase::close();
  if (D2aNetworkHeroCustomize* view = D2aNetworkHeroCustomize::getInstance()) view->stop(isPresetPage(nextPageId_));
}

// Expects one call a frame. A pending decision comes first and blocks everything else, cancel
// included; cancel in turn is read before isBusy, so it also works while the page is busy.
void NetworkHeroCustomize::handleInput() {
  D2aNetworkHeroCustomize* view = D2aNetworkHeroCustomize::getInstance();
  const std::int32_t row = rows_.getCursor();
  if (decidePending_) {
    // The row's press plays out before its page opens.
    if (view && view->isRowPressing(row)) return;
    decidePending_ = false;
    // nextPageId_ is what starts the change of page; a cursor outside the rows gives -1 instead of
    // reading past kRowPages.
    nextPageId_ = row >= 0 && row < kRows ? kRowPages[row] : -1;
    return;
  }
  if (isCancelPressed()) {
    onCancel();
    return;
  }
  if (isBusy()) return;
  rows_.update();
  if (rows_.isMoved()) {
    const std::int32_t previous = rows_.getPrevCursor();
    if (view) {
      view->deactivateRow(previous);
      view->activateRow(rows_.getCursor());
      view->hidePart(previous, false);
    }
    // During a rapid move the parts of the rows passed over are skipped; the last branch shows the
    // part once the cursor stops. The help text follows at once.
    if (!rows_.isRapidMoving()) showRowPart(rows_.getCursor());
    showHelp(rows_.getCursor());
  } else if (rows_.isDecided()) {
    rows_.clearDecided();
    // A refused row leaves decidePending_ unset, so the page stays open and takes input again on
    // the next call.
    if (!NetworkMenuTask::canBuildPage(kRowPages[row])) {
      playUiSound(kNetworkHeroCustomizeSoundWarn);
      return;
    }
    playUiSound(kNetworkHeroCustomizeSoundSelect);
    if (view) view->pressRow(row);
    decidePending_ = true;
  } else if (rows_.hasRapidMoveEnded()) {
    showRowPart(rows_.getCursor());
  }
}

}  // namespace vask
