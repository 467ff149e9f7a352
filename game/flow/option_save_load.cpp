/*
 * Runs a list of save slots that either saves or loads, depending on loadMode_. A decide on a row
 * opens a dialog and notes its kind in dialogKind_, which blocks the page's keys; execute() polls
 * that dialog and acts on the answer. Saves and transfers finish later through onMessage(), which
 * accepts a result only while one is awaited. A load is merely marked when confirmed and is
 * requested in close(), after the view has played out. Rows count from 1 for the slots, while the
 * requests take slot numbers from 0.
 */
#include "game/flow/option_save_load.h"

#include <cstdio>
#include <cstring>

#include "engine/app/message/message_data.h"
#include "engine/app/message/message_send.h"
#include "engine/core/localisation.h"
#include "engine/core/name_id.h"
#include "game/flow/game_sequence_controller.h"
#include "game/flow/menu_3d_background.h"
#include "game/flow/menu_user_data_cache.h"
#include "game/menu/option/d2a_save_load_list.h"
#include "game/menu/option/option_page_values.h"
#include "game/menu/overlay/d2a_scroll_info.h"
#include "game/menu/pause/pause_menu_task.h"
#include "game/save/user_slot_data.h"
#include "game/stage/game_task.h"
#include "game/stage/step_echo.h"
#include "game/ui/common_dialog.h"
#include "game/ui/menu_input.h"
#include "game/ui/ui_depth.h"

