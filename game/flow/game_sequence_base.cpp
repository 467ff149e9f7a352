/*
 * Runs the common life of a game scene: stepped loading behind a loading screen, the per-frame
 * update, the autosave notice, and the exchange of options and slot data with the saved records.
 * Loading ends in start(), and from then on update drives the scene and its clocks unless a
 * message pauses it. Data taken in by applyUserData is the base that writeUserData and
 * writeOptions later add to, so applying comes before writing. The progress variant adds the ways
 * to leave: it notes the kind of exit, asks the sequence to finish, and answers selectNext from
 * that note.
 */
#include "game/flow/game_sequence_base.h"

#include "engine/app/color_fade_task.h"
#include "engine/app/message/message_send.h"
#include "game/database/gallery.h"
#include "game/database/tutorial.h"
#include "game/event/event2d/event2d_tutorial.h"
#include "game/flow/d2a_now_loading.h"
#include "game/flow/now_loading_task.h"
#include "game/flow/sequence_vask_data.h"
#include "game/flow/save_load_menu_task.h"
#include "game/menu/overlay/d2a_scroll_info.h"
#include "game/menu/option/option_hp_gauge_display.h"
#include "game/menu/option/option_page_values.h"
#include "game/save/user_options.h"
#include "game/save/user_slot_data.h"
#include "game/sound/bgm.h"
#include "game/sound/sound_manager.h"
#include "game/stage/game_task.h"

