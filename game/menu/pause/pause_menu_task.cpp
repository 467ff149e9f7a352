/*
 * Runs one pause menu through a cycle of opening, leaving and closing, driven by messages and the
 * cancel key. A code 36 message reaches tryOpen, which either refuses or lets open() claim the
 * pause, the filter, the sound state and the pages. Leaving takes two steps: leavePause lets go of
 * the sound state, then a code 39 message comes back through onMessage into close(), which undoes
 * the rest. The service and page tables are file-wide pointers that the menu reads at each use,
 * and open_ keeps a second close from undoing anything twice.
 */
#include "game/menu/pause/pause_menu_task.h"

#include "engine/app/color_fade_task.h"
#include "engine/app/message/message_data.h"
#include "engine/app/message/message_send.h"
#include "game/event/runtime/event_manager.h"
#include "game/menu/option/option_d2a_delay_delete.h"
#include "game/menu/option/option_list_item_data.h"
#include "game/menu/overlay/d2a_scroll_info.h"
#include "game/stage/filter_2d_effect.h"
#include "game/stage/scene_effect_area.h"
#include "game/stage/pause_task.h"
#include "game/stage/step_echo.h"
#include "game/ui/menu_input.h"
#include "game/ui/name_input_window.h"
#include "game/ui/ui_depth.h"