namespace vask {
namespace {

constexpr std::int32_t kCategorySystem = 1;
constexpr std::int32_t kOptionSaveLoadSoundSelect = 6;
constexpr std::int32_t kOptionSaveLoadSoundWarn = 8;
constexpr std::int32_t kSoundSave = 51;
constexpr std::int32_t kResultFirstButton = 1;

// The text of each dialog kind (index 0: none).
const char* const kDialogTexts[OptionSaveLoad::kDialogCount] = {
    "",
    "SYS_MENU_0-2-1_dialog_mes_7",
    "SYS_MENU_0-2-1_dialog_mes_8",
    "SYS_MENU_0-2-1_dialog_mes_2",
    "SYS_MENU_0-2-1_dialog_mes_1",
    "SYS_MENU_0-2-1_dialog_mes_15",
    "SYS_MENU_0-2-1_dialog_mes_13",
    "SYS_MENU_0-2-1_dialog_mes_14",
    "SYS_MENU_0-2-1_dialog_mes_3",
    "SYS_MENU_0-2-1_dialog_mes_5",
    "SYS_MENU_0-2-1_dialog_mes_9",
    "SYS_MENU_0-2-1_dialog_mes_11",
    "SYS_MENU_0-2-1_dialog_mes_13",
    "SYS_MENU_0-2-1_dialog_mes_12",
    "SYS_MENU_0-2-1_dialog_mes_10",
};

constexpr std::uint32_t kConnectingText = ovn::crc32Constant("SYS_COMMON_net_info_connecting");
constexpr const char* kLoadHelp = "SYS_MENU_0-2-1_INFO";
// The help bar's part 0 while the page shows (layer and depth indices) and
// after.
constexpr std::int32_t kHelpLayerOpen = 30;
constexpr std::int32_t kHelpDepthIndex = 15;
constexpr std::int32_t kHelpLayerClosed = 27;
constexpr const char* kSaveHelp = "SYS_MENU_0-2-1_INFO_2";

// Copies the two bytes out instead of casting the pointer, so the offset needs no alignment. The
// value is taken in the machine's own byte order.
std::uint16_t read16(const std::uint8_t* bytes, std::size_t offset) {
  std::uint16_t value = 0;
  std::memcpy(&value, bytes + offset, sizeof value);
  return value;
}

// Leaves dialogKind_ alone, so stepDialog() takes no notice of this dialog. While it is up,
// waitingTransfer_ holds the keys back, and onMessage() closes it when the result comes.
void openConnecting() { openMessageDialog(kConnectingText, false, false, 0, false, 0); }

}  // namespace

OptionSaveLoad::OptionSaveLoad(ovn::TaskBase* parent, std::int32_t hostKind)
    : MenuPageBase(parent, "OptionSaveLoad", -1),
      hostKind_(hostKind),
      subscription_(kCategorySystem, [this](const message::messageData& m) { onMessage(m); }),
      view_(std::make_unique<D2aSaveLoadList>()) {
  pageId_ = kPageId;
  // Sized once here; setSlots() and resetToLoaded() only overwrite the elements and rely on there
  // being kSlotCount of them.
  slotProfiles_.resize(kSlotCount);
}

OptionSaveLoad::~OptionSaveLoad() = default;

const char* OptionSaveLoad::dialogText(std::int32_t kind) {
  return kind > kNoDialog && kind < kDialogCount ? kDialogTexts[kind] : "";
}

SlotProfileData OptionSaveLoad::profileOf(const MenuProfileSummary& summary) {
  SlotProfileData profile;
  // A play time of zero marks an unused slot: the default profile goes back, whatever else the
  // summary holds.
  if (summary.playTime.totalSeconds() <= 0.0) return profile;
  profile.profileSet = summary.registered ? 1 : 0;
  profile.heroKind = summary.heroId;
  profile.heroCostume = static_cast<std::uint32_t>(summary.costume);
  profile.firstName.assignCStr(summary.firstName);
  profile.secondName.assignCStr(summary.secondName);
  profile.gender = summary.masterSelection == 0 ? 0 : 1;
  profile.selectedHero = summary.heroId;
  profile.selectedCostume = summary.costume;
  // The profile's value is unsigned, so a negative level is stored as 0 and can't turn into a huge
  // number.
  profile.heroValue = static_cast<std::uint32_t>(summary.level < 0 ? 0 : summary.level);
  std::memcpy(profile.saveDate, &summary.timeStamp, sizeof profile.saveDate);
  profile.playHours = summary.playTime.hours;
  profile.playMinutes = summary.playTime.minutes;
  profile.playSeconds = summary.playTime.seconds;
  profile.sameLanguage = summary.sameLanguage ? 1 : 0;
  return profile;
}

SlotProfileData OptionSaveLoad::profileOf(const UserSlotData& record) {
  SlotProfileData profile;
  option_values::importSlotProfile(record, profile);
  if (profile.isEmpty()) return profile;
  // The summary's part: names, hero, date and language.
  const SlotProfileData shown = profileOf(MenuProfileSummary::of(record));
  // Only these display fields are taken from the summary. The others, such as gender and play
  // time, stay as importSlotProfile() left them.
  profile.heroKind = shown.heroKind;
  profile.heroCostume = shown.heroCostume;
  profile.firstName = shown.firstName;
  profile.secondName = shown.secondName;
  profile.selectedHero = shown.selectedHero;
  profile.selectedCostume = shown.selectedCostume;
  profile.heroValue = shown.heroValue;
  std::memcpy(profile.saveDate, shown.saveDate, sizeof profile.saveDate);
  profile.sameLanguage = shown.sameLanguage;
  return profile;
}

void OptionSaveLoad::summaryOf(const SlotProfileData& profile, SaveSlotSummary& out) {
  out.firstName = profile.firstName;
  out.secondName = profile.secondName;
  out.gender = profile.gender == 0 ? 0 : 1;
  out.heroId = profile.selectedHero;
  out.modelKey = static_cast<std::uint32_t>(profile.selectedCostume);
  out.heroLevel = static_cast<std::int32_t>(profile.heroValue);
  // The profile keeps the save image's stamp (year, day, month, a spare
  // word, hour, minute, seconds); the view reads its own order.
  out.setTime(read16(profile.saveDate, 0), read16(profile.saveDate, 4), read16(profile.saveDate, 2),
              read16(profile.saveDate, 8), read16(profile.saveDate, 10));
  out.playHours = profile.playHours;
  out.playMinutes = profile.playMinutes;
  out.playSeconds = profile.playSeconds;
}

// Maps a row to its profile: row 1 is element 0, row 3 is element 2. A row that is neither the
// current one nor a slot yields extraProfile_, so callers get a valid reference for whatever
// number they pass.
const SlotProfileData& OptionSaveLoad::profileAt(std::int32_t row) const {
  if (row == kCurrentRow) return currentProfile_;
  if (row >= 1 && row <= kLastSlotRow && static_cast<std::uint32_t>(row) <= slotProfiles_.count()) {
    return slotProfiles_[static_cast<std::uint32_t>(row - 1)];
  }
  return extraProfile_;
}

bool OptionSaveLoad::isSettled() const {
  return dialogKind_ == kNoDialog && !waitingTransfer_ && !isDialogOpen(0) &&
         (state_ == kStateActive || state_ == kStateClosed);
}

void OptionSaveLoad::setSlots(const SlotProfileData& current, const ovn::SimpleArray<SlotProfileData>& slots) {
  currentProfile_ = current;
  // Runs over all the page's slots and not just those given: with four slots passed in, elements 0
  // to 3 are copied and the rest are blanked, so nothing from an earlier list remains. Slots
  // beyond kSlotCount are ignored.
  for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(kSlotCount); ++i) {
    // Not a conditional expression: its value would be a copy of the slot,
    // made only to be copied again.
    if (i < slots.count()) {
      slotProfiles_[i] = slots[i];
    } else {
      slotProfiles_[i] = SlotProfileData();
    }
  }
  slotsSet_ = 1;
  // A page that is not running neither updates nor draws its view, and its
  // open builds the rows again.
  if (viewPrepared_ && isRunning()) {
    buildRows();
    refreshView();
  }
}

