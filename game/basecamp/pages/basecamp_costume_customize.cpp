/*
 * Lets the player pick a hero's costume while working on copies: costume_ and unlockList_ are
 * filled by a load function, changed on the page, and copied back by a save function. A load has
 * to come before open(), which uses those copies to build the rows and spawn the model.
 * costumeIds_ and rows_ run in parallel, so one list row indexes both. Input does not swap the
 * model or switch the view directly; it sets changeStep_ or toggleRequested_, and execute()
 * carries the request out. Whether the full view is on is read from the viewer's camera mode, not
 * kept in the page.
 */
#include "game/basecamp/pages/basecamp_costume_customize.h"

#include <cstdio>

#include "engine/app/color_fade_task.h"
#include "engine/app/cpad.h"
#include "engine/app/message/message_send.h"
#include "game/basecamp/basecamp_menu_task.h"
#include "game/basecamp/basecamp_view_helpers.h"
#include "game/basecamp/views/d2a_costume_customize.h"
#include "game/chara/kind/costume_manager.h"
#include "game/event/runtime/event_manager.h"
#include "game/flow/gallery_viewer_controller.h"
#include "game/flow/menu_3d_background.h"
#include "game/flow/menu_background.h"
#include "game/flow/room_setup_data.h"
#include "game/menu/overlay/d2a_scroll_info.h"
#include "game/sound/sound_stream.h"
#include "game/stage/game_task.h"
#include "game/ui/menu_input.h"