namespace vask {
namespace {

PauseMenuTask* pauseTaskInstance = nullptr;
const PauseMenuTask::Services* installedServices = nullptr;
const PauseMenuTask::Pages* installedPages = nullptr;

constexpr std::int32_t kPauseTaskCategorySystem = 1;

// Showing and hiding go through the same filter, depth and layer, so the hide in close() finds
// what open() started. Without a filter manager both do nothing.
void startPauseFilter(bool show) {
  if (Filter2DEffect* filters = Filter2DEffect::getInstance()) {
    filters->startFilter(show, kFilterPause, PauseMenuTask::kFilterDepth, PauseMenuTask::kFilterLayer);
  }
}

}  // namespace

// Only the pointer is kept, so the table must live as long as it is installed; null takes it out
// again. The same holds for setPages.
void PauseMenuTask::setServices(const Services* services) { installedServices = services; }
void PauseMenuTask::setPages(const Pages* pages) { installedPages = pages; }
const PauseMenuTask::Services* PauseMenuTask::services() { return installedServices; }
const PauseMenuTask::Pages* PauseMenuTask::pages() { return installedPages; }

PauseMenuTask* PauseMenuTask::createInstance(ovn::TaskBase* parent, std::int32_t kind, std::uint32_t returnTextId,
                                             bool outsideList) {
  // An existing menu is returned as it is, whatever kind, text or parent this call names. The
  // pointer is not set here because the constructor records the new object, which also covers
  // derived menus.
  if (pauseTaskInstance) return pauseTaskInstance;
  if (!parent) return nullptr;
  return new ("PauseMenuTask::instance__") PauseMenuTask(parent, kind, returnTextId, outsideList, "PauseMenuTask");
}

PauseMenuTask* PauseMenuTask::getInstance() { return pauseTaskInstance; }

PauseMenuTask::PauseMenuTask(ovn::TaskBase* parent, std::int32_t kind, std::uint32_t returnTextId, bool outsideList,
                             const char* name)
    : TaskBase(parent, name, 0, 0),
      subscription_(kSubscriptionMask, [this](const message::messageData& m) { onMessage(m); }),
      kind_(kind),
      returnTextId_(returnTextId),
      outsideList_(outsideList) {
  if (!pauseTaskInstance) pauseTaskInstance = this;
  OptionListItemData::createInstance();
  OptionD2aDelayDelete::createInstance(this);
  // The options' profile page hands its name row over through the text
  // input window; only the home base's options have a name page.
  if (kind_ == kKindBasecamp) NameInputWindow::createInstance(this);
}

PauseMenuTask::~PauseMenuTask() {
  // A menu ending open (its scene ends under it) gives back what it holds.
  if (open_) {
    // During destruction the virtual onForceClose inside leavePause resolves to this class's empty
    // version, so an override in a derived menu does not run from here.
    leavePause();
    if (PauseTask* pause = PauseTask::getInstance(); pause && kind_ == kKindBattle) pause->requestResume(kPauseBit);
  }
  // The fade task outlives the base: a capture left held would cover the
  // next scene.
  if (backdropOn_) stopBasecampBackdrop();
  OptionListItemData::destroyInstance();
  // The constructor leaves an earlier instance registered, so a menu that was never the registered
  // one must not clear the pointer.
  if (pauseTaskInstance == this) pauseTaskInstance = nullptr;
}

void PauseMenuTask::importOptionSettings(const OptionSettingData& record) {
  optionSettings_ = record;
  // While open, the imported gender becomes the new reference; otherwise close() would take the
  // import itself for a change by the player.
  if (open_) genderAtOpen_ = optionSettings_.currentProfile.gender;
}

void PauseMenuTask::setSlotProfile(std::int32_t slot, const SlotProfileData& profile) {
  // slotProfile gives null for a slot outside the record, which turns the call into a no-op.
  if (SlotProfileData* target = optionSettings_.slotProfile(slot)) *target = profile;
}

void PauseMenuTask::tryOpen() {
  const PauseTask* pause = PauseTask::getInstance();
  // Tested ahead of the refusals: a stage paused by this bit would also satisfy isPaused() below
  // and be answered with 37.
  if (pause && (pause->isPausedBy(kCommandSpellBit) || pause->isPauseRequested(kCommandSpellBit))) return;
  const bool saveLoadOpen = installedPages && installedPages->saveLoadOpen && installedPages->saveLoadOpen();
  const EventManager* events = EventManager::getInstance();
  const ovn::ColorFadeTask* fades = ovn::ColorFadeTask::getInstance();
  const Services* s = installedServices;
  // A missing pause task, event manager or fade task raises no objection. The page table differs
  // by kind: a battle menu may open without one, a home base menu may not.
  const bool refused =
      locked_ || (pause && (pause->isPaused() || pause->isPauseRequested(kPauseBit))) ||
      saveLoadOpen || disabled_ || busy_ || open_ ||
      (kind_ == kKindBasecamp && (!installedPages || (s && s->basecampBlocksPause && s->basecampBlocksPause()))) ||
      (fades && (ovn::ColorFadeTask::isAnyFading() || fades->isScreenCovered())) ||
      (events && events->isEventModeActive());
  if (refused) {
    message::sendMessageData({kPauseTaskCategorySystem, kCodeRefused, 0});
    return;
  }
  open();
}

void PauseMenuTask::open() {
  message::sendMessageData({kPauseTaskCategorySystem, kCodeOpened, 0});
  echoStep("pause menu: open");
  // Set before the pages are created, so a page callback that asks the menu already sees it open.
  open_ = true;
  keptCancel_ = false;
  topTookKeys_ = false;
  genderAtOpen_ = optionSettings_.currentProfile.gender;
  // -1 means no hero is known; close() treats that as a change even if the hero reads -1 again.
  basecampHeroAtOpen_ = -1;
  if (kind_ == kKindBattle) {
    if (PauseTask* pause = PauseTask::getInstance()) pause->requestPause(kPauseBit);
  } else if (kind_ == kKindBasecamp) {
    const Services* s = installedServices;
    if (s && s->basecampHero) basecampHeroAtOpen_ = s->basecampHero();
    startBasecampBackdrop();
  }
  // The pages first: the top page is one of them.
  if (installedPages && installedPages->create) installedPages->create(*this);
  // The menu is its own top if there is no table, no showTop entry, or showTop returns false.
  // update() then handles cancel itself instead of keeping it for a page.
  ownTop_ = !(installedPages && installedPages->showTop && installedPages->showTop(*this));
  startPauseFilter(true);
  const Services* s = installedServices;
  if (s && s->showHuds) s->showHuds(false);
  if (s && s->messageViewCover) s->messageViewCover(0);
  if (s && s->requestMixState) s->requestMixState(kMixState);
  if (s && s->setSoundHold) s->setSoundHold(1);
}

void PauseMenuTask::close() {
  if (!open_) return;
  // Cleared before the hooks and callbacks below, so a close() they trigger returns at once. The
  // mix state and sound hold are not touched here: leavePause has to run before the message that
  // leads here.
  open_ = false;
  echoStep("pause menu: closed");
  onClose();
  // A changed gender or hero leaves the backdrop up: the base makes its
  // player again and takes the backdrop down itself, unless a page of its
  // menu shows.
  if (kind_ == kKindBasecamp) {
    const Services* s = installedServices;
    const std::int32_t hero = s && s->basecampHero ? s->basecampHero() : -1;
    // Opened with hero 3 and closed with hero 3 and the same gender counts as unchanged. Hero 3
    // then 4, or -1 at both ends, counts as changed.
    const bool unchanged =
        genderAtOpen_ == optionSettings_.currentProfile.gender && hero != -1 && hero == basecampHeroAtOpen_;
    if (unchanged || (s && s->basecampMenuShowsPage && s->basecampMenuShowsPage())) stopBasecampBackdrop();
  }
  startPauseFilter(false);
  if (PauseTask* pause = PauseTask::getInstance()) {
    if (kind_ == kKindBattle) pause->requestResume(kPauseBit);
    const Services* s = installedServices;
    if (s && s->showHuds) s->showHuds(true);
    if (s && s->messageViewCover) s->messageViewCover(1);
  }
  // The pages go with every close, so that what they borrowed (the HUD
  // minimap) goes back.
  if (installedPages && installedPages->remove) installedPages->remove(*this);
}

void PauseMenuTask::startBasecampBackdrop() {
  // Marks the backdrop for the destructor, which must release the screen capture if the scene ends
  // before anyone stops it.
  backdropOn_ = true;
  if (D2AScrollInfo* help = D2AScrollInfo::getInstance()) {
    help->setPartRenderLayer(0, kBackdropLayer);
    help->setCaptionDepth(getUiDepth(kBackdropDepthIndex));
    help->setIconDepth(getUiDepth(kBackdropDepthIndex));
  }
  if (ovn::ColorFadeTask* fades = ovn::ColorFadeTask::getInstance()) fades->captureScreen(0);
  if (SceneEffectArea* scene = SceneEffectArea::getInstance()) {
    scene->setPauseOverrideFactors(1.0f, 0.8f);
    scene->setColorBalanceWhiteness(3.0f);
    scene->setColorBalanceLuminance(0.5f);
    scene->setPauseOverride(true);
  }
}

void PauseMenuTask::stopBasecampBackdrop() {
  backdropOn_ = false;
  if (D2AScrollInfo* help = D2AScrollInfo::getInstance()) {
    help->setPartRenderLayer(0, kFilterLayer);
    help->resetPartValues();
  }
  // Channel 0 is the one startBasecampBackdrop captured on; the two numbers must stay the same.
  if (ovn::ColorFadeTask* fades = ovn::ColorFadeTask::getInstance()) fades->startCaptureFade(0, kBackdropFadeOut);
  if (SceneEffectArea* scene = SceneEffectArea::getInstance()) {
    scene->setPauseOverride(false);
    scene->clearOverride(SceneEffectArea::kOverrideColorBalance);
  }
}

void PauseMenuTask::onPageClosing(std::int32_t nextPage, std::int32_t closingPage) {
  if (installedPages && installedPages->pageClosing) installedPages->pageClosing(*this, nextPage, closingPage);
}

void PauseMenuTask::leavePause() {
  const Services* s = installedServices;
  if (s && s->reopenBacklog) s->reopenBacklog();
  if (s && s->releaseMixState) s->releaseMixState(kMixState);
  if (s && s->setSoundHold) s->setSoundHold(0);
  onForceClose();
}

void PauseMenuTask::forceClose() {
  if (!open_) return;
  // Through the page's close, as a cancel leaves: the values a page had
  // applied live go back with it, and {1, 39} closes the menu.
  leavePause();
  // The current page is asked to close only if a page is the top. If it accepts, the closing
  // message is left to it; otherwise this method posts 39 itself, so the menu closes either way.
  const bool pageCloses =
      !ownTop_ && installedPages && installedPages->closeCurrent && installedPages->closeCurrent(*this);
  if (EventManager* events = EventManager::getInstance()) events->setBacklogSuspended(false);
  if (!pageCloses) message::sendMessageData({kPauseTaskCategorySystem, kCodeClosedToField, 0});
}

bool PauseMenuTask::takeKeptCancel() {
  // The first call after an opening returns whether a cancel was kept. Setting topTookKeys_ stops
  // update() from recording more, so a second call returns false until open() clears both flags.
  const bool kept = keptCancel_;
  keptCancel_ = false;
  topTookKeys_ = true;
  return kept;
}

void PauseMenuTask::update(float) {
  // Runs on each update while the menu is closed, relying on prepare to do nothing once the pages
  // exist.
  if (preparingPages_ && !open_ && installedPages && installedPages->prepare) installedPages->prepare(*this);
  // A cancel pressed while the top page is still loading would otherwise be lost: it is remembered
  // here and handed over by takeKeptCancel.
  if (open_ && !ownTop_ && !topTookKeys_ && isMenuKeyTriggered(kPageCancelKey)) keptCancel_ = true;
  // The menu's own top while it has no top page: cancel leaves it.
  if (open_ && ownTop_ && isMenuKeyTriggered(kMenuKeyCancel)) {
    // Released before the message is posted, since close() gives back neither the mix state nor
    // the sound hold.
    leavePause();
    message::sendMessageData({kPauseTaskCategorySystem, kCodeClosedToField, 0});
  }
}

void PauseMenuTask::onMessage(const message::messageData& message) {
  // A request to open is always answered: its sender waits for 37 or 38.
  if (message.code == kCodeOpen) {
    tryOpen();
    return;
  }
  // The remaining codes are ignored while there is no pause task, including those that would clear
  // locked_ or busy_.
  if (!PauseTask::getInstance()) return;
  switch (message.code) {
    case kCodeClosedToField:
      if (open_) close();
      break;
    case kCodeUnlock:
      locked_ = false;
      break;
    case kCodeSpecialStart:
      // The size test guards at(0). An empty list counts like a first value of 0 and clears busy_.
      if (message.data.bools.size() > 0 && message.data.bools.at(0) != 0) {
        // Set before forceClose so that a request to open arriving during or after the close is
        // refused until busy_ is cleared.
        busy_ = true;
        forceClose();
      } else {
        busy_ = false;
      }
      break;
    case kCodeSpecialEnd:
      busy_ = false;
      break;
    default:
      break;
  }
}

}  // namespace vask