// ---- Life --------------------------------------------------------------------------------

bool OptionSaveLoad::resetToLoaded(std::int32_t hostKind) {
  // A closed page only waits for its last step to stop it.
  if (!viewPrepared_ || isDeadInTree() || (isRunning() && state_ != kStateClosed)) return false;
  // The view goes first because it can refuse; the page's own fields are then still untouched.
  // viewPrepared_ is not reset below, since the view stays loaded and can be opened again without
  // another load.
  if (!view_->resetToLoaded()) return false;
  resetPageState();
  pageId_ = kPageId;
  loadMode_ = 0;
  hostKind_ = hostKind;
  dialogKind_ = kNoDialog;
  inputReady_ = 0;
  loadChosen_ = 0;
  slotsSet_ = 0;
  prepareRefresh_ = 0;
  waitingTransfer_ = 0;
  loadFinished_ = 0;
  saveResultArrived_ = 0;
  saveResult_ = 0;
  busyTime_ = 0.0f;
  currentProfile_ = SlotProfileData();
  for (SlotProfileData& slot : slotProfiles_) slot = SlotProfileData();
  extraProfile_ = SlotProfileData();
  cursor_ = 1;
  defaultCursor_ = 1;
  transferResult_ = 0;
  return true;
}

bool OptionSaveLoad::isLoaded() {
  if (!MenuPageBase::isLoaded()) return false;
  if (!view_->updateLoading()) return false;
  // Set only once both the base and the view are loaded. Everything that touches the view's rows,
  // cursor or drawing tests this flag first.
  viewPrepared_ = 1;
  return true;
}

void OptionSaveLoad::execute(float dt) {
  // Stepped ahead of the base, so a state chosen by a dialog's answer is already in place when the
  // base runs in the same frame.
  if (dialogKind_ != kNoDialog) stepDialog(dt);
  MenuPageBase::execute(dt);
  if (viewPrepared_ && isRunning()) view_->update(dt);
}

void OptionSaveLoad::draw(float dt) {
  MenuPageBase::draw(dt);
  if (viewPrepared_ && isRunning()) view_->draw();
}

std::int32_t OptionSaveLoad::getNextPage() {
  return previousPageId_ == MenuTaskBase::kNoPage ? MenuTaskBase::kLeaveLevel : previousPageId_;
}

void OptionSaveLoad::open() {
  // These two hosts have no page to return to, so leaving has to end the menu level. getNextPage()
  // hands this value on.
  if (hostKind_ == kHostTitle || hostKind_ == kHostSavePrompt) previousPageId_ = MenuTaskBase::kLeaveLevel;
  cursor_ = 1;
  buildRows();
  if (const GameTask* game = GameTask::getInstance()) cursor_ = game->lastSaveSlot();
  // The remembered row may lie outside the list, for example when it is the extra row; it then
  // falls back to the default. The next test moves a save off the current row, which can't be
  // saved into, to the first slot.
  if (cursor_ < kCurrentRow || cursor_ > kLastSlotRow) cursor_ = defaultCursor_;
  if (!loadMode_ && cursor_ == kCurrentRow) cursor_ = 1;
  dialogKind_ = kNoDialog;
  loadChosen_ = 0;
  loadFinished_ = 0;
  waitingTransfer_ = 0;
  saveResultArrived_ = 0;
  // The help bar names the page as it is presented.
  pageId_ = presentedPageId();
  MenuPageBase::open();
  ovn::SimpleStringWide help;
  getText(loadMode_ ? kLoadHelp : kSaveHelp, help);
  if (help.length() > 0) setHelpMessage(help);
  // The help bar's message part stands over the list while the page shows.
  if (D2AScrollInfo* bar = D2AScrollInfo::getInstance()) {
    bar->setPartRenderLayer(0, kHelpLayerOpen);
    bar->setPartDepth(0, getUiDepth(kHelpDepthIndex));
  }
  // The presented id was needed only while the base opened and the help text was set; from here on
  // the page goes by its own id again.
  pageId_ = kPageId;
  refreshView();
  if (viewPrepared_) view_->open(cursor_);
  if (Menu3dBackGroundManager* back = Menu3dBackGroundManager::getInstance()) back->setEffectPosition(1);
  inputReady_ = 1;
  echoStep("save/load page: %s, row %d", loadMode_ ? "load" : "save", cursor_);
}

