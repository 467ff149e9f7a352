/*
 * Shows tutorials of one or more picture pages, one tutorial at a time, with a backdrop, a help
 * bar and, if wanted, a paused game. request either hands an entry to show or queues it; show only
 * sets a start flag, and onUpdate later calls startTutorial, which loads the pictures. From there
 * onUpdate steps state_ through opening, input and closing. finishClosing announces the end,
 * schedules the release of the pictures and takes the next queued entry. The start flags and the
 * pending release are kept apart so that pictures loaded for a new tutorial are not deleted by the
 * release of the old one.
 */
#include "game/event/event2d/event2d_tutorial.h"

#include <cstring>

#include "engine/app/message/message_data.h"
#include "engine/app/message/message_system.h"
#include "engine/core/name_id.h"
#include "engine/core/simple_string.h"
#include "engine/core/tagged_object.h"
#include "engine/render/resource/texture.h"
#include "engine/text/d2a_task.h"
#include "game/database/tutorial.h"
#include "game/event/runtime/event_services.h"
#include "game/event/view/d2a_tutorial_message.h"
#include "game/stage/pause_task.h"
#include "game/stage/step_echo.h"
#include "game/ui/d2a_tree.h"
#include "game/ui/dialog_services.h"
#include "game/ui/menu_input.h"
#include "game/ui/ui_depth.h"

