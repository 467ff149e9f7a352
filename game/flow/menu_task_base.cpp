#include "game/flow/menu_task_base.h"

#include "engine/app/color_fade_task.h"
#include "engine/core/name_id.h"
#include "engine/text/text_database_system.h"
#include "game/event/event2d/event2d_tutorial.h"
#include "game/flow/flow_services.h"
#include "game/flow/d2a_tutorial_list_screen.h"
#include "game/flow/gallery_effect.h"
#include "game/flow/ingame_pause_tutorial_select.h"
#include "game/flow/main_menu_sequence.h"
#include "game/flow/network_room_task.h"
#include "game/flow/menu_3d_background.h"
#include "game/flow/menu_background.h"
#include "game/flow/now_loading_task.h"
#include "game/flow/option_save_load.h"
#include "game/flow/scroll_background.h"
#include "game/flow/stage_sequence_base.h"
#include "game/menu/overlay/d2a_scroll_info.h"
#include "game/menu/pause/ingame_pause_menu_task.h"
#include "game/sound/bgm.h"
#include "game/stage/pause_task.h"
#include "game/ui/common_dialog.h"
#include "game/ui/menu_input.h"
#include "game/ui/ui_layout_utility.h"

namespace vask {
namespace {

// The yes/no question every menu page asks through openConfirmDialog.
constexpr std::uint32_t kPageConfirmMessage = ovn::crc32Constant("SYS_MENU_9-1_dialog_mes");

constexpr float kBlack[4] = {0.0f, 0.0f, 0.0f, 1.0f};
constexpr std::int32_t kSaveLoadFirstMode = 52;
constexpr std::int32_t kSaveLoadSecondMode = 53;
constexpr std::int32_t kSoundSelectMenu = 4;
constexpr std::int32_t kSoundCancel = 7;
constexpr std::uint32_t kFlagPageHidden = 0x1;
// The button animation states of a press.

std::int32_t canonicalPage(std::int32_t pageId) {
  return pageId == kSaveLoadFirstMode || pageId == kSaveLoadSecondMode ? MenuTaskBase::kSaveLoadPage : pageId;
}

bool isAnyFadeRunning() { return ovn::ColorFadeTask::isAnyFading(); }

void setActorContainersEnabled(bool enabled) {
  if (const FlowServices& services = flowServices(); services.setActorContainersEnabled) {
    services.setActorContainersEnabled(enabled);
  }
}

bool scrollBackgroundClosing() {
  const D2aScrollBackground* scroll = D2aScrollBackground::getInstance();
  return scroll && scroll->isClosing();
}

bool scrollBackgroundOpening() {
  const D2aScrollBackground* scroll = D2aScrollBackground::getInstance();
  return scroll && scroll->isOpening();
}

}  // namespace

// ---- MenuTaskBase ----------------------------------------------------------------------

MenuTaskBase::MenuTaskBase(ovn::TaskBase* parent, std::int32_t startPageId)
    : TaskBase(parent, "MenuTaskBase", 0, 0), currentPageId_(startPageId), startPageId_(startPageId) {
  pages_.setGrowth(2.0f);
  setActorContainersEnabled(false);
  CommonFrexibleDialog::createInstance(this, 0);
  resetHelpBar(false);
}

MenuTaskBase::MenuTaskBase(ovn::TaskBase* parent, std::int32_t startPageId, SceneKept)
    : TaskBase(parent, "MenuTaskBase", 0, 0), currentPageId_(startPageId), startPageId_(startPageId) {
  pages_.setGrowth(2.0f);
  keepsScene_ = true;
  CommonFrexibleDialog::createInstance(this, 0);
}

namespace {
MenuTaskBase* gMenuRoles[MenuTaskBase::kRoleCount] = {};
}  // namespace

void MenuTaskBase::setMenuRole(MenuRole role) {
  if (role <= kRoleNone || role >= kRoleCount) return;
  role_ = role;
  gMenuRoles[role] = this;
}

MenuTaskBase* MenuTaskBase::instanceOf(MenuRole role) {
  return role > kRoleNone && role < kRoleCount ? gMenuRoles[role] : nullptr;
}

MenuTaskBase* MenuTaskBase::activeMenuTask() {
  MenuTaskBase* pause = instanceOf(kRolePause);
  if (MenuTaskBase* basecamp = instanceOf(kRoleBasecamp); basecamp && (!pause || !pause->isMenuActive())) {
    return basecamp;
  }
  if (pause) return pause;
  if (MenuTaskBase* ingame = instanceOf(kRoleIngamePause)) return ingame;
  return instanceOf(kRoleNetwork);
}

MenuTaskBase::~MenuTaskBase() {
  if (role_ != kRoleNone && gMenuRoles[role_] == this) gMenuRoles[role_] = nullptr;
  if (keepsScene_) {
    pages_.clear();
    return;
  }
  // A menu ended before it was ready gives the actors back their run.
  if (readyState_ < 3) setActorContainersEnabled(true);
  // While a stage runs (a pause menu closing mid-battle), its actors' state
  // and its pause task are the stage sequence's, which resets and ends them
  // at its own end.
  const bool stageRuns = StageSequenceBase::getInstance() != nullptr;
  if (const FlowServices& services = flowServices(); services.resetActorStage && !stageRuns) {
    services.resetActorStage();
  }
  pages_.clear();
  // Ended and killed, not deleted here: this destructor runs inside the
  // delete pass that walks the pause task's siblings.
  if (PauseTask* pause = PauseTask::getInstance(); pause && !stageRuns) pause->end();
  stopBgm(-1.0f, 0);
  if (NowLoadingTask* loading = NowLoadingTask::getInstance()) loading->requestClose();
  if (BackgroundTask* background = BackgroundTask::getInstance()) background->flip();
  resetHelpBar(true);
}

void MenuTaskBase::resetHelpBar(bool hide) {
  D2AScrollInfo* help = D2AScrollInfo::getInstance();
  if (!help || !hide) return;
  // Hidden with its texts: the scene that opens the bar next (a story
  // scene's key help) shows none of this menu's message or key help.
  help->clearSavedState();
  help->clearMessage();
  help->clearKeyHelp();
  help->hideAll();
}

bool MenuTaskBase::isReady() {
  switch (readyState_) {
    case 0:
      readyState_ = 1;
      return false;
    case 1: {
      bool ready = areChildrenActive();
      if (const D2AScrollInfo* help = D2AScrollInfo::getInstance()) ready = ready && help->isActive();
      if (ready) readyState_ = 2;
      return false;
    }
    case 2:
      if (!keepsScene_) setActorContainersEnabled(true);
      readyState_ = 3;
      return false;
    default:
      return true;
  }
}

void MenuTaskBase::updateMenu(float) {
  if (closeState_ == 1 && !isAnyFadeRunning()) {
    stopBgm(-1.0f, 0);
    closeState_ = 2;
  } else if (closeState_ == 2) {
    kill();
  }
}

void MenuTaskBase::applyRequestedPage() {
  if (requestedPageId_ == kNoPage) return;
  const std::int32_t page = requestedPageId_;
  requestedPageId_ = kNoPage;
  changePage(page);
}

void MenuTaskBase::changePage(std::int32_t pageId) {
  if (pageId == kNoPage) return;
  if (pageId == kLeaveLevel) {
    clearCurrentPage();
    return;
  }
  MenuPageBase* page = findPage(pageId);
  if (!page) return;
  previousPageId_ = currentPageId_;
  currentPageId_ = canonicalPage(pageId);
  // Page 51 saves when asked for as 52 and loads as 53.
  if (auto* saveLoad = dynamic_cast<OptionSaveLoad*>(page)) {
    if (pageId == kSaveLoadFirstMode) saveLoad->setSaveMode();
    if (pageId == kSaveLoadSecondMode) saveLoad->setLoadMode();
  }
  page->start();
  page->setPreviousPageId(previousPageId_);
}

MenuPageBase* MenuTaskBase::findPage(std::int32_t pageId) const {
  const std::int32_t index = findPageIndex(pageId);
  return index < 0 ? nullptr : pages_[static_cast<std::uint32_t>(index)];
}

std::int32_t MenuTaskBase::findPageIndex(std::int32_t pageId) const {
  const std::int32_t id = canonicalPage(pageId);
  for (std::uint32_t i = 0; i < pages_.count(); ++i) {
    if (pages_[i] && pages_[i]->getPageId() == id) return static_cast<std::int32_t>(i);
  }
  return -1;
}

void MenuTaskBase::addPage(MenuPageBase* page) {
  if (page) pages_.push(page);
}

void MenuTaskBase::removePage(std::int32_t pageId) {
  const std::int32_t index = findPageIndex(pageId);
  if (index < 0) return;
  for (std::uint32_t i = static_cast<std::uint32_t>(index); i + 1 < pages_.count(); ++i) pages_[i] = pages_[i + 1];
  pages_.resize(pages_.count() - 1);
}

void MenuTaskBase::startMenu() {
  for (MenuPageBase* page : pages_) page->prepare();
  for (MenuPageBase* page : pages_) page->prepareLate();
}

void MenuTaskBase::preparePageLate(std::int32_t pageId) {
  if (MenuPageBase* page = findPage(pageId)) {
    page->setPreparedByOwner(true);
    page->prepareLate();
  }
}

std::int32_t MenuTaskBase::currentPageState() const {
  const MenuPageBase* page = currentPage();
  return page ? page->state() : MenuPageBase::kStateClosed;
}

bool MenuTaskBase::isCurrentLeftByCancel() const {
  const MenuPageBase* page = currentPage();
  return page && page->isLeftByCancel();
}

bool MenuTaskBase::isPageLeftByCancel(std::int32_t pageId) const {
  const MenuPageBase* page = findPage(pageId);
  return page && !page->hasFlags(kFlagPageHidden) && page->isLeftByCancel();
}

bool MenuTaskBase::isCurrentDecided() const {
  const MenuPageBase* page = currentPage();
  return page && page->isDecided();
}

bool MenuTaskBase::isPageDecided(std::int32_t pageId) const {
  const MenuPageBase* page = findPage(pageId);
  return page && page->isDecided();
}

std::int32_t MenuTaskBase::currentItemId() const {
  const MenuPageBase* page = currentPage();
  return page ? page->getCurrentId() : -1;
}

std::int32_t MenuTaskBase::pageItemId(std::int32_t pageId) const {
  const MenuPageBase* page = findPage(pageId);
  return page ? page->getCurrentId() : -1;
}

std::int32_t MenuTaskBase::currentCursor() const {
  const MenuPageBase* page = currentPage();
  return page ? page->getCursor() : -1;
}

std::int32_t MenuTaskBase::currentNextPageId() const {
  const MenuPageBase* page = currentPage();
  return page ? page->nextPageId() : -1;
}

void MenuTaskBase::clearPageDecided(std::int32_t pageId) {
  if (MenuPageBase* page = findPage(pageId)) page->clearDecided();
}

// ---- MenuPageBase ----------------------------------------------------------------------

MenuPageBase::MenuPageBase(ovn::TaskBase* parent, const char* name, std::int32_t layoutKind)
    : TaskBase(parent, name, 0, 0), menuView_(layoutKind) {}

MenuPageBase::~MenuPageBase() = default;

MenuTaskBase* MenuPageBase::owner() const { return dynamic_cast<MenuTaskBase*>(parent()); }

void MenuPageBase::resetPageState() {
  step_ = nullptr;
  state_ = kStateWaitOpen;
  nextPageId_ = -1;
  previousPageId_ = -1;
  tutorialWaitCounter_ = 0;
  tutorialWait_ = false;
  running_ = false;
  preparedByOwner_ = false;
  activatedFlag_ = false;
  pendingRequestId_ = -1;
  fadeOnOpen_ = false;
  fadeOnClose_ = false;
  leftByCancel_ = false;
  leftByDecide_ = false;
  confirmAccepted_ = false;
}

void MenuPageBase::update(float dt) {
  menuView_.updateDecision(dt);
  if (running_ && step_) (this->*step_)(dt);
}

void MenuPageBase::start() {
  running_ = true;
  nextPageId_ = -1;
  setState(kStateWaitOpen);
}

void MenuPageBase::setState(std::int32_t state) {
  step_ = nullptr;
  state_ = state;
  switch (state) {
    case kStateWaitOpen: startOpen(); break;
    case kStateOpening: open(); break;
    case kStateActive: activate(); break;
    case kStateConfirm: startConfirm(); break;
    case kStateEnterSub: enterSubState(); break;
    case kStateSubActive: activateSubState(); break;
    case kStateClosing: startClose(); break;
    case kStateClosed: close(); break;
    default: break;
  }
}

void MenuPageBase::startOpen() { step_ = &MenuPageBase::stepWaitOpen; }

void MenuPageBase::stepWaitOpen(float) {
  if (isAnyFadeRunning() || scrollBackgroundClosing()) return;
  if (const BackgroundTask* background = BackgroundTask::getInstance(); background && background->isLoading()) return;
  if (const Menu3dBackGroundManager* back = Menu3dBackGroundManager::getInstance(); back && back->isBusy()) return;
  if (areChildrenActive()) setState(kStateOpening);
}

void MenuPageBase::open() {
  step_ = &MenuPageBase::stepOpening;
  showHelpBar();
  onStateHook(kStateOpening);
  if (D2aGalleryEffect* gallery = D2aGalleryEffect::getInstance()) gallery->onPage(pageId_, kStateOpening);
  applyMenuCamera();
  if (menuView_.itemCount() > 0) menuView_.setCursor(findButtonIndex(previousPageId_));
  if (ovn::ColorFadeTask* fades = ovn::ColorFadeTask::getInstance()) {
    // Clear is a channel that shows nothing: a cover that ended leaves the
    // channel idle but black, and the page opening after it uncovers it.
    const bool clear = (fades->isChannelIdle(kFadeChannel) && fades->channel(kFadeChannel).cover <= 0.0f) ||
                       fades->isUncovering(kFadeChannel);
    const bool covered = fades->isScreenCovered() || fades->isCovering(kFadeChannel);
    if (!clear && (fadeOnOpen_ || covered)) startFadeForState(0);
  }
  tutorialWait_ = false;
  confirmAccepted_ = false;
  leftByCancel_ = false;
}

void MenuPageBase::showHelpBar() {
  D2AScrollInfo* help = D2AScrollInfo::getInstance();
  if (!help) return;
  const MenuNumber number = menuIdToNumber(pageId_);
  const MenuPath path = {number.level[0], number.level[1], number.level[2], number.level[3]};
  const bool captioned = D2AScrollInfo::pathDepth(path) > 0;
  help->setLineDepth(getMenuPageHelpDepth(pageId_));
  if (captioned) help->setCaption(path);
  if (isAnyDialogOpen()) {
    help->saveStateForPath(path, false, true);
    help->show(true, false);
    return;
  }
  help->showMessageForPath(path);
  help->setKeyHelp(path);
  help->open(captioned);
}

void MenuPageBase::setHelpMessage(const ovn::SimpleStringWide& text) {
  if (D2AScrollInfo* help = D2AScrollInfo::getInstance()) help->setMessageText(text);
}

void MenuPageBase::stepOpening(float) {
  if (isAnyFadeRunning() || scrollBackgroundOpening()) return;
  if (canActivate()) setState(kStateActive);
}

void MenuPageBase::activate() {
  activatedFlag_ = false;
  step_ = &MenuPageBase::stepActive;
}

void MenuPageBase::stepActive(float) {
  if (tutorialWait_) {
    --tutorialWaitCounter_;
    if (isTutorialDone() || tutorialWaitCounter_ < 0) {
      tutorialWait_ = false;
      tutorialWaitCounter_ = 0;
    }
  }
  if (isInputAllowed()) {
    refuseUntakenPress();
    handleInput();
  }
  if (nextPageId_ != -1) setState(kStateClosing);
}

void MenuPageBase::startConfirm() { openConfirmDialog(); }

void MenuPageBase::openConfirmDialog() {
  step_ = &MenuPageBase::stepConfirm;
  if (!ovn::TextDatabaseSystem::instance()) return;
  resetDialog(0);
  setDialogMessageId(kPageConfirmMessage, 0);
  setDialogButtonsDecisionCancel(0);
  openDialog(true, 0, false, 0, true);
}

void MenuPageBase::stepConfirm(float) { stepConfirmDialog(); }

void MenuPageBase::stepConfirmDialog() {
  if (isAnyDialogOpen()) return;
  if (getDialogResult(0) == 1) {
    confirmAccepted_ = true;
    nextPageId_ = getNextPage();
    leftByCancel_ = true;
    setState(kStateClosing);
    return;
  }
  confirmAccepted_ = false;
  leftByCancel_ = false;
  setState(kStateActive);
}

void MenuPageBase::enterSubState() { step_ = &MenuPageBase::stepSubState; }
void MenuPageBase::stepSubState(float) { setState(kStateSubActive); }
void MenuPageBase::activateSubState() { step_ = &MenuPageBase::stepActive; }

void MenuPageBase::startClose() {
  step_ = &MenuPageBase::stepWaitClose;
  if (MenuTaskBase* menu = owner()) menu->preparePage(nextPageId_);
  if (fadeOnClose_) {
    if (const ovn::ColorFadeTask* fades = ovn::ColorFadeTask::getInstance();
        fades && !fades->isScreenCovered() && !fades->isCovering(kFadeChannel)) {
      startFadeForState(1);
    }
  }
  onStateHook(kStateClosing);
  if (D2aGalleryEffect* gallery = D2aGalleryEffect::getInstance()) gallery->onPage(nextPageId_, kStateClosing);
}

void MenuPageBase::stepWaitClose(float) {
  if (isAnyFadeRunning() || scrollBackgroundClosing()) return;
  step_ = nullptr;
  state_ = kStateClosed;
  close();
}

void MenuPageBase::close() {
  step_ = &MenuPageBase::stepClosed;
  if (MenuTaskBase* menu = owner()) menu->requestPage(nextPageId_);
  onStateHook(kStateClosed);
  if (D2aGalleryEffect* gallery = D2aGalleryEffect::getInstance()) gallery->onPage(nextPageId_, kStateClosed);
  if (nextPageId_ == MenuTaskBase::kLeaveLevel) {
    if (BackgroundTask* background = BackgroundTask::getInstance()) background->flip();
  }
}

void MenuPageBase::stepClosed(float) { running_ = false; }

void MenuPageBase::onStateHook(std::int32_t state) {
  D2aScrollBackground* scroll = D2aScrollBackground::getInstance();
  if (!scroll) return;
  if (state == kStateOpening) {
    scroll->setKind(getMenuPageBackgroundKind(pageId_), getMenuPageBackgroundDepth(pageId_),
                    getMenuPageLayer(pageId_));
  } else if (state == kStateClosing && getMenuPageBackgroundKind(nextPageId_) == 0) {
    scroll->hide(false);
  }
}

bool MenuPageBase::isItemEnabled(std::int32_t index) const {
  return index >= 0 && index < menuView_.itemCount() && menuView_.isSelectable(index);
}

void MenuPageBase::handleInput() {
  if (isCancelPressed()) onCancel();
}

bool MenuPageBase::isUpRepeated() const { return isMenuUp(kMenuRepeat); }
bool MenuPageBase::isDownRepeated() const { return isMenuDown(kMenuRepeat); }
bool MenuPageBase::isLeftRepeated() const { return isMenuLeft(kMenuRepeat); }
bool MenuPageBase::isRightRepeated() const { return isMenuRight(kMenuRepeat); }
bool MenuPageBase::isDirectionReleased() const {
  return isMenuUp(kMenuReleased) || isMenuDown(kMenuReleased) || isMenuLeft(kMenuReleased) ||
         isMenuRight(kMenuReleased);
}
bool MenuPageBase::isDecidePressed() const { return isMenuKeyTriggered(kMenuKeyDecide); }
bool MenuPageBase::isCancelPressed() const { return isMenuKeyTriggered(kMenuKeyCancel); }

bool MenuPageBase::isInputAllowed() {
  if (isAnyDialogOpen() || tutorialWait_) return false;
  return !menuView_.isButtonPressing(menuView_.getCursor());
}

void MenuPageBase::onCancel() {
  playUiSound(kSoundCancel);
  if (needsConfirmOnCancel()) {
    setState(kStateConfirm);
    return;
  }
  nextPageId_ = getNextPage();
  leftByCancel_ = true;
}

void MenuPageBase::onDecide() {
  playUiSound(kSoundSelectMenu);
  nextPageId_ = getNextPage();
  leftByDecide_ = true;
}

// Only a busy tutorial holds the page: the online menu keeps its tutorial
// for its whole life, and a page held while the tutorial merely exists
// never ran again.
void MenuPageBase::holdForTutorial() {
  if (const Event2DTutorial* tutorial = Event2DTutorial::getInstance(); tutorial && tutorial->isBusy()) {
    setFlags(kFlagPauseRequest);
  }
}

void MenuPageBase::releaseForTutorial() {
  if (const Event2DTutorial* tutorial = Event2DTutorial::getInstance(); !tutorial || !tutorial->isBusy()) {
    clearFlags(kFlagPauseRequest);
  }
}

bool MenuPageBase::isTutorialDone() { return isTutorialDoneInContext(getMenuPageTutorial(pageId_)); }

bool MenuPageBase::isTutorialDoneInContext(std::int32_t tutorialId) {
  if (!Event2DTutorial::getInstance()) return true;
  // The battle's pause menu, the home base and the online room answer from
  // their lists of seen tutorials, then the main menu.
  const TutorialListServices* list = tutorialListServices();
  if (IngamePauseMenuTask::getInstance() || (list && list->basecampExists && list->basecampExists()) ||
      NetworkRoomTask::getInstance()) {
    return IngamePauseTutorialSelect::isSeen(tutorialId);
  }
  if (const MainMenuSequence* menu = MainMenuSequence::getInstance()) return menu->isTutorialDone(tutorialId);
  return false;
}

std::int32_t MenuPageBase::findButtonIndex(std::int32_t id) const {
  return menuView_.findIndex(id);
}

void MenuPageBase::getText(const char* key, ovn::SimpleStringWide& out) const {
  getTextById(key ? ovn::crc32String(key) : 0u, out);
}

void MenuPageBase::getTextById(std::uint32_t keyId, ovn::SimpleStringWide& out) const {
  if (const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance()) texts->getString(keyId, out, false);
}

void MenuPageBase::addTutorialWait() {
  const std::int32_t base = tutorialWaitCounter_ < 0 ? 0 : tutorialWaitCounter_;
  tutorialWaitCounter_ = base + 5 > 10 ? 10 : base + 5;
}

void MenuPageBase::applyMenuCamera() const {
  if (Menu3dBackGroundManager* back = Menu3dBackGroundManager::getInstance()) back->setMenuCamera(pageId_);
}

void MenuPageBase::resetMenuCamera(std::int32_t mode) const {
  if (mode == 1 && Menu3dBackGroundManager::findMenuCamera(nextPageId_)) return;
  if (Menu3dBackGroundManager* back = Menu3dBackGroundManager::getInstance()) back->clearMenuCamera();
}

void MenuPageBase::startFadeForState(std::int32_t n) {
  ovn::ColorFadeTask* fades = ovn::ColorFadeTask::getInstance();
  if (!fades || (n != 0 && n != 1)) return;
  fades->startFade(kFadeChannel, n == 0, kBlack, kFadeSeconds, false);
}

}  // namespace vask
