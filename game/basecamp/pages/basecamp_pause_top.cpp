#include "game/basecamp/pages/basecamp_pause_top.h"

#include "engine/core/name_id.h"
#include "engine/core/simple_string_wide.h"
#include "game/basecamp/basecamp_menu_task.h"
#include "game/basecamp/basecamp_task.h"
#include "game/event/runtime/event_manager.h"
#include "game/flow/ingame_pause_tutorial_select.h"
#include "game/flow/menu_background.h"
#include "game/flow/pause_menu_pages.h"
#include "game/menu/overlay/d2a_scroll_info.h"
#include "game/ui/common_dialog.h"
#include "game/ui/ui_depth.h"

namespace vask {
namespace {

constexpr PausePageBase::ButtonRecord kButtons[BasecampPauseTop::kButtonCount] = {
    {-2, BasecampPauseTop::kTextMenu, 8},  {-2, BasecampPauseTop::kTextMenu, 6},
    {-2, BasecampPauseTop::kTextMenu, 7},  {62, BasecampPauseTop::kTextMenu, 0},
    {40, BasecampPauseTop::kTextMenu, 4},  {52, BasecampPauseTop::kTextMenu, 0},
    {53, BasecampPauseTop::kTextMenu, 0},  {-1, BasecampPauseTop::kTextMenu, 0},
    {-1, BasecampPauseTop::kTextMenu, 5},
};

constexpr std::int32_t kFirstArea = 21;
constexpr std::int32_t kSecondArea = 31;
constexpr std::int32_t kPauseTopTutorialListLayer = 30;
constexpr std::int32_t kHelpBarLayer = 30;
constexpr std::int32_t kHelpBarDepthIndex = 15;
constexpr std::int32_t kBriefingListPage = 37;
constexpr const char* kSecondAreaLabel = "SYS_MENU_2-9_button_2";
constexpr std::uint32_t kReturnToMainMenu = ovn::crc32Constant("SYS_COMMON_return_mainmenu_dialog");
constexpr std::uint32_t kReturnToStageSelect = ovn::crc32Constant("SYS_COMMON_return_stageselect_dialog");
// The battle pause's own label of its return button, "give up" the stage.
// A base entered from the stage select is handed it as its return text,
// but leaving the base gives nothing up: the base's button keeps its own
// label, which says that it leaves the base.
constexpr std::uint32_t kBattleGiveUpLabel = ovn::crc32Constant("SYS_MENU_3-1_button_7");
// The main menu's return label: only a base entered from the main menu
// goes back there; any other leaves for the stage select.
constexpr std::uint32_t kMainMenuLabel = ovn::crc32Constant("SYS_COMMON_return_mainmenu");

std::int32_t playerAreaPage() {
  const BasecampMenuTask* menu = BasecampMenuTask::getInstance();
  return menu ? menu->areaPage() : -1;
}

void suspendBacklog(bool on) {
  if (EventManager* events = EventManager::getInstance()) events->setBacklogSuspended(on);
}

}  // namespace

BasecampPauseTop::BasecampPauseTop(ovn::TaskBase* parent, std::uint32_t returnTextId, std::uint32_t infoTextId)
    : PausePageBase(parent, "BasecampPauseTop", kPageId, kButtonCount),
      returnTextId_(returnTextId),
      infoTextId_(infoTextId) {
  setButtonRecords(kButtons);
}

void BasecampPauseTop::setupButtons() {
  if (BasecampMenuTask::getInstance()) {
    const std::int32_t area = playerAreaPage();
    for (std::int32_t i = 0; i < kButtonCount; ++i) {
      const ButtonRecord* record = buttonRecord(i);
      const bool enabled = i != kDisabledButton && area != kAreaPages[i];
      menuView_.setButton(i, kTextMenu, record->id, enabled, record->flag, true, true, false);
    }
    if (area != kSecondArea) {
      ovn::SimpleStringWide label;
      getText(kSecondAreaLabel, label);
      ovn::SimpleStringWide wrapped(u"<$84>");
      wrapped.appendCStr(label.c_str());
      wrapped.appendCStr(u"</>");
      menuView_.setButtonText(kMoveToSecondArea, wrapped.c_str());
    }
  } else {
    PausePageBase::setupButtons();
  }
  if (returnTextId_ != 0 && returnTextId_ != kBattleGiveUpLabel) {
    menuView_.setButtonTextId(kReturnButton, returnTextId_);
    // Without an info text of its own the button keeps its menu's.
    if (infoTextId_ != 0) menuView_.setButtonInfoTextId(kReturnButton, infoTextId_);
  }
  menuView_.setCountAndCursor(kButtonCount, menuView_.getCursor());
}

void BasecampPauseTop::startOpen() {
  // The buttons each time the page starts opening: the area may have
  // changed since the last opening.
  fadeOnClose_ = false;
  returnRequested_ = false;
  if (loadPhase() >= 3) setupButtons();
  // The cursor goes back to the button of the page last left to.
  if (cursorPage_ != -1) previousPageId_ = cursorPage_;
  PausePageBase::startOpen();
}

void BasecampPauseTop::onOpen() {
  suspendBacklog(true);
  setInputEnabled(true);
  if (playerAreaPage() == kFirstArea && menuView_.getCursor() == 0) {
    menuView_.setCursor(1);
    menuView_.resetButtons();
  }
  if (D2AScrollInfo* help = D2AScrollInfo::getInstance()) {
    help->setPartRenderLayer(0, kHelpBarLayer);
    help->setCaptionDepth(getUiDepth(kHelpBarDepthIndex));
  }
}

void BasecampPauseTop::pageInput() {
  if (!menuView_.isDecided()) return;
  menuView_.setDecided(false);
  const std::int32_t decided = menuView_.getCursor();
  suspendBacklog(false);
  returnRequested_ = true;
  setInputEnabled(false);
  if (decided >= 0 && decided <= 2) fadeOnClose_ = true;
}

void BasecampPauseTop::execute(float dt) {
  PausePageBase::execute(dt);
  stepPage();
}

void BasecampPauseTop::executePaused(float dt) {
  PausePageBase::executePaused(dt);
  stepPage();
}

void BasecampPauseTop::stepPage() {
  if (!isRunning()) return;
  if (dialogOpen_) {
    pollDialog();
    return;
  }
  if (!returnRequested_ || menuView_.decidedIndex() != kReturnButton || menuView_.isDecisionPending()) return;
  dialogOpen_ = true;
  returnRequested_ = false;
  openYesNoDialog(returnTextId_ == kMainMenuLabel ? kReturnToMainMenu : kReturnToStageSelect, true, 0, false, 0);
}

void BasecampPauseTop::pollDialog() {
  if (isAnyDialogOpen()) return;
  dialogOpen_ = false;
  if (getDialogResult(0) == kDialogResultYes) {
    fadeOnClose_ = true;
    nextPageId_ = -2;
    setState(kStateClosing);
    return;
  }
  menuView_.resetButtons();
  setInputEnabled(true);
  suspendBacklog(true);
}

void BasecampPauseTop::close() {
  // The decided button (-1 when the page is left by a key).
  const std::int32_t k = menuView_.decidedIndex();
  cursorPage_ = -1;
  if (BasecampTask* camp = BasecampTask::getInstance(); camp && k >= 0 && k < kButtonCount) {
    if (k <= 2) {
      camp->goToArea(kAreaPages[k]);
    } else if (k == kReturnButton) {
      const BasecampMenuTask* menu = BasecampMenuTask::getInstance();
      if (BackgroundTask* background = BackgroundTask::getInstance();
          background && menu && menu->currentPageId() == kBriefingListPage) {
        background->reset();
      }
      camp->finishRestart();
    } else {
      cursorPage_ = kAreaPages[k];
    }
  }
  PausePageBase::close();
}

void BasecampPauseTop::onStartClose() { suspendBacklog(false); }

void addBasecampPausePages(PauseMenuPages& host) {
  const std::uint32_t returnText = host.menu().returnTextId();
  host.addPage(new ("BasecampPauseTop") BasecampPauseTop(&host, returnText, host.topTexts(returnText).info));
  host.addPage(new ("IngamePauseTutorialSelect") IngamePauseTutorialSelect(&host, kPauseTopTutorialListLayer, 1));
}

}  // namespace vask
