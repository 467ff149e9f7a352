/*
 * Carries the current game's state from scene to scene and drives a few switches each frame. The
 * constructor registers the instance, then builds the child tasks, partly through an installed
 * table of function pointers whose null entries are skipped. query holds the task back until the
 * scene effect area is active; from then on execute settles streaming, the cursor, the text
 * animations and the stage clock. applyUserData works outwards instead, copying a save record and
 * the options into this task and into the singletons that exist at that moment. The free functions
 * at the end derive text layout and name order from the engine's language index.
 */
#include "game/stage/game_task.h"

#include <atomic>

#include "engine/app/cpad.h"
#include "engine/app/video_player.h"
#include "engine/app/window_settings.h"
#include "engine/core/load/live_streaming.h"
#include "engine/core/localisation.h"
#include "engine/text/text_database_system.h"
#include "engine/text/text_tag_helper.h"
#include "game/net/net_task.h"
#include "game/save/user_options.h"
#include "game/save/user_slot_data.h"
#include "game/sound/sound_manager.h"
#include "game/stage/pause_task.h"
#include "game/stage/scene_effect_area.h"
#include "game/ui/common_dialog.h"
#include "game/ui/vibration_control_task.h"

namespace vask {

namespace {

GameTask* taskInstance = nullptr;
std::atomic<const GameTask::Services*> installed{nullptr};
std::atomic<bool> staffRollActive{false};

// Never yields a null table: with nothing installed it answers a static one whose entries are all
// null, so callers need to test only the entry they use.
const GameTask::Services& services() {
  static const GameTask::Services none;
  const GameTask::Services* current = installed.load();
  return current ? *current : none;
}

// A save name of at most 64 units: a record whose name fills its field has
// no terminator.
void copySaveName(ovn::SimpleStringWide& out, const char16_t* name) {
  std::uint64_t length = 0;
  while (name && length < UserSlotData::kNameUnits && name[length] != u'\0') ++length;
  out.assign(name, length);
}

std::uint64_t wideLength(const char16_t* text) {
  std::uint64_t length = 0;
  while (text && text[length] != u'\0') ++length;
  return length;
}

}  // namespace

// Relaxed order is enough because the flag stands alone; a reader must not conclude from it that
// other data written before it is visible.
bool isStaffRollActive() { return staffRollActive.load(std::memory_order_relaxed); }
void setStaffRollActive(bool active) { staffRollActive.store(active, std::memory_order_relaxed); }

void GameTask::setServices(const Services* services) { installed.store(services); }

bool GameTask::isBasecampActive() { return services().isBasecampActive && services().isBasecampActive(); }

GameTask* GameTask::createInstance(ovn::TaskBase* parent) {
  // The new pointer is not kept here because the constructor itself stores taskInstance. A second
  // call, or one with a null parent, creates nothing and returns the present value.
  if (!taskInstance && parent) new ("GameTask") GameTask(parent);
  return taskInstance;
}

GameTask* GameTask::getInstance() { return taskInstance; }

GameTask::GameTask(ovn::TaskBase* parent) : ovn::TaskBase(parent, "GameTask", 1, 0) {
  // Set before any child is made, so that code running while the children are built can already
  // reach this task through getInstance.
  taskInstance = this;
  NetTask::create(this);
  playerCharaKind_ = 1;
  // Without the service the pointer stays null, and query counts a missing child as ready.
  if (services().createLoadingScreen) loadingScreen_ = services().createLoadingScreen(this);
  if (services().createScrollInfo) scrollInfo_ = services().createScrollInfo(this);
  if (services().createUnlockInfo) services().createUnlockInfo(this);
  CommonFrexibleDialog::createInstance(this, 0);
  // This is bit 0, the one clearHoldBit(0) removes. While it or another bit is set, holdMask_ is
  // not 0 and an idle event manager cannot block streaming.
  holdMask_ |= kHoldEventScripts;
}

GameTask::~GameTask() {
  if (taskInstance == this) taskInstance = nullptr;
}

// Moves through steps 0, 1 and 2. The call that finds the area active still returns false, so the
// task becomes ready at the next call at the earliest. From step 1 on the answer is true, and step
// 2 records that the loading screen, the scroll info and dialog 0 are active, a missing one
// counting as active.
bool GameTask::query() {
  if (queryStep_ == 0) {
    const SceneEffectArea* area = SceneEffectArea::getInstance();
    if (area && area->isActive()) queryStep_ = 1;
    return false;
  }
  const CommonFrexibleDialog* dialog = CommonFrexibleDialog::getInstance(0);
  if (queryStep_ == 1 && (!loadingScreen_ || loadingScreen_->isActive()) && (!scrollInfo_ || scrollInfo_->isActive()) &&
      (!dialog || dialog->isActive())) {
    queryStep_ = 2;
  }
  return true;
}

void GameTask::execute(float dt) {
  updateStreaming();
  updateCursor();
  // The rich-text tags' reveal animations and the icons' animations.
  ovn::updateTextTagHelper(dt);
  if (services().advanceStageClock) services().advanceStageClock(dt);
}

void GameTask::updateStreaming() {
  // Blocking needs both an empty hold mask and an idle event manager. With holdMask_ at 0x1 the
  // service is not even asked and blocked is false; a playing movie or the veto can still turn
  // streaming off.
  const bool blocked = holdMask_ == 0 && services().isEventIdle && services().isEventIdle();
  const VideoPlayer* player = VideoPlayer::getInstance();
  const bool movie = player && player->isPlaying();
  const bool on = !blocked && !movie && streamingVeto_ == 0;
  if (on == (streamingOn_ != 0)) return;
  // The hook hears only the changes.
  if (ovn::LiveStreaming* streaming = ovn::LiveStreaming::getInstance()) streaming->switchStreaming(on);
  streamingOn_ = on ? 1 : 0;
}

void GameTask::updateCursor() {
  // The cursor is free unless a scene claims it. In battle it needs a pause held by
  // kCursorPauseBit, so a missing pause task hides it. The basecamp test comes second and replaces
  // the battle's answer if both report running.
  bool free = true;
  if (services().isBattleRunning && services().isBattleRunning()) {
    const PauseTask* pause = PauseTask::getInstance();
    free = pause && pause->isPausedBy(kCursorPauseBit);
  }
  if (services().isBasecampRunning && services().isBasecampRunning()) {
    free = services().isBasecampMenuOpen && services().isBasecampMenuOpen();
  }
  if (ovn::WindowSettings* window = ovn::WindowSettings::getInstance()) window->setCursorFree(free);
}

// ---- Player ---------------------------------------------------------------------------------

void GameTask::setPlayer(PlayerActor* actor) {
  player_ = actor;
  if (actor) actor->markAsPlayer();
}

void GameTask::clearPlayer(const PlayerActor* actor) {
  // The comparison matters when an actor is destroyed after another has become the player: its
  // late call must not clear the successor.
  if (!actor || actor == player_) player_ = nullptr;
}

bool GameTask::isPlayerOrInPlayerArea(const PlayerActor* actor) const {
  if (!actor) return false;
  if (actor == player_) return true;
  const std::int32_t area = actor->getPlayerAreaId();
  // The -1 test keeps two actors that both stand outside every area from matching, since their ids
  // would be equal. With the player in area 4, an actor in area 4 passes and one in area 5 does
  // not.
  return area != -1 && player_ && player_->getPlayerAreaId() == area;
}

ovn::WeakHandle& GameTask::getPlayerRef(ovn::WeakHandle& out) const {
  if (player_) {
    out = player_->getSelfHandle();
  } else {
    // Emptied explicitly, so that a handle the caller reuses does not go on naming an earlier
    // actor.
    out.release();
  }
  return out;
}

// ---- Save data --------------------------------------------------------------------------------

void GameTask::applyUserData(const UserOptions& options, const UserSlotData& record) {
  difficulty_ = record.difficulty();
  // The record answers the current language's default names when it was
  // written under another language.
  copySaveName(givenName_, record.firstName());
  copySaveName(familyName_, record.secondName());
  gender_ = record.masterGender();
  if (services().applyToCaches) services().applyToCaches(options, record);
  // The counter moves after the names are stored, so a text rebuilt because of the change reads
  // the new names.
  if (ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance()) texts->incrementChangeCounter();
  if (SceneEffectArea* area = SceneEffectArea::getInstance()) area->setBrightness(options.screenValue);
  if (services().applyCameraOptions) services().applyCameraOptions(options.cameraOptions());
  // A table the key service refuses (a file's, or one never set) leaves the
  // assignment in force.
  if (ovn::CPAD* pad = ovn::CPAD::getInstance()) pad->setWork(options.keyAssign, sizeof(options.keyAssign));
  if (VibrationControlTask* vibration = VibrationControlTask::getInstance()) {
    vibration->setEnabled(options.vibration != 0);
  }
  if (SoundManager* sound = SoundManager::getInstance()) {
    // The block keeps its volumes in the order of categories 0, 3, 1 and 2.
    sound->setCategoryVolume(0, options.volumes[0]);
    sound->setCategoryVolumes(options.volumes[1], options.volumes[2], options.volumes[3]);
  }
  optionInt_ = options.gameOption4;
  eventAutoFlag_ = options.gameOption7;
}

// ---- Free queries -------------------------------------------------------------------------------

bool isLanguageUs() { return ovn::getLanguageIndex() == 1; }

bool isLanguageUsOrKr() {
  const std::int32_t index = ovn::getLanguageIndex();
  return index == 1 || index == 15;
}

bool isLanguageUsOrCjk() {
  const std::int32_t index = ovn::getLanguageIndex();
  return index == 1 || index == 13 || index == 14 || index == 15;
}

bool isLanguageChinese() {
  const std::int32_t index = ovn::getLanguageIndex();
  return index == 13 || index == 14;
}

bool isLanguageTw() { return ovn::getLanguageIndex() == 14; }

float getLanguageScale() { return isLanguageTw() ? 1.01f : 1.0f; }

float getLanguageTextSize() { return isLanguageTw() ? 24.0f : 26.0f; }

// For first "Ann" and second "Lee", index 1 gives "Ann Lee", index 15 gives "Lee Ann" and the
// others give "LeeAnn". out is overwritten before the tail is read, so neither name may point into
// out's own text.
ovn::SimpleStringWide& composeFullName(ovn::SimpleStringWide& out, const char16_t* first, const char16_t* second) {
  const std::int32_t index = ovn::getLanguageIndex();
  const char16_t* head = index == 1 ? first : second;
  const char16_t* tail = index == 1 ? second : first;
  out.assign(head, wideLength(head));
  if (index == 1 || index == 15) out.append(u" ", 1);
  if (const std::uint64_t length = wideLength(tail)) out.append(tail, length);
  return out;
}

}  // namespace vask