void OptionSaveLoad::buildRows() {
  if (!viewPrepared_) return;
  SaveSlotSummary rows[kSlotCount];
  // Array index i holds row i + 1, so rows[0] is the first slot. Unused slots are passed too, with
  // the summary of an empty profile, which keeps the positions fixed.
  for (std::int32_t i = 0; i < kSlotCount; ++i) summaryOf(profileAt(i + 1), rows[i]);
  view_->setSlotRows(rows, kSlotCount);
  SaveSlotSummary current;
  summaryOf(currentProfile_, current);
  view_->setAutoRow(current);
  // Icons are requested for used slots only, as an empty profile names no hero to show.
  for (std::int32_t row = 1; row <= kLastSlotRow; ++row) {
    const SlotProfileData& profile = profileAt(row);
    if (!profile.isEmpty()) view_->requestIcon(profile.selectedHero, static_cast<std::uint32_t>(profile.selectedCostume));
  }
}

void OptionSaveLoad::refreshView() {
  if (!viewPrepared_) return;
  SaveSlotSummary summary;
  summaryOf(profileAt(cursor_), summary);
  view_->select(cursor_, summary, D2aSaveLoadList::kNoMove);
}

void OptionSaveLoad::moveCursor(std::int32_t step) {
  // The cursor wraps over the current row and the slot rows: one step down from the last slot
  // lands on the current row, and one step up from there returns to the last slot. It moves even
  // without a prepared view; only the display is skipped.
  cursor_ += step;
  if (cursor_ < kCurrentRow) cursor_ = kLastSlotRow;
  if (cursor_ > kLastSlotRow) cursor_ = kCurrentRow;
  if (!viewPrepared_) return;
  SaveSlotSummary summary;
  summaryOf(profileAt(cursor_), summary);
  view_->select(cursor_, summary, step > 0 ? D2aSaveLoadList::kDown : D2aSaveLoadList::kUp);
}

void OptionSaveLoad::handleInput() {
  // Each of these flags marks a wait of its own: an open question or notice, a running transfer, a
  // finished transfer about to close the page, and a page that is opening, saving or leaving.
  if (dialogKind_ != kNoDialog || waitingTransfer_ || loadFinished_ || !inputReady_) return;
  if (isDecidePressed()) {
    decide();
    return;
  }
  if (isUpRepeated()) {
    moveCursor(-1);
    return;
  }
  if (isDownRepeated()) {
    moveCursor(1);
    return;
  }
  // Reached only when no decide, up or down was handled, so a single frame never both moves the
  // cursor and leaves. If the base call made the page busy, the keys are locked until something
  // sets inputReady_ again.
  MenuPageBase::handleInput();
  if (isBusy()) inputReady_ = 0;
}

void OptionSaveLoad::decide() {
  // A decide while a question or notice is open belongs to the dialog.
  if (cursor_ == kExtraRow || dialogKind_ != kNoDialog) return;
  const SlotProfileData& profile = profileAt(cursor_);
  // Saving refuses the current row with the warning sound. For a slot row the question depends on
  // its content: an unused slot gets the plain save question, a used one the overwrite question.
  if (!loadMode_) {
    if (cursor_ == kCurrentRow) {
      playUiSound(kOptionSaveLoadSoundWarn);
      return;
    }
    playUiSound(kOptionSaveLoadSoundSelect);
    showDialog(profile.isEmpty() ? kSaveQuestion : kOverwriteQuestion);
    return;
  }
  if (profile.isEmpty()) {
    playUiSound(kOptionSaveLoadSoundWarn);
    return;
  }
  playUiSound(kOptionSaveLoadSoundSelect);
  // From the title a save in the same language loads without a question, as the page closes at
  // once. The cursor has to be remembered here, because this path skips stepDialog(), which does
  // it for the answered dialogs.
  if (hostKind_ == kHostTitle && profile.sameLanguage) {
    loadChosen_ = 1;
    rememberCursor();
    setState(kStateClosing);
    return;
  }
  showDialog(profile.sameLanguage ? kLoadQuestion : kOtherLanguageQuestion);
}