namespace vask {
namespace {

Event2DTutorial* event2dTutorialInstance = nullptr;
constexpr std::int32_t kCategoryEvent = 32;
constexpr std::int32_t kLayer = 31;
constexpr std::int32_t kFilterKind = 2;
constexpr std::int32_t kFilterLayer = 30;
constexpr float kCommandDepth = -10010.0f;
constexpr std::int32_t kEvent2dTutorialSoundCursor = 3;
constexpr std::int32_t kSoundCancel = 7;
constexpr std::int32_t kSoundRefused = 8;

void pauseFilter(bool show) { dialog_services::startFilter(show, kFilterKind, getUiDepth(3), kFilterLayer); }

}  // namespace

// Without a parent nothing is created, and the result stays null until a call brings one.
Event2DTutorial* Event2DTutorial::createInstance(ovn::TaskBase* parent) {
  if (!event2dTutorialInstance && parent)
    event2dTutorialInstance = new ("Event2DTutorial::instance_") Event2DTutorial(parent);
  return event2dTutorialInstance;
}

Event2DTutorial* Event2DTutorial::getInstance() { return event2dTutorialInstance; }

void Event2DTutorial::destroyInstance() {
  delete event2dTutorialInstance;
  event2dTutorialInstance = nullptr;
}

Event2DTutorial::Event2DTutorial(ovn::TaskBase* parent) {
  queue_.setGrowth(2.0f);
  // The backdrop's layout starts loading here; the state object made next has no layout yet and is
  // replaced in isReady once the tree has loaded.
  comLayout_ = ovn::memory::createTagged<ovn::D2aTask>("Event2DTutorial::comLayout_", ovn::memory::getHeap(0), nullptr, 1);
  if (comLayout_) comLayout_->load(kBackdropFile);
  comState_ = ovn::memory::createTagged<D2aObjTutorialBackdrop>("Event2DTutorial::comState_", ovn::memory::getHeap(0));
  view_ = D2aTutorialMessage::create(parent);
}

Event2DTutorial::~Event2DTutorial() {
  // The view is its parent's child and stays with the tree; it must not
  // follow a backdrop that goes now.
  if (view_) view_->setBackdrop(nullptr, nullptr);
  releaseTextures();
  // The state object goes before the layout it was built over.
  ovn::memory::destroyTagged(comState_);
  ovn::memory::destroyTagged(comLayout_);
  if (event2dTutorialInstance == this) event2dTutorialInstance = nullptr;
}

bool Event2DTutorial::isReady(float) {
  // loadStep_ remembers how far loading has come, so repeated calls resume: first the backdrop's
  // tree, then the view. A missing layout or view is passed over rather than waited for.
  if (loadStep_ == 0) {
    if (comLayout_ && !isD2aTreeLoaded(comLayout_)) return false;
    if (comLayout_) setD2aTreeLoop(comLayout_, false);
    // Rebuilt over the loaded tree, and handed to the view only after that.
    if (comState_) *comState_ = D2aObjTutorialBackdrop(comLayout_);
    if (view_) view_->setBackdrop(comLayout_, comState_);
    loadStep_ = 1;
  }
  if (loadStep_ == 1) {
    if (view_ && !view_->query()) return false;
    loadStep_ = 2;
    ready_ = true;
  }
  return ready_;
}

std::int32_t Event2DTutorial::pageCount() const {
  return entry_ ? static_cast<std::int32_t>(entry_->pages.count()) : 0;
}

// Records the entry and raises one of two start flags. startRequested_ also waits for a pause to
// end; startPending_ waits just for the old pictures to be released.
void Event2DTutorial::show(const TutorialEntry* entry, bool pauseWanted, std::int32_t displayMode) {
  entry_ = entry;
  // The page is the new entry's first: one shown while the last one's
  // pictures await their release kept the page of the one before, past the
  // end of a shorter entry.
  page_ = 0;
  pauseWanted_ = pauseWanted;
  displayMode_ = displayMode;
  if (event_services::helpBarExists()) event_services::saveHelpBarState();
  if (view_) view_->setKeyHelp(pageCount() == 1 ? kKeyHelpSingle : kKeyHelpMiddle);
  if (releasePending_) {
    startPending_ = true;
  } else {
    startRequested_ = true;
  }
}

// Sends currentId_ as it stands, so finishClosing must call this before it clears the id.
void Event2DTutorial::postEnded() {
  if (auto* messages = message::MessageSystem::getInstance()) {
    message::appendData data;
    data.intsB.push(currentId_);
    messages->post(kCategoryEvent, kCodeTutorialEnded, &data, 0, -1);
  }
}

// Returns the id only when the tutorial is taken up at once. An unknown, already seen, queued or
// repeated id gives 0, so 0 does not mean that the tutorial will not appear.
std::int32_t Event2DTutorial::request(std::int32_t id, bool pauseWanted, bool alreadySeen) {
  const Tutorial* tutorials = Tutorial::getInstance();
  const TutorialEntry* entry = tutorials ? tutorials->findById(id) : nullptr;
  if (!entry) return 0;
  if (alreadySeen) {
    postEnded();
    currentId_ = 0;
    return 0;
  }
  // A non-empty queue also blocks the direct way, so that a new request cannot overtake the
  // waiting ones.
  if (state_ == kIdle && !startRequested_ && !startPending_ && queue_.count() == 0) {
    show(entry, pauseWanted, 0);
    currentId_ = id;
    return id;
  }
  if (id == currentId_) return 0;
  for (const Queued& queued : queue_) {
    if (queued.id == id) return 0;
  }
  queue_.push(Queued{id, pauseWanted});
  return 0;
}

void Event2DTutorial::onUpdate(float dt) {
  switch (state_) {
    case kOpenRequested: beginOpen(); break;
    case kOpening:
      // A press during the opening animation is kept, the latest replacing earlier ones, and
      // handleInput acts on it in its first call.
      if (const std::int32_t key = pressedKey(); key != kKeyNone) keptKey_ = key;
      if (view_ && !view_->isState(D2aTutorialMessage::kOpening)) state_ = kShown;
      if (!view_) state_ = kShown;
      break;
    case kShown: handleInput(); break;
    case kClosing: finishClosing(); break;
    default: break;
  }
  if (releasePending_) {
    // Counts down to -1 before releasing: a countdown of 2 is lowered on three calls and the
    // pictures go on the fourth.
    if (releaseCountdown_ >= 0) {
      --releaseCountdown_;
    } else {
      releaseTextures();
      releasePending_ = false;
    }
  }
  // Comes after the release, so a waiting tutorial can start in the same call. It does not ask for
  // the pause state: a queued tutorial starts while the pause of the one before may still hold,
  // and would wait forever on that check.
  if (startPending_ && !releasePending_) startTutorial();
  if (comState_) {
    if (comLayout_) comLayout_->update(dt);
    comState_->update(dt);
  }
  // A start also waits for a release still pending: a stage reset sets one
  // while an accepted tutorial waits for the pause, and the release would
  // otherwise delete the pictures that start loads for it.
  if (startRequested_ && !releasePending_) {
    // A missing pause task counts as no pause: the tutorial starts.
    const PauseTask* pause = PauseTask::getInstance();
    // Waits until a pause already running or requested under the same bit is over, as this
    // tutorial is about to request its own.
    if (pauseWanted_ && pause && (pause->isPaused() || pause->isPauseRequested(kPauseBit))) return;
    startTutorial();
  }
}

// Passes the frame on to update just while the pause task reports a pause, the very state
// startTutorial asks for.
void Event2DTutorial::executePaused(float dt) {
  const PauseTask* pause = PauseTask::getInstance();
  if (pause && pause->isPaused()) update(dt);
}

void Event2DTutorial::startTutorial() {
  if (pauseWanted_) {
    if (PauseTask* pause = PauseTask::getInstance()) pause->requestPause(kPauseBit);
  }
  // A stage reset hid the layouts; a tutorial that starts shows them.
  showLayouts();
  applyDisplayMode();
  // Empties the list before the new requests, so that slot p holds the picture of page p.
  releaseTextures();
  const std::int32_t count = pageCount();
  for (std::int32_t p = 0; p < count; ++p) addLoadRequest(entry_->pages[static_cast<std::uint32_t>(p)].picture.c_str());
  // beginOpen takes over on the next update and waits there for the pictures.
  state_ = kOpenRequested;
  startPending_ = false;
  startRequested_ = false;
}

void Event2DTutorial::applyDisplayMode() {
  if (!view_) return;
  // Mode 1 draws at the command depth and leaves the backdrop's layer alone; finishClosing puts
  // the view's usual depth back.
  view_->setDepth(displayMode_ == 1 ? kCommandDepth : getUiDepth(2));
  view_->setLayer(kLayer);
  if (displayMode_ != 1) setD2aTreeLayer(comLayout_, kLayer);
}

void Event2DTutorial::addLoadRequest(const char* imageName) {
  // Every page keeps its slot: a page without a picture holds null.
  ovn::Texture* texture = nullptr;
  if (imageName && *imageName) {
    texture = ovn::memory::createTagged<ovn::Texture>("Event2DTutorial::addLoadRequest", ovn::memory::getHeap(0));
    if (texture) {
      ovn::SimpleString path;
      const char* dot = std::strrchr(imageName, '.');
      const char* slash = std::strrchr(imageName, '/');
      // Cuts the extension only if the dot lies behind the last slash. "a/page.png" becomes
      // "a/page.gxt", while "a.b/page" keeps its folder name and becomes "a.b/page.gxt".
      if (dot && (!slash || dot > slash)) {
        path.assign(imageName, static_cast<std::uint64_t>(dot - imageName));
      } else {
        path.assignCStr(imageName);
      }
      path.appendCStr(".gxt");
      texture->load(path.c_str());
    }
  }
  pageTextures_.push(texture);
}

void Event2DTutorial::releaseTextures() {
  // The view lets go of its picture first, since it points at one of the textures destroyed next.
  if (view_) view_->setImage(nullptr);
  for (ovn::Texture*& texture : pageTextures_) ovn::memory::destroyTagged(texture);
  pageTextures_.clear();
}

void Event2DTutorial::beginOpen() {
  for (ovn::Texture* texture : pageTextures_) {
    // Opening is put off to a later update as long as a texture reports true here, so no page
    // appears before its picture is ready.
    if (texture && texture->updateWhenLoaded()) return;
  }
  showPage(0, true);
  if (view_) {
    view_->refresh();
    view_->open();
  }
  state_ = kOpening;
  // Forgets a key kept from an earlier tutorial; only presses from this opening count.
  keptKey_ = kKeyNone;
  // The tutorial on the screen: a request for a seen one clears currentId_
  // while this one still opens.
  echoStep("tutorial: %d opens", static_cast<int>(entry_ ? entry_->id : currentId_));
  if (comState_) comState_->setState(D2aObjTutorialBackdrop::kIn, false, true);
  pauseFilter(true);
  if (view_) view_->setKeyHelp(pageCount() == 1 ? kKeyHelpSingle : kKeyHelpMiddle);
  if (event_services::helpBarExists()) event_services::openHelpBar();
}

void Event2DTutorial::setKeyHelp(const char* textKey) {
  if (view_) view_->setKeyHelp(textKey);
  event_services::setHelpBarKeyHelp(ovn::crc32String(textKey));
}

void Event2DTutorial::showPage(std::int32_t page, bool noAnimation) {
  const std::int32_t count = pageCount();
  // A page outside the entry changes nothing, page_ included. It also covers a missing entry,
  // whose count is 0, before entry_ is read.
  if (page < 0 || page >= count) return;
  page_ = page;
  const TutorialPage& content = entry_->pages[static_cast<std::uint32_t>(page)];
  if (view_) {
    const std::uint32_t slot = static_cast<std::uint32_t>(page);
    // A null picture is passed on for a page without one, which clears the picture of the page
    // before.
    view_->setImage(slot < pageTextures_.count() ? pageTextures_[slot] : nullptr);
    view_->setTitle(content.title.c_str());
    view_->setBodyTextId(content.body.c_str());
    view_->setPage(page + 1, count, noAnimation);
  }
  // With three pages, pages 0 and 1 get the middle help and page 2 the last; a lone page gets the
  // single help even though it is also the last.
  setKeyHelp(count == 1 ? kKeyHelpSingle : page == count - 1 ? kKeyHelpLast : kKeyHelpMiddle);
  if (!view_) return;
  for (std::int32_t i = 0; i < 3; ++i) {
    const TutorialPage::Position& at = content.boxPositions[i];
    // A position of exactly (0, 0) marks an unused box. A box at (0, 40) is still shown.
    const bool visible = at.x != 0.0f || at.y != 0.0f;
    view_->setImageTextVisible(i, visible);
    if (!visible) continue;
    view_->setImageText(i, content.boxTexts[i].c_str());
    view_->setImageTextPosition(i, at.x, at.y);
  }
}

// Cancel wins over back, and back over forward, when several are pressed in one frame.
std::int32_t Event2DTutorial::pressedKey() {
  if (isMenuKeyTriggered(kMenuKeyCancel)) return kKeyCancel;
  if (isMenuLeft(kMenuPressed)) return kKeyBack;
  if (isMenuRight(kMenuPressed) || isMenuKeyTriggered(kMenuKeyDialogDecide)) return kKeyForward;
  return kKeyNone;
}

void Event2DTutorial::handleInput() {
  refuseUntakenPress();
  const bool forced = forceClose_;
  const std::int32_t kept = keptKey_;
  // Taken once: the kept key acts on this call and must not turn a page again on the next.
  keptKey_ = kKeyNone;
  if (forced || kept == kKeyCancel || isMenuKeyTriggered(kMenuKeyCancel)) {
    if (!forced) playUiSound(kSoundCancel);
    if (view_) view_->close();
    if (comState_) comState_->setState(D2aObjTutorialBackdrop::kOut, false, true);
    state_ = kClosing;
    pauseFilter(false);
    if (forced) {
      // A forced close also drops the waiting tutorials, or finishClosing would start the next
      // one.
      queue_.clear();
      forceClose_ = false;
    }
    return;
  }
  std::int32_t target = page_;
  // Movement follows key repeats, while pressed tells a fresh press apart, which decides on the
  // refusal sound below. A kept key counts as fresh.
  bool pressed = kept != kKeyNone;
  if (kept == kKeyBack) {
    target = page_ - 1;
  } else if (kept == kKeyForward) {
    target = page_ + 1;
  } else if (isMenuLeft(kMenuRepeat)) {
    target = page_ - 1;
    pressed = isMenuLeft(kMenuPressed);
  } else if (isMenuRight(kMenuRepeat) || isMenuKeyTriggered(kMenuKeyDialogDecide)) {
    target = page_ + 1;
    pressed = isMenuRight(kMenuPressed) || isMenuKeyTriggered(kMenuKeyDialogDecide);
  }
  if (target == page_) return;
  // On the last of three pages, page_ 2, forward gives target 3 and is refused, so decide does not
  // close the tutorial; cancel does.
  if (target < 0 || target >= pageCount()) {
    // No page before the first or after the last: a fresh press is
    // refused aloud, a held key's repeats are not.
    if (pressed) playUiSound(kSoundRefused);
    return;
  }
  showPage(target, false);
  playUiSound(kEvent2dTutorialSoundCursor);
}

void Event2DTutorial::finishClosing() {
  // Waits for the backdrop's out animation, unless there is no backdrop task to play it.
  if (comState_ && comState_->task() && !comState_->ended_) return;
  state_ = kIdle;
  if (event_services::helpBarExists()) event_services::restoreHelpBarState();
  if (view_) {
    view_->setDepth(getUiDepth(2));
    view_->setLayer(kLayer);
  }
  setD2aTreeLayer(comLayout_, kLayer);
  // Set before the queue is looked at: show then raises startPending_, and the next tutorial loads
  // its pictures after these have been released.
  releasePending_ = true;
  releaseCountdown_ = kReleaseDelay;
  postEnded();
  currentId_ = 0;
  if (queue_.count() > 0) {
    // Copied, because the queue entry is erased below.
    const Queued next = queue_[0];
    const Tutorial* tutorials = Tutorial::getInstance();
    const TutorialEntry* entry = tutorials ? tutorials->findById(next.id) : nullptr;
    if (entry && state_ == kIdle && !startPending_) {
      show(entry, next.pauseWanted, 0);
      currentId_ = next.id;
    }
    queue_.eraseAt(0);
    return;
  }
  // Reached with an empty queue, so the game does not run for a moment between two queued
  // tutorials.
  if (pauseWanted_) {
    if (PauseTask* pause = PauseTask::getInstance()) pause->requestResume(kPauseBit);
  }
}

void Event2DTutorial::showLayouts() {
  if (view_) view_->setDrawEnabled(true);
  setD2aTreeDisplay(comLayout_, true);
}

// Ends the display without the closing animation and hides both layouts; showLayouts brings them
// back at the next start. startRequested_ and the queue are kept, so a tutorial waiting for the
// pause can still start.
void Event2DTutorial::reset() {
  if (view_) {
    view_->finishClose();
    view_->setDrawEnabled(false);
  }
  pauseFilter(false);
  setD2aTreeDisplay(comLayout_, false);
  startPending_ = false;
  releasePending_ = true;
  releaseCountdown_ = kReleaseDelay;
  state_ = kIdle;
}

bool Event2DTutorial::keepLoadedState() {
  if (!ready_ || !comLayout_ || !view_ || !view_->keepLoadedState()) return false;
  return comLayout_->keepLoadedState();
}

bool Event2DTutorial::resetToLoaded() {
  // Both layouts are checked for a kept state before either is reset, so a missing one does not
  // leave the other half restored.
  if (!ready_ || !comLayout_ || !comLayout_->hasLoadedState() || !view_ || !view_->layout() ||
      !view_->layout()->hasLoadedState()) {
    return false;
  }
  if (!comLayout_->resetToLoaded() || !view_->resetToLoaded()) return false;
  // Built anew over the restored layout, so no animation state from before the reset carries over.
  if (comState_) *comState_ = D2aObjTutorialBackdrop(comLayout_);
  releaseTextures();
  entry_ = nullptr;
  displayMode_ = 0;
  state_ = kIdle;
  page_ = 0;
  startPending_ = false;
  // The pictures were released just above, so no countdown remains and a new request can start
  // without waiting for one.
  releasePending_ = false;
  releaseCountdown_ = 0;
  pauseWanted_ = true;
  currentId_ = 0;
  queue_.clear();
  startRequested_ = false;
  forceClose_ = false;
  return true;
}

}  // namespace vask
