/*
 * Handles the input common to the battle pause pages and fills the pause menu's host with its
 * pages. In handleInput the order decides which key wins: cancel, then the view and the page's own
 * keys, then the pause key. The page makers pass the pause menu task's player snapshot to the
 * pages before the host receives them.
 */
#include "game/menu/pause/battle/battle_pause_page.h"

#include "game/event/runtime/event_manager.h"
#include "game/flow/pause_menu_pages.h"
#include "game/menu/pause/battle/ingame_pause_pages.h"
#include "game/menu/pause/ingame_pause_menu_task.h"
#include "game/stage/step_echo.h"
#include "game/ui/menu_input.h"

namespace vask {
namespace {

constexpr std::int32_t kSoundCancel = 7;

}  // namespace

// ---- BattlePausePage ----

IngamePauseMenuTask* BattlePausePage::pauseMenu() { return IngamePauseMenuTask::getInstance(); }

void BattlePausePage::open() {
  echoStep("pause page: %d", getPageId());
  PausePageBase::open();
}

void BattlePausePage::handleInput() {
  if (const EventManager* events = EventManager::getInstance(); events && events->isBacklogOpen()) return;
  if (!isInputEnabled()) return;
  // Cancel is taken before the busy test, so it can name the parent page even while the page is
  // busy.
  if (takeCancel()) {
    playUiSound(kSoundCancel);
    nextPageId_ = getParentPage();
    leftByCancel_ = true;
  }
  if (isBusy()) return;
  if (hasButtons()) menuView_.update();
  pageInput();
  // Reads what the steps above left behind: once a next page is named or isSwitching reports a
  // switch, a pause key pressed in the same frame is ignored.
  if (nextPageId_ != -1 || isSwitching()) return;
  const PauseMenuTask* menu = PauseMenuTask::getInstance();
  if (isInputEnabled() && menu && menu->isOpen() && isMenuKeyTriggered(kPauseKey)) {
    playUiSound(kSoundCancel);
    nextPageId_ = getBackPage();
  }
}

// ---- IngamePausePages ----

void IngamePausePages::add(PauseMenuPages& host) {
  const IngamePauseMenuTask* menu = IngamePauseMenuTask::getInstance();
  // Without a pause menu task the pages are still made, with text id 0 and no heroes or snapshot.
  const std::uint32_t returnText = menu ? menu->quitTextId() : 0;
  const PauseMenuPages::TopTexts texts = host.topTexts(returnText);
  auto* top = new ("IngamePauseTop") IngamePauseTop(&host, returnText, texts.info, texts.dialog);
  if (menu) {
    top->setSupportHeroes(menu->supportId(0), menu->supportId(1));
    top->receiveSnapshot(menu->playerSnapshot());
  }
  host.addPage(top);
  auto addDetail = [&](PausePageBase* page) {
    if (menu) page->receiveSnapshot(menu->playerSnapshot());
    host.addPage(page);
  };
  addDetail(new ("IngamePauseBattleDetails") IngamePauseBattleDetails(&host));
  addDetail(new ("IngamePauseIconDetail") IngamePauseIconDetail(&host));
  addDetail(new ("IngamePauseSectorDetails") IngamePauseSectorDetails(&host));
  addDetail(new ("IngamePauseZocDetail") IngamePauseZocDetail(&host));
  addDetail(new ("IngamePausePlayerDetail") IngamePausePlayerDetail(&host));
  addBattlePausePages(host);
}

IngamePauseTop* IngamePausePages::topPage() {
  PauseMenuPages* host = PauseMenuPages::getInstance();
  // Null also when the page found under that id is of another type, so callers need only one test.
  return host ? dynamic_cast<IngamePauseTop*>(host->findPage(IngamePauseTop::kPageId)) : nullptr;
}

void IngamePausePages::showTopView() {
  if (IngamePauseTop* top = topPage()) top->showView();
}

void IngamePausePages::hideTopView(std::int32_t nextPage) {
  // Going to 55, 56 or 58 keeps the view up. 57 fails the first test and 59 or -1 the range test,
  // so those hide it.
  if (nextPage != 57 && nextPage >= 55 && nextPage <= 58) return;
  if (IngamePauseTop* top = topPage()) top->hideView();
}

}  // namespace vask