namespace vask {
namespace {

constexpr std::int32_t kCostumeCustomizeSoundSelect = 6;
constexpr float kCostumeCustomizeBlack[4] = {0.0f, 0.0f, 0.0f, 1.0f};
// Row looks and fields.
constexpr std::int32_t kRowRank = 3;
// Messages of the page's moments.
constexpr std::int32_t kCostumeCustomizeCategorySystem = 1;
constexpr std::int32_t kCodeCostumeChanged = 96;
constexpr std::int32_t kCostumeCustomizeCategoryMenu = 2;
constexpr std::int32_t kCodeOpened = 20003;
constexpr std::int32_t kCodeClosed = 20004;
constexpr std::int32_t kCategoryScene = 4;
constexpr std::int32_t kCodeSceneBack = 40014;
constexpr std::int32_t kCostumeCustomizeCategoryStage = 512;
constexpr std::int32_t kCostumeCustomizeCodeViewSwitch = 180052;
// The background pictures behind the page it returns to.
constexpr std::int32_t kMyroomPicture = 1;
constexpr std::int32_t kBriefingPicture = 2;
constexpr float kBackgroundDepth = 5100.0f;
constexpr std::int32_t kBackgroundLayer = 27;
// Indexed by the kind showKeyHelp() settles on. Entries 0 and 1 match the KeyHelp values; entry 2
// has no KeyHelp value and is chosen only for the full view with the keyboard active.
constexpr const char* kKeyHelpKeys[] = {"SYS_MENU_2-1-1-3_KEYHELP_1", "SYS_MENU_2-1-1-3_KEYHELP_2",
                                        "SYS_MENU_2-1-1-3_KEYHELP_2_win"};

D2aCostumeCustomize* costumeCustomizeView() { return D2aCostumeCustomize::getInstance(); }

FlexibleListMenuParams costumeCustomizeListParams() {
  FlexibleListMenuParams params;
  params.rows = BasecampCostumeCustomize::kRows;
  params.columns = 1;
  params.scale[0] = BasecampCostumeCustomize::kListScale;
  params.scale[1] = 1.0f;
  return params;
}

// An empty text becomes a literal, so the result does not depend on what c_str() gives for it.
// Otherwise the pointer belongs to text and is valid only while text lives unchanged.
const char16_t* costumeCustomizeChars(const ovn::SimpleStringWide& text) { return text.empty() ? u"" : text.c_str(); }

void postCostumeChanged(std::int32_t hero, std::int32_t costume) {
  message::appendData data;
  // The hero goes into intsB and the costume into intsA, the reverse of the parameter order;
  // swapping them would exchange the two ids for the receiver.
  data.intsB.push(hero);
  data.intsA.push(costume);
  message::sendMessage({kCostumeCustomizeCategorySystem, kCodeCostumeChanged, 0}, 1, false, data);
}

// Ids that EventManager does not count as heroes are skipped, as is the whole call while there is
// no event manager.
void recordEventCostume(std::int32_t hero, std::int32_t costume) {
  EventManager* events = EventManager::getInstance();
  if (events && EventManager::isHeroCharaId(hero)) events->setEventFlag(hero, costume);
}

}  // namespace

BasecampCostumeCustomize::BasecampCostumeCustomize(ovn::TaskBase* parent, std::int32_t backPage)
    : BasecampPageBase(parent, "BasecampCostumeCustomize", kPageId),
      costumeList_(costumeCustomizeListParams()),
      backPage_(backPage) {
  // The names are copied into the page's own buffers. snprintf always ends them with a null, so at
  // most 63 characters of a name fit.
  for (std::uint32_t i = 0; i < 3; ++i) {
    std::snprintf(keyHelpNames_[i], kKeyNameCapacity, "%s", kKeyHelpKeys[i]);
  }
  viewer_ = GalleryViewerController::create(this, 0, false);
  D2aCostumeCustomize::createInstance(this);
}

BasecampCostumeCustomize::~BasecampCostumeCustomize() = default;

// ------------------------------------------------------------------ lookups

const char* BasecampCostumeCustomize::keyHelpName(std::int32_t kind) const {
  // Covers the starting value -1 of keyHelpKind_ too, which gives an empty name.
  return kind >= 0 && kind < 3 ? keyHelpNames_[kind] : "";
}

std::int32_t BasecampCostumeCustomize::listCursor() const {
  const std::int32_t at = costumeList_.getCurrentId();
  // Folds every negative list id into -1, so callers need to test for one "no row" value only.
  return at < 0 ? -1 : at;
}

std::int32_t BasecampCostumeCustomize::cursorCostume() const {
  const std::int32_t row = listCursor();
  // The row is checked against the id list because the cursor can be outside it, for example at -1
  // or before open() has filled the ids.
  return row >= 0 && row < static_cast<std::int32_t>(costumeIds_.count()) ? costumeIds_[static_cast<std::uint32_t>(row)]
                                                                           : 0;
}

bool BasecampCostumeCustomize::isRowSelectable(std::int32_t row) const {
  // Reads the flag stored by the last buildRows(), not the unlock list itself, so a changed unlock
  // state counts here only after a rebuild.
  return row >= 0 && row < static_cast<std::int32_t>(rows_.count()) && rows_[static_cast<std::uint32_t>(row)].isEnabled;
}

bool BasecampCostumeCustomize::isUnlocked(std::int32_t costume) const { return isIdUnlockedInList(costume, unlockList_); }

// Without a viewer the page counts as being in the list view.
bool BasecampCostumeCustomize::isFullView() const { return viewer_ && viewer_->getCameraMode() == 1; }

void BasecampCostumeCustomize::makeConditionText(std::int32_t costume, ovn::SimpleStringWide& out) const {
  // Cleared first, so each early return below leaves an empty text and not the one of the costume
  // shown before.
  out = ovn::SimpleStringWide();
  const CostumeManager* costumes = CostumeManager::getInstance();
  if (!costumes) return;
  const std::uint32_t id = static_cast<std::uint32_t>(costume);
  const char* key = costumes->getCostumeDescription(id);
  if (!key || !*key) return;
  getText(key, out);
  // The names are filled in after getText(), because the placeholders are part of the fetched
  // text.
  replaceCharaName(heroId_, out);
  // Only a stage unlock names its stage.
  const char* stage = costumes->matchesUnlock(id, CostumeManager::kUnlockStage, costumes->getUnlockParam(id))
                          ? costumes->getUnlockParam(id)
                          : nullptr;
  if (stage && *stage) replaceStageName(stage, out);
}

// ------------------------------------------------------------------ rows

void BasecampCostumeCustomize::buildRows() {
  // Pushes exactly one row per entry of costumeIds_, in the same order. cursorCostume(),
  // decideRow() and clearSeenNewMarks() rely on this to use a list row as an index into the ids.
  rows_.clear();
  rows_.reserve(8);
  const CostumeManager* costumes = CostumeManager::getInstance();
  for (std::int32_t id : costumeIds_) {
    FlexibleListItemData row;
    const char* name = costumes ? costumes->getCostumeName(static_cast<std::uint32_t>(id)) : nullptr;
    // A costume without a name keeps an empty text but still gets its row; skipping it would shift
    // the rows after it against their ids.
    if (name && *name) getText(name, row.text);
    row.icon = kRowRank;
    row.value1 = 0;
    row.value2 = 0;
    row.reserved = -1;
    row.iconArg = id;
    // Taken from unlockList_, so clearSeenNewMarks() has to run before a rebuild for the seen rows
    // to lose their mark.
    row.isNew = isIdNewInList(id, unlockList_) ? 1 : 0;
    row.isMarked = id == costume_ ? 1 : 0;
    row.extraFlag = 0;
    row.isEnabled = isUnlocked(id) ? 1 : 0;
    rows_.push(row);
  }
}

// Carries the list's "new" marks back into unlockList_. An entry becomes seen when the list no
// longer shows its row as new, or when the cursor is on it. With the cursor on row 2 and rows 2
// and 5 still new in the list, row 2 becomes seen and row 5 stays new. It has to run while the
// list still holds the marks of this visit, so before new items are set.
void BasecampCostumeCustomize::clearSeenNewMarks() {
  const std::int32_t cursor = listCursor();
  for (std::uint32_t i = 0; i < rows_.count() && i < costumeIds_.count(); ++i) {
    for (MenuUserData::StateEntry& entry : unlockList_) {
      // Matched by id, because unlockList_ keeps the order of the loaded data, which need not be
      // the order of the rows.
      if (entry.id != costumeIds_[i]) continue;
      const std::int32_t at = static_cast<std::int32_t>(i);
      if (entry.state.isNew() && (!costumeList_.isItemNew(at) || at == cursor)) entry.state.markSeen();
      break;
    }
  }
}

void BasecampCostumeCustomize::showCostumeTexts() {
  D2aCostumeCustomize* screen = costumeCustomizeView();
  const CostumeManager* costumes = CostumeManager::getInstance();
  if (!screen) return;
  const std::int32_t costume = cursorCostume();
  ovn::SimpleStringWide name;
  if (const char* key = costumes ? costumes->getCostumeName(static_cast<std::uint32_t>(costume)) : nullptr; key && *key) {
    getText(key, name);
  }
  ovn::SimpleStringWide condition;
  makeConditionText(costume, condition);
  screen->setTexts(costumeCustomizeChars(name), costumeCustomizeChars(condition));
}

void BasecampCostumeCustomize::showKeyHelp(std::int32_t kind) {
  std::int32_t name = kind;
  if (kind == kKeyHelpFullView) {
    const ovn::CPAD* pad = ovn::CPAD::getInstance();
    // Index 2 is the keyboard variant. keyHelpKind_ then holds 2 as well, so it is an index into
    // the names and not always a KeyHelp value.
    if (pad && pad->isKeyboardActive()) name = 2;
  }
  keyHelpKind_ = name;
  if (D2AScrollInfo* bar = D2AScrollInfo::getInstance()) bar->setKeyHelpByName(keyHelpName(name));
}

// ------------------------------------------------------------------ states

bool BasecampCostumeCustomize::isLoaded() {
  if (!MenuPageBase::isLoaded()) return false;
  // The title is set once, on the first call that finds the list loaded; later calls skip the
  // block through listReady_.
  if (!listReady_) {
    if (costumeList_.updateLoading()) return false;
    listReady_ = true;
    ovn::SimpleStringWide title;
    getText(kListTitle, title);
    costumeList_.setTitle(costumeCustomizeChars(title));
  }
  return true;
}

void BasecampCostumeCustomize::startOpen() {
  BasecampPageBase::startOpen();
  if (viewer_) viewer_->setBackgroundForMode(0);
  message::sendMessageWithInt({kCostumeCustomizeCategoryMenu, kCodeOpened, 0}, 1, false, 1);
  // close() sends the same code with 0, so the two calls form a pair around the page's visit.
  message::postMessageFloat({kCostumeCustomizeCategoryStage, kCostumeCustomizeCodeViewSwitch, 0}, 1, false, -1);
}

void BasecampCostumeCustomize::open() {
  // The page fades the screen in by itself, covered or not.
  fadeOnOpen_ = true;
  MenuPageBase::open();
  showKeyHelp(kKeyHelpList);
  ovn::SimpleVector<std::uint32_t> ids;
  // The ids have to be collected before buildRows(), which makes its rows from them.
  collectCostumeIds(heroId_, ids);
  costumeIds_.clear();
  for (std::uint32_t id : ids) costumeIds_.push(static_cast<std::int32_t>(id));
  if (viewer_) viewer_->spawnHero(heroId_, costume_);
  buildRows();
  costumeList_.setItems(rows_, 0, true);
  costumeList_.open();
  // Read after the list has its items, so the first input pass compares against the row the list
  // starts on and does not take it for a move.
  previousCursor_ = listCursor();
  if (BackgroundTask* background = BackgroundTask::getInstance()) background->flip();
  if (D2aCostumeCustomize* screen = costumeCustomizeView()) {
    // Both calls depend on the cursor, so they come after the list is filled: the unlock state and
    // the texts are those of the row under it.
    screen->show(isUnlocked(cursorCostume()));
    showCostumeTexts();
  }
}

void BasecampCostumeCustomize::startClose() {
  // Done before the list is closed, since it asks the list which rows are still marked new.
  clearSeenNewMarks();
  prepareLeaveOnline();
  // The page covers the screen by itself as it leaves.
  fadeOnClose_ = true;
  MenuPageBase::startClose();
  // In full view toggleView() has already closed the list and hidden the screen, so neither is
  // done a second time.
  if (!isFullView() && viewer_) {
    costumeList_.close();
    if (D2aCostumeCustomize* screen = costumeCustomizeView()) screen->hide();
  }
}

void BasecampCostumeCustomize::close() {
  MenuPageBase::close();
  costumeList_.hide();
  BackgroundTask* background = BackgroundTask::getInstance();
  // The picture is put back only when another page follows; when the whole level is left, none is
  // shown.
  if (nextPageId_ != MenuTaskBase::kLeaveLevel && background) {
    const BasecampMenuTask* menu = BasecampMenuTask::getInstance();
    const bool fromRoom = menu && menu->getReturnTopKind() == BasecampMenuTask::kTopMyroom;
    // Without a menu task fromRoom is false and the briefing picture is used.
    background->setBackground(fromRoom ? kMyroomPicture : kBriefingPicture);
    background->show(kBackgroundDepth, kBackgroundLayer);
  }
  message::sendMessageWithInt({kCostumeCustomizeCategoryMenu, kCodeClosed, 0}, 1, false, 1);
  message::sendMessageWithInt({kCategoryScene, kCodeSceneBack, 0}, 1, false, 0);
  if (viewer_) {
    viewer_->resetBackground();
    // The model and the 3D background were the page's own: the page it
    // returns to (or the field) shows neither.
    viewer_->despawnHero();
  }
  if (Menu3dBackGroundManager* background3d = Menu3dBackGroundManager::getInstance()) background3d->hideBackground();
  message::postMessageFloat({kCostumeCustomizeCategoryStage, kCostumeCustomizeCodeViewSwitch, 0}, 1, false, 0);
  if (D2aCostumeCustomize* screen = costumeCustomizeView()) screen->deactivate();
}

void BasecampCostumeCustomize::stepOpening(float dt) {
  // Holds the base class's opening step back until the screen reports that it is open. Without a
  // screen there is nothing to wait for. stepWaitClose() does the same for closing.
  if (const D2aCostumeCustomize* screen = costumeCustomizeView(); screen && !screen->isOpened()) return;
  MenuPageBase::stepOpening(dt);
}

void BasecampCostumeCustomize::stepWaitClose(float dt) {
  if (const D2aCostumeCustomize* screen = costumeCustomizeView(); screen && !screen->isClosed()) return;
  MenuPageBase::stepWaitClose(dt);
}

void BasecampCostumeCustomize::draw(float dt) {
  MenuPageBase::draw(dt);
  if (isActive()) costumeList_.draw();
}

// ------------------------------------------------------------------ per frame

void BasecampCostumeCustomize::execute(float dt) {
  if (!isRunning()) return;
  if (isFullView()) showKeyHelp(kKeyHelpFullView);
  // handleInput() starts the capture fade and only leaves this request; the switch itself is made
  // here, under that fade.
  if (toggleRequested_) {
    toggleView();
    toggleRequested_ = false;
  }
  MenuPageBase::update(dt);
  costumeList_.update(dt);
  stepChange();
}

// Advances a costume change by at most one step per call, since each case returns. With two fades
// of 0.4 s, a change takes at least 0.8 s plus the time the model needs.
void BasecampCostumeCustomize::stepChange() {
  switch (changeStep_) {
    case kWaitFadeOut:
      // The model is replaced only after the fade to black has ended, so the swap is not seen. The
      // test covers all fades, so one running elsewhere also delays the step.
      if (ovn::ColorFadeTask::isAnyFading()) return;
      if (viewer_) {
        viewer_->despawnHero();
        // costume_ already holds the new choice, set by decideRow().
        viewer_->spawnHero(heroId_, costume_);
      }
      changeStep_ = kWaitModel;
      return;
    case kWaitModel:
      // The screen stays black until the viewer has finished setting the model up.
      if (viewer_ && viewer_->isSettingUp()) return;
      if (ovn::ColorFadeTask* fades = ovn::ColorFadeTask::getInstance()) {
        fades->startFadeRange(kFadeChannel, 1.0f, 0.0f, kCostumeCustomizeBlack, kChangeFadeSeconds);
      }
      changeStep_ = kWaitFadeIn;
      return;
    case kWaitFadeIn: {
      if (ovn::ColorFadeTask::isAnyFading()) return;
      const CostumeManager* costumes = CostumeManager::getInstance();
      const GameTask* game = GameTask::getInstance();
      // The voice is looked up by the cursor's row. handleInput() returns early until kIdle, so
      // the player cannot move the cursor during the change. Without a game task, gender 0 is
      // used.
      const char* voice = costumes ? costumes->getCostumeVoiceCue(static_cast<std::uint32_t>(cursorCostume()),
                                                                  game ? game->getGender() : 0)
                                   : nullptr;
      SoundStream* stream = SoundStream::getInstance();
      if (voice && *voice && stream) stream->playVoiceWithPriority(voice, kVoicePriority, 0.0f, 0);
      // Reached with or without a voice, so a costume that has none still ends the change and
      // gives input back.
      changeStep_ = kIdle;
      return;
    }
    default:
      return;
  }
}

// Switches to whichever view is not on. setCameraMode() is what changes the state isFullView()
// reports, so the direction is decided before it is called.
void BasecampCostumeCustomize::toggleView() {
  if (!viewer_) return;
  D2aCostumeCustomize* screen = costumeCustomizeView();
  D2AScrollInfo* bar = D2AScrollInfo::getInstance();
  if (isFullView()) {
    if (screen) screen->show(isUnlocked(cursorCostume()));
    costumeList_.open();
    viewer_->setCameraMode(0);
    if (bar) bar->show(true, false);
    showKeyHelp(kKeyHelpList);
    return;
  }
  if (screen) screen->hide();
  costumeList_.close();
  viewer_->setCameraMode(1);
  if (bar) bar->hide(true, false);
  showKeyHelp(kKeyHelpFullView);
}

// ------------------------------------------------------------------ input

void BasecampCostumeCustomize::handleInput() {
  if (!isRunning() || changeStep_ != kIdle) return;
  MenuPageBase::handleInput();
  // Tested after the base class has handled its input, so a leave begun there keeps the page's own
  // keys from acting in the same pass.
  if (isBusy() || nextPageId_ != MenuTaskBase::kNoPage || !costumeCustomizeView() || !viewer_) return;
  if (!isFullView()) {
    costumeList_.updateInput();
    const std::int32_t cursor = listCursor();
    // A move action that ends on the same row is no change, so the panel is left alone.
    if (costumeList_.isMoveAction() && cursor != previousCursor_) {
      previousCursor_ = cursor;
      D2aCostumeCustomize* screen = costumeCustomizeView();
      if (!isUnlocked(cursorCostume())) {
        // Going from one locked costume to another finds the panel already coming in or standing,
        // so only its texts change and the animation does not restart.
        if (!screen->isDetailState(D2aObjSimpleInLoopOut2::kIn) && !screen->isDetailState(D2aObjSimpleInLoopOut2::kLoop)) {
          screen->setDetailState(D2aObjSimpleInLoopOut2::kIn);
        }
        showCostumeTexts();
      } else if (screen->isDetailState(D2aObjSimpleInLoopOut2::kIn) ||
                 screen->isDetailState(D2aObjSimpleInLoopOut2::kLoop)) {
        // The texts are left as they are on an unlocked costume, so the panel goes out still
        // showing the locked one it described.
        screen->setDetailState(D2aObjSimpleInLoopOut2::kOut);
      }
      // A pass that moved the cursor ends here, so a decide in the same pass does not act on the
      // row just reached.
      return;
    }
    previousCursor_ = cursor;
    if (costumeList_.isDecided()) {
      decideRow();
      return;
    }
  }
  if (isMenuKeyTriggered(kMenuKeyAuto)) {
    if (ovn::ColorFadeTask* fades = ovn::ColorFadeTask::getInstance()) {
      // The capture is started before the switch is requested, so it holds the old view and the
      // new one appears through the fade.
      fades->startCaptureFade(kFadeChannel, kViewFadeSeconds);
    }
    toggleRequested_ = true;
    playUiSound(kCostumeCustomizeSoundSelect);
    return;
  }
  if (isMenuKeyTriggered(kMenuKeySkip)) onDecide();
}

// A locked row or the costume already worn returns before any state is touched, so no fade starts
// and no mark changes.
void BasecampCostumeCustomize::decideRow() {
  const std::int32_t row = listCursor();
  if (!isRowSelectable(row)) return;
  const std::int32_t chosen = costumeIds_[static_cast<std::uint32_t>(row)];
  if (chosen == costume_) return;
  // From here handleInput() ignores input, and stepChange() waits for the fade started below.
  changeStep_ = kWaitFadeOut;
  // savedCostume_ stays as loaded, so hasChanges() compares with the start of the visit. With
  // costume 3 loaded, choosing 5 counts as a change, and choosing 3 again afterwards does not.
  costume_ = chosen;
  if (ovn::ColorFadeTask* fades = ovn::ColorFadeTask::getInstance()) {
    fades->startFadeRange(kFadeChannel, 0.0f, 1.0f, kCostumeCustomizeBlack, kChangeFadeSeconds);
  }
  // The order matters: the marks are read from the list's old items, the rows are rebuilt from the
  // updated states, and only then does the list get its new items.
  clearSeenNewMarks();
  buildRows();
  costumeList_.setItems(rows_, -1, false);
  // Comes after setItems(), so the decided look is given to the new items and not to the ones just
  // replaced.
  costumeList_.setCurrentItemState(D2aFrexibleListItem::kDecided);
}

// ------------------------------------------------------------------ data

void BasecampCostumeCustomize::loadFromUserData(BasecampData& data) {
  BasecampPageBase::loadFromUserData(data);
  const MenuHeroRecord& record = data.menuData.findHero(heroId_);
  costume_ = record.costume;
  unlockList_.clear();
  for (const MenuHeroRecord::Costume& entry : record.costumes) {
    // The page works on copies; the hero's record is not touched until saveToUserData().
    MenuUserData::StateEntry copy;
    copy.id = entry.id;
    copy.state = entry.state;
    unlockList_.push(copy);
  }
  savedCostume_ = costume_;
}

void BasecampCostumeCustomize::saveToUserData(BasecampData& data) {
  // A hero the data does not list has nothing to keep: the default record
  // is not written.
  MenuHeroRecord& record = data.menuData.findHero(heroId_);
  if (record.id != heroId_) return;
  // The costume, the event record and the message depend on the commit key; the unlock states
  // below are written after a cancel too.
  if (isLeftByDecide()) {
    record.costume = costume_;
    recordEventCostume(heroId_, costume_);
    postCostumeChanged(heroId_, costume_);
  }
  // The costumes seen on this visit stay seen.
  record.costumes.clear();
  // unlockList_ came from this same record and the page changes nothing in it but seen marks, so
  // the ids and their order are kept.
  for (const MenuUserData::StateEntry& entry : unlockList_) {
    MenuHeroRecord::Costume copy;
    copy.id = entry.id;
    copy.state = entry.state;
    record.costumes.push(copy);
  }
}

void BasecampCostumeCustomize::loadFromRoom(const RoomSetupData& room) {
  // The room names the hero itself, so heroId_ is set before the entry is looked up with it.
  heroId_ = room.selectedHero();
  const HeroSetupEntry& entry = room.heroEntry(heroId_);
  costume_ = entry.onlineCostume;
  unlockList_.clear();
  for (const CostumeSetupEntry& owned : entry.costumes) {
    MenuUserData::StateEntry copy;
    copy.id = owned.costumeId;
    copy.state = owned.flag;
    unlockList_.push(copy);
  }
  savedCostume_ = costume_;
  // For a room the costume is announced at load; for the base's data this happens in
  // saveToUserData(), after a commit.
  postCostumeChanged(heroId_, costume_);
}

void BasecampCostumeCustomize::saveToRoom(RoomSetupData& room) const {
  if (!isLeftByDecide()) return;
  HeroSetupEntry* entry = room.editHeroEntry(heroId_);
  // Without an entry to edit, the event record is left alone as well.
  if (!entry) return;
  entry->onlineCostume = costume_;
  recordEventCostume(heroId_, costume_);
}

}  // namespace vask