void OptionSaveLoad::rememberCursor() const {
  // Keeps the row number and not the slot number: open() puts the value straight back into
  // cursor_, so no 1 is subtracted as it is for a save or load request.
  if (GameTask* game = GameTask::getInstance()) game->setLastSaveSlot(cursor_);
}

// ---- Dialogs -----------------------------------------------------------------------------

void OptionSaveLoad::showDialog(std::int32_t kind) {
  if (kind <= kNoDialog || kind >= kDialogCount) return;
  // Set along with the dialog's opening, so that the page's keys are held back from this call
  // until stepDialog() has seen the dialog close.
  dialogKind_ = kind;
  const std::uint32_t text = ovn::crc32String(kDialogTexts[kind]);
  switch (kind) {
    case kUploadQuestion:
    case kDownloadQuestion:
    case kOverwriteQuestion:
    case kUploadAgainQuestion:
      openYesNoDialog(text, true, 1, false, 0);
      break;
    case kSaveQuestion:
    case kLoadQuestion:
    case kOtherLanguageQuestion:
      resetDialog(0);
      setDialogMessageId(text, 0);
      setDialogButtonsDecisionCancel(0);
      openDialog(true, kind == kSaveQuestion ? 0 : 1, false, 0, true);
      break;
    case kBusy:
      openMessageDialog(text, false, false, 0, false, 0);
      break;
    default:
      openDecisionDialog(text, true, 0, false, 0);
      break;
  }
}

void OptionSaveLoad::stepDialog(float dt) {
  if (dialogKind_ == kBusy) {
    busyTime_ -= dt;
    // Two conditions close the busy notice: its minimum time has run out and the save result has
    // arrived. A result that comes early waits for the time, and a late one keeps the notice up
    // past it.
    if (busyTime_ <= 0.0f && saveResultArrived_) {
      closeDialog(true, 0);
      saveResultArrived_ = 0;
    }
  }
  if (isAnyDialogOpen()) return;
  if (dialogKind_ == kBusy) {
    const bool saved = saveResult_ == 1;
    // The result was copied into saved just above, so it can be cleared before the next save. The
    // notice that follows replaces kBusy in dialogKind_, which keeps this branch from running
    // twice.
    saveResult_ = 0;
    echoStep("save/load page: %s", saved ? "saved" : "not saved");
    showDialog(saved ? kSaved : kSaveFailed);
    inputReady_ = 0;
    return;
  }
  const std::int32_t kind = dialogKind_;
  const bool first = getDialogResult(0) == kResultFirstButton;
  // Cleared before the answer is acted on, because the action may open another dialog or start a
  // save. Clearing afterwards would wipe the new dialog's kind and switch the keys back on during
  // the save.
  dialogKind_ = kNoDialog;
  inputReady_ = 1;
  if (!first) return;
  actOnFirstButton(kind);
  rememberCursor();
}

void OptionSaveLoad::actOnFirstButton(std::int32_t kind) {
  switch (kind) {
    case kUploadQuestion:
    case kUploadAgainQuestion:
      if (loadMode_ && kind == kUploadAgainQuestion) break;
      openConnecting();
      // Marked before the request goes out. onMessage() takes the mark back for results other than
      // 1.
      if (GameTask* game = GameTask::getInstance()) game->setTransferPending(true);
      requestUpload(kind == kUploadAgainQuestion ? 1 : 0);
      waitingTransfer_ = 1;
      break;
    case kDownloadQuestion:
      openConnecting();
      if (GameTask* game = GameTask::getInstance()) game->setTransferPending(true);
      requestDownload(0);
      waitingTransfer_ = 1;
      break;
    case kOverwriteQuestion:
    case kSaveQuestion:
      // Only a slot row names a slot: a question answered while the cursor
      // stands on another row saves nothing (the flow knows slots 0 to 9).
      if (cursor_ >= 1 && cursor_ <= kLastSlotRow) startSaving();
      break;
    case kLoadQuestion:
      loadChosen_ = 1;
      setState(kStateClosing);
      break;
    case kOtherLanguageQuestion:
      if (hostKind_ == kHostTitle) {
        loadChosen_ = 1;
        setState(kStateClosing);
      } else {
        // Outside the title the language question is only the first of two: a yes leads to the
        // load question, and the load is chosen once that is answered with yes as well.
        showDialog(kLoadQuestion);
      }
      break;
    default:
      break;
  }
}