namespace vask {
namespace {

constexpr std::int32_t kCategoryEvent = 32;
constexpr std::int32_t kCategoryInfo = 2048;
constexpr std::int32_t kCategoryFlow = 1;
constexpr float kSequenceBaseBlack[4] = {0.0f, 0.0f, 0.0f, 1.0f};
enum FadeDirection : bool { kCover = false, kUncover = true };

// Loading-screen kind the scenes show.
constexpr std::int32_t kLoadingKind = 2;

// Without a fade task this does nothing, and isAnyFading is what the loading steps wait on
// afterwards.
void fade(std::int32_t channel, bool uncover, const float color[4], float seconds) {
  if (ovn::ColorFadeTask* fades = ovn::ColorFadeTask::getInstance()) fades->startFade(channel, uncover, color, seconds, false);
}

// The tutorial index of id (the first 100 entries are searched); -1 when
// absent.
std::int32_t tutorialIndexOf(const Tutorial& tutorials, std::int32_t id) {
  const std::uint32_t count = tutorials.entryCount();
  // Bounded by both counts, because the index found is also used as the index of the slot record's
  // tutorial state.
  for (std::uint32_t i = 0; i < count && i < UserSlotData::kTutorialStateCount; ++i) {
    const TutorialEntry* entry = tutorials.findByIndex(static_cast<std::int32_t>(i));
    if (entry && entry->id == id) return static_cast<std::int32_t>(i);
  }
  return -1;
}

}  // namespace

// ---- GameSequenceBase ----------------------------------------------------------------

GameSequenceBase::GameSequenceBase(ovn::TaskBase* parent, const char* name)
    : SequenceTask(parent, name),
      tutorialSubscription_(kCategoryEvent, [this](const messageData& m) { onTutorialMessage(m); }) {}

namespace {
// The scene that last applied user data; not owned.
GameSequenceBase* userDataSceneInstance = nullptr;
}  // namespace

GameSequenceBase::~GameSequenceBase() {
  // A newer scene may have registered itself before this one ends, so only its own entry is
  // cleared.
  if (userDataSceneInstance == this) userDataSceneInstance = nullptr;
}

GameSequenceBase* GameSequenceBase::userDataScene() { return userDataSceneInstance; }

void GameSequenceBase::takeOptionRecord(const OptionSettingData& record) {
  optionRecord_ = record;
  // Lets the write methods export this record; until it is set they leave the saved options as the
  // scene's own hooks wrote them.
  optionRecordEdited_ = true;
}

SaveLoadMenuTask* GameSequenceBase::saveMenu() const {
  // The menu is a single task another owner may have ended.
  return saveLoadMenu_ && saveLoadMenu_ == SaveLoadMenuTask::getInstance() ? saveLoadMenu_ : nullptr;
}

// Advances at most one state a call and returns true from the call that runs start() onwards. The
// shortest way is 0, 1, 4, so the scene starts on the third call at the earliest.
bool GameSequenceBase::updateLoad() {
  switch (loadState_) {
    case 0:
      loadState_ = 1;
      return false;
    case 1:
      // A scene that loads in its first step never opens the loading screen; it only closes one
      // that is still showing.
      if (loadStep()) {
        closeLoadingScreen();
        loadState_ = 4;
      } else {
        showLoadingScreen();
        loadState_ = 2;
      }
      return false;
    case 2:
      if (loadStep()) loadState_ = 3;
      return false;
    case 3:
      // loadStep being done is not enough: the child tasks must be ready too before the screen
      // closes.
      if (!areChildrenActive()) return false;
      closeLoadingScreen();
      fade(1, kCover, kSequenceBaseBlack, kFadeSeconds);
      loadState_ = 4;
      return false;
    case 4:
      if (ovn::ColorFadeTask::isAnyFading()) return false;
      // start() waits for both the fades and the loading screen to finish; a scene that skips the
      // screen waits for the fades alone.
      if (!skipsLoadingScreen() && !NowLoadingTask::isLoadingScreenIdle()) return false;
      start();
      if (!skipsFadeIn()) fadeIn(kFadeSeconds);
      loadState_ = 5;
      return true;
    default:
      return true;
  }
}

void GameSequenceBase::showLoadingScreen() {
  if (skipsLoadingScreen()) return;
  if (NowLoadingTask* screen = NowLoadingTask::getInstance()) {
    // The last argument needs both the scene's consent and the flag that applyUserData takes from
    // the first gallery event.
    screen->show(kLoadingKind, loadingScreenVariant(), showsLoading3d() && loadingTipsAllowed_);
  }
}

void GameSequenceBase::closeLoadingScreen() {
  if (skipsLoadingScreen()) return;
  NowLoadingTask* screen = NowLoadingTask::getInstance();
  if (screen && screen->isShowing()) screen->requestClose();
}

void GameSequenceBase::update(float dt) {
  // A pause stops everything here, including the save menu steps and the play time.
  if (paused_) return;
  updateScene(dt);
  updateSaveMenu();
  if (clockRunning_) {
    sceneClock_.addSeconds(dt);
    sceneSeconds_ = static_cast<float>(sceneClock_.totalSeconds());
  }
  // Runs even while the scene clock is stopped, so time spent with that clock halted still counts
  // as play time.
  recordClock_.addSeconds(dt);
}

void GameSequenceBase::updateSaveMenu() {
  SaveLoadMenuTask* menu = saveMenu();
  // States: 0 idle, 1 requested, 2 notice open. A request waits until the menu task is active;
  // with no menu it passes through 2, so the closing fades still run.
  if (saveMenuState_ == 1) {
    if (!menu) {
      saveMenuState_ = 2;
    } else if (menu->hasFlags(ovn::TaskBase::kFlagActive)) {
      // Zero seconds, so both channels are set before the notice opens.
      fade(0, kCover, kSequenceBaseBlack, 0.0f);
      fade(1, kUncover, kSequenceBaseBlack, 0.0f);
      menu->openAutosaveNotice();
      saveMenuState_ = 2;
    }
  } else if (saveMenuState_ == 2) {
    if (!menu || menu->isDone()) {
      if (ovn::ColorFadeTask* fades = ovn::ColorFadeTask::getInstance()) {
        for (std::int32_t channel = 0; channel < 2; ++channel) {
          const float* color = fades->channelColor(channel);
          // Keeps the colour each channel already has and falls back to black when it has none.
          fades->startFade(channel, kCover, color ? color : kSequenceBaseBlack, kFadeSeconds, false);
        }
      }
      saveMenuState_ = 0;
    }
  }
}

void GameSequenceBase::onLaunched() {
  fade(0, kUncover, kSequenceBaseBlack, 0.0f);
  fade(1, kUncover, kSequenceBaseBlack, kFadeSeconds);
  resetBgmRequests();
  clockRunning_ = true;
}

void GameSequenceBase::onFinish(std::int32_t) {
  if (D2AScrollInfo* helpBar = D2AScrollInfo::getInstance()) helpBar->hideAll();
  if (SoundManager* sound = SoundManager::getInstance()) sound->resetStreams();
}

void GameSequenceBase::onMessage(const messageData& message) {
  switch (message.code) {
    case kCodePause: paused_ = true; break;
    case kCodeResume: paused_ = false; break;
    case kCodeClockStop: clockRunning_ = false; break;
    case kCodeClockRun: clockRunning_ = true; break;
    default: break;
  }
  // The scene's hook gets every message, also the four codes handled above and those that arrive
  // while paused.
  onSceneMessage(message);
}

// Also tested before each push, which keeps every id in the list once.
bool GameSequenceBase::hasSeenTutorial(std::int32_t id) const {
  for (std::int32_t seen : seenTutorials_) {
    if (seen == id) return true;
  }
  return false;
}

void GameSequenceBase::onTutorialMessage(const messageData& message) {
  Event2DTutorial* tutorials = Event2DTutorial::getInstance();
  if (message.code == kCodeTutorialRequest) {
    const std::int32_t id = message.data.intsB.at(0);
    // A request without a bool argument counts as one to show.
    const bool show = message.data.bools.size() == 0 || message.data.bools.at(0) != 0;
    if (!tutorials) return;
    const bool tracked = !Event2DTutorial::isSeenTrackingOff();
    const bool seen = tracked && hasSeenTutorial(id);
    // Only a tutorial that comes on screen counts as seen: a request the
    // controller drops (an id its database lacks) or only queues is not
    // one the player has read.
    if (tutorials->request(id, show, seen) != 0 && tracked && !seen) seenTutorials_.push(id);
  } else if (message.code == kCodeTutorialEnded) {
    const std::int32_t id = message.data.intsB.at(0);
    // A queued tutorial has been shown once it ends.
    if (tutorials && id != 0 && !Event2DTutorial::isSeenTrackingOff() && !hasSeenTutorial(id)) {
      seenTutorials_.push(id);
    }
    // Comes after the push above, so a queued tutorial that has just ended is reported as closed
    // as well.
    if (tutorials && hasSeenTutorial(id)) {
      message::postMessageFloatLocal({kCategoryInfo, kCodeTutorialClosed, 0}, id);
    }
  }
}

void GameSequenceBase::applyUserData(UserOptions& options, UserSlotData& record) {
  userDataSceneInstance = this;
  option_values::importOptions(options, optionRecord_);
  option_values::importSlotProfile(record, optionRecord_.currentProfile);
  // The record now matches the saved data, so nothing is exported until the options are edited
  // again.
  optionRecordEdited_ = false;
  OptionHpGaugeDisplay::set(optionRecord_.gameChoice);
  if (GameTask* game = GameTask::getInstance()) game->applyUserData(options, record);
  if (SoundManager* sound = SoundManager::getInstance()) sound->setMasterVoice(options.voiceSwitch() != 0);
  // The clock restarts at zero and the saved times become bases. With 2 hours saved, a write after
  // 10 minutes stores 2:10, and one 5 minutes later 2:15, as the bases stay unchanged between
  // writes.
  recordClock_ = PlayTime{};
  recordPlayTimeBase_ = record.playTime();
  totalPlayTimeBase_ = options.totalPlayTime;
  if (const Gallery* gallery = Gallery::getInstance()) {
    ovn::SimpleVector<D2ANowLoading::EncyclopediaFlag> flags;
    for (const GalleryItem& item : gallery->items) {
      D2ANowLoading::EncyclopediaFlag entry;
      entry.id = item.id;
      if (record.isEncyclopediaUnlocked(item.id)) {
        entry.open = true;
        // Only an unlocked entry can be seen; a locked one is passed on with its default flags.
        entry.seen = !record.isEncyclopediaNew(item.id);
      }
      flags.push(entry);
    }
    if (D2ANowLoading* screen = D2ANowLoading::getInstance()) screen->setEncyclopediaFlags(flags);
    if (gallery->events.count() > 0) loadingTipsAllowed_ = record.isEventUnlocked(gallery->events[0].event.nameId);
  }
  const Tutorial* tutorials = Tutorial::getInstance();
  if (tutorials && Event2DTutorial::getInstance()) {
    const std::uint32_t count = tutorials->entryCount();
    for (std::uint32_t i = 0; i < count && i < UserSlotData::kTutorialStateCount; ++i) {
      const TutorialEntry* entry = tutorials->findByIndex(static_cast<std::int32_t>(i));
      // Adds to the list without clearing it, so tutorials seen earlier in this scene stay seen.
      if (entry && record.tutorialState(static_cast<std::int32_t>(i)) != 0 && !hasSeenTutorial(entry->id)) {
        seenTutorials_.push(entry->id);
      }
    }
  }
  if (SaveLoadMenuTask* menu = saveMenu()) menu->importSaveData(options, record);
  // Last, so the scene's hook finds the options, clocks and tutorial list already filled.
  onApplyUserData(options, record);
}

void GameSequenceBase::applySlot(std::int32_t index, UserSlotData& record) {
  // An index without a profile skips only this import; the save menu and the scene's hook are
  // still told.
  if (SlotProfileData* profile = optionRecord_.slotProfile(index)) option_values::importSlotProfile(record, *profile);
  if (SaveLoadMenuTask* menu = saveMenu()) menu->importSlot(index, record);
  onApplySlot(index, record);
}

void GameSequenceBase::writeUserData(UserSlotData& record) {
  record.setPlayTime(recordClock_ + recordPlayTimeBase_);
  if (!record.isInitialised()) record.setDefaultNames();
  const Tutorial* tutorials = Tutorial::getInstance();
  if (tutorials && Event2DTutorial::getInstance()) {
    for (std::int32_t id : seenTutorials_) {
      const std::int32_t index = tutorialIndexOf(*tutorials, id);
      // States are only ever set to 1 here; an id the tutorial database lacks gives -1 and is
      // skipped.
      if (index >= 0) record.setTutorialState(index, 1);
    }
  }
  onWriteUserData(record);
  // After the scene's own writes, so an edited profile wins where both set the same value.
  if (optionRecordEdited_) option_values::exportSlotProfile(optionRecord_.currentProfile, record);
}

void GameSequenceBase::writeOptions(UserOptions& options) {
  // The same running clock as the slot's play time, but on the base shared by all slots.
  options.totalPlayTime = recordClock_ + totalPlayTimeBase_;
  onWriteOptions(options);
  if (optionRecordEdited_) option_values::exportOptions(optionRecord_, options);
}

void GameSequenceBase::selectNext(NextSequenceInfo& info) { info.setNextCode(0); }

void GameSequenceBase::fadeIn(float seconds) {
  fade(1, kUncover, kSequenceBaseBlack, seconds);
  fade(0, kUncover, kSequenceBaseBlack, seconds);
}

void GameSequenceBase::requestSaveMenu() {
  // A request made while one is under way is ignored.
  if (saveMenuState_ == 0) saveMenuState_ = 1;
}

// ---- ProgressSequenceBase ------------------------------------------------------------

ProgressSequenceBase::ProgressSequenceBase(ovn::TaskBase* parent, const char* name, bool isChainEnd)
    : GameSequenceBase(parent, name), isChainEnd_(isChainEnd) {
  saveLoadMenu_ = SaveLoadMenuTask::createInstance(this, kSaveMenuPage);
}

void ProgressSequenceBase::requestExit(std::int32_t kind, std::int32_t code) {
  // Noted before the finish message goes out, because selectNext reads both, possibly while that
  // message is being handled.
  exitKind_ = kind;
  exitCode_ = code;
  message::sendMessageWithInt({kCategoryFlow, ovn::SequenceController::kCodeFinishUnit, 0}, 1, false, 0);
}

void ProgressSequenceBase::finishToNext() {
  // Only the last scene of a chain asks for the save menu here; in other scenes the flag keeps its
  // value.
  if (isChainEnd_) wantsSaveMenu_ = true;
  requestExit(kExitForward, 0);
}

void ProgressSequenceBase::finishToBranch(std::int32_t code) {
  if (isChainEnd_) wantsSaveMenu_ = true;
  requestExit(kExitForward, code);
}

void ProgressSequenceBase::finishBack() { requestExit(kExitBack, 0); }

void ProgressSequenceBase::finishRestart() { requestExit(kExitRestart, 0); }

void ProgressSequenceBase::finishToEnd(bool openSaveMenu) {
  // Set either way, so false also withdraws an earlier wish for the save menu.
  wantsSaveMenu_ = openSaveMenu;
  requestExit(kExitToEnd, 0);
}

void ProgressSequenceBase::selectNext(NextSequenceInfo& info) {
  switch (exitKind_) {
    case kExitForward:
      info.selectBranch(exitCode_);
      break;
    case kExitBack:
      info.setMove(-1, -1);
      break;
    case kExitRestart:
      info.setCurrent(0);
      info.setMove(0, -1);
      break;
    case kExitToEnd:
      // In a chain of 5 the second argument is 4, the index of the last entry.
      info.setMove(1, info.count() - 1);
      break;
    default:
      // No exit was requested: the same answer as the base class gives.
      info.setNextCode(0);
      break;
  }
}

}  // namespace vask