void OptionSaveLoad::startSaving() {
  inputReady_ = 0;
  // The time and the result fields are reset, and the busy notice is shown, before the request is
  // sent. onMessage() drops a save result unless dialogKind_ is kBusy, so a quick answer would be
  // lost if the notice came last.
  busyTime_ = kBusySeconds;
  saveResultArrived_ = 0;
  saveResult_ = 0;
  showDialog(kBusy);
  message::sendMessageData({kCategorySystem, kCodeSaveAsked, 0});
  // Row 3 asks for slot 2, as the rows count from 1.
  requestSaveSlot(cursor_ - 1);
  echoStep("save/load page: save into slot %d", cursor_ - 1);
}

void OptionSaveLoad::onMessage(const message::messageData& message) {
  const message::appendData& data = message.data;
  if (message.code == kCodeSaveResult) {
    if (dialogKind_ != kBusy) return;
    saveResultArrived_ = 1;
    // The save process answers with one byte; an integer counts only when
    // no byte came.
    const std::int32_t result = data.bools.size() > 0 ? data.bools.at(0) : data.intsA.size() > 0 ? data.intsA.at(0) : 0;
    // Only 1 counts as saved. A message that carries no value gives 0 and ends in the failure
    // notice.
    saveResult_ = result == 1 ? 1 : 0;
    return;
  }
  if (message.code != kCodeTransferResult || !waitingTransfer_) return;
  waitingTransfer_ = 0;
  if (isDialogOpen(0)) closeDialog(true, 0);
  dialogKind_ = kNoDialog;
  // Without an integer the result is 0, which takes the default branch below and reports a failed
  // upload or download.
  transferResult_ = data.intsA.size() > 0 ? data.intsA.at(0) : 0;
  if (transferResult_ != 1) {
    if (GameTask* game = GameTask::getInstance()) game->setTransferPending(false);
  }
  switch (transferResult_) {
    case 1:
      if (loadMode_) {
        loadChosen_ = 1;
        // Makes close() ask for slot -1, whichever row the cursor stands on, since the data came
        // by transfer and not from a slot.
        loadFinished_ = 1;
        setState(kStateClosing);
      } else {
        playUiSound(kSoundSave);
        showDialog(kUploaded);
      }
      break;
    case 2: showDialog(kTransferRefused); break;
    case 8: showDialog(kUploadAgainQuestion); break;
    default: showDialog(loadMode_ ? kDownloadFailed : kUploadFailed); break;
  }
}

// ---- Closing -----------------------------------------------------------------------------

void OptionSaveLoad::startClose() {
  inputReady_ = 0;
  // The same test as in close(): a load that goes ahead ends the pause and fades, while a return
  // to another page keeps the pause and closes without a fade.
  if (loadMode_ && !leavesToReturnPage()) {
    if (PauseMenuTask* pause = PauseMenuTask::getInstance()) pause->leavePause();
    setFadeOnClose(true);
  } else {
    setFadeOnClose(false);
  }
  if (D2AScrollInfo* bar = D2AScrollInfo::getInstance()) {
    bar->setPartRenderLayer(0, kHelpLayerClosed);
    bar->resetPartLayers();
  }
  MenuPageBase::startClose();
  if (viewPrepared_) view_->close();
}

void OptionSaveLoad::stepWaitClose(float dt) {
  // Holds the closing until the view has finished, so close() and its load request come after the
  // animation. Without a prepared view there is nothing to wait for.
  if (viewPrepared_ && !view_->isClosed()) return;
  MenuPageBase::stepWaitClose(dt);
}

void OptionSaveLoad::close() {
  // A finished transfer is handled first and asks for slot -1. Otherwise a confirmed load takes
  // the cursor's row: the current row also becomes -1, and row 4 becomes slot 3.
  const bool confirmedLoad = loadMode_ && !leavesToReturnPage();
  if (loadFinished_) {
    requestLoadSlot(-1);
  } else if (confirmedLoad && cursor_ != kExtraRow) {
    requestLoadSlot(cursor_ == kCurrentRow ? -1 : cursor_ - 1);
    echoStep("save/load page: load slot %d", cursor_ == kCurrentRow ? -1 : cursor_ - 1);
  }
  // A load stays on this page until the scene ends; saving and leaving go
  // to the next page.
  if (confirmedLoad) nextPageId_ = MenuTaskBase::kNoPage;
  MenuPageBase::close();
}

}  // namespace vask
