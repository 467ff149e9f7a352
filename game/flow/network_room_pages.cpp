/*
 * Runs the two match room pages: input over eight member slots and two buttons, the help text that
 * follows the focus, and the custom room's member tools. Each frame execute first looks for a
 * starting match and locks the page, then runs the page's update, then stepRoom, which compares
 * the member table's checksum and redraws on a change. The pages share NetMatching's records and
 * ovn::Matching's member presence, and expose their decisions through getters and nextPageId_. In
 * the custom room phase_ decides which tool gets input, steps and cursor queries; tools close over
 * several frames, so phase changes mostly happen in stepRoom.
 */
#include "game/flow/network_room_pages.h"

#include <cstdio>

#include "engine/core/name_id.h"
#include "engine/core/random.h"
#include "engine/online/matching.h"
#include "engine/online/np_basic.h"
#include "game/flow/menu_background.h"
#include "game/flow/network_member_slots.h"
#include "game/flow/network_menu_task.h"
#include "game/flow/network_room_task.h"
#include "game/flow/room_setup_data.h"
#include "game/net/net_matching.h"
#include "game/net/net_task.h"
#include "game/save/playable_chara.h"
#include "game/stage/step_echo.h"
#include "game/menu/overlay/d2a_scroll_info.h"
#include "game/ui/common_dialog.h"
#include "game/ui/d2a_network_room.h"
#include "game/ui/d2a_obj_multi_setting.h"
#include "game/ui/menu_input.h"
#include "game/ui/menu_text_keys.h"
#include "game/ui/ui_depth.h"
#include "game/ui/ui_layout_utility.h"

namespace vask {
namespace {

constexpr std::int32_t kNetworkRoomPagesSoundSelect = 6;
constexpr std::int32_t kNetworkRoomPagesSoundWarn = 8;
constexpr std::int32_t kNetworkRoomPagesBackgroundPicture = 2;
constexpr std::int32_t kNetworkRoomPagesTutorialListPage = 62;
constexpr std::int32_t kButtonCount = 2;
constexpr std::int32_t kReadyButton = 1;
constexpr std::uint32_t kSlotsMessage = ovn::crc32Constant("SYS_MENU_5-5_INFO_3");

NetworkMenuTask* menuOf(ovn::TaskBase* task) { return dynamic_cast<NetworkMenuTask*>(task); }

// Gives false while there is no NetMatching, so the page then takes input as for a member that is
// not ready.
bool networkRoomPagesOwnReady() {
  NetMatching* m = NetMatching::getInstance();
  return m && m->ownRecord().isReady();
}

// No session counts as host here, which lets the tools take input without one. keyHelpNumber asks
// the session itself and treats the same case as not host.
bool networkRoomPagesIsHostMachine() {
  const ovn::Matching* s = ovn::Matching::getInstance();
  return !s || s->isHost();
}

// The room's start key (menu key 6) also opens the host's side swap and
// closes its slot select once every slot is filled.
bool isMenuKeySkipTriggered() { return isMenuKeyTriggered(kMenuKeySkip); }

// The UI depth index of what stands behind an overlay's dim.
constexpr std::int32_t kBehindOverlayLayer = 8;

// Character 30 is never an AI hero.
constexpr std::int32_t kCharaLeftOutOfAi = 30;

}  // namespace

// ---- MemberSlotCursor ----

void MemberSlotCursor::update() {
  clearFrameFlags();
  // Slots run row by row in twos: cursor 5 is row 2, column 1, so up gives 3, down gives 7, and
  // left or right gives 4.
  const std::int32_t row = cursor_ / 2;
  const std::int32_t column = cursor_ % 2;
  auto moveTo = [this](std::int32_t cursor) {
    prevCursor_ = cursor_;
    cursor_ = cursor;
    moved_ = true;
    playUiSound(3);
  };
  if (isUpInput()) {
    // Leaving the grid sets only the exit direction. The cursor stays where it was, and the page
    // reads it to take the focus off that slot.
    if (row == 0) exitDirection_ = kExitUp;
    else moveTo(cursor_ - 2);
  } else if (isDownInput()) {
    if (row == 3) exitDirection_ = kExitDown;
    else moveTo(cursor_ + 2);
  } else if (isLeftInput() || isRightInput()) {
    // With two columns, left and right do the same thing: both flip the column and wrap at the
    // edge.
    moveTo(row * 2 + (1 - column));
  } else {
    checkDecideCancel();
  }
}

// ---- NetworkRoomPageBase ----

NetworkRoomPageBase::NetworkRoomPageBase(ovn::TaskBase* parent, const char* name, std::int32_t pageId)
    : NetworkPageBase(parent, name, 1, pageId) {
  roomView_ = D2aNetworkRoom::create(this, 0);
}

// The result can be negative when the session gives no own index, so callers check for it; without
// a session it is 0.
std::int32_t NetworkRoomPageBase::localMember() {
  const ovn::Matching* s = ovn::Matching::getInstance();
  return s ? s->getOwnIndex() : 0;
}

// Swaps the two members of each pair when the local index is odd. With local member 3, member 3 is
// drawn in slot 2, member 2 in slot 3 and member 6 in slot 7; with local member 2 nothing moves. A
// negative local index also leaves the order as it is, and a member outside 0 to 7 gives -1.
std::int32_t NetworkRoomPageBase::drawnSlot(std::int32_t member, std::int32_t localMember) {
  if (member < 0 || member >= kSlots) return -1;
  if (localMember < 0 || localMember % 2 == 0) return member;
  return member % 2 == 0 ? member + 1 : member - 1;
}

// Once the local member is ready the number is 2, or 4 for a host whose members are all ready.
// Before that it is 3 for the host of a room that is not a quick match and 1 for everyone else.
std::int32_t NetworkRoomPageBase::keyHelpNumber() const {
  const ovn::Matching* s = ovn::Matching::getInstance();
  const bool host = s && s->isHost();
  if (networkRoomPagesOwnReady()) return host && allMembersReady() ? 4 : 2;
  const NetTask* task = NetTask::getInstance();
  const bool quick = task && task->quickMatch();
  return quick || !host ? 1 : 3;
}

void NetworkRoomPageBase::selectionMessage(ovn::SimpleStringWide& out) const {
  if (focus_ == 1) {
    getTextById(kSlotsMessage, out);
    return;
  }
  // The call fills a name as well as the message; only the message is used here.
  ovn::SimpleStringWide name;
  buildMenuTextKeys(menuView_.getCursor(), pageId_, name, out);
}

void NetworkRoomPageBase::showSelectionMessage() {
  D2AScrollInfo* help = D2AScrollInfo::getInstance();
  if (!help) return;
  ovn::SimpleStringWide message;
  selectionMessage(message);
  help->setMessageText(message);
  help->restartScroll();
}

std::uint32_t NetworkRoomPageBase::keyHelpTextId(std::int32_t pageId, std::int32_t number) {
  const MenuNumber menu = menuIdToNumber(pageId);
  const MenuPath path = {menu.level[0], menu.level[1], menu.level[2], menu.level[3]};
  char base[256];
  D2AScrollInfo::formatMenuTextKey(path, D2AScrollInfo::kKeyHelp, base);
  if (base[0] == '\0') return 0;
  // Sixteen bytes more than base: at most 255 characters, an underscore, up to 11 characters of
  // number and the terminator make 268, so the key is not cut off.
  char key[272];
  std::snprintf(key, sizeof key, "%s_%d", base, number);
  return ovn::crc32String(key);
}

// While a dialog is open it keeps its own key help: the room's goes into
// the help bar's saved state, with the selection's message, for the
// dialog's close to bring back.
void NetworkRoomPageBase::refreshKeyHelp() {
  // Stored before the help bar is looked up, so keyHelp() is current even when there is no bar to
  // show it.
  keyHelp_ = keyHelpNumber();
  D2AScrollInfo* help = D2AScrollInfo::getInstance();
  if (!help) return;
  const std::uint32_t id = keyHelpTextId(pageId_, keyHelp_);
  if (isAnyDialogOpen()) {
    const MenuNumber menu = menuIdToNumber(pageId_);
    const MenuPath path = {menu.level[0], menu.level[1], menu.level[2], menu.level[3]};
    ovn::SimpleStringWide message;
    selectionMessage(message);
    help->saveStateWithText(path, message, id, true, true);
    return;
  }
  help->setKeyHelpById(id);
}

void NetworkRoomPageBase::execute(float dt) {
  // The lock check comes before the update, so input handled during that update already sees
  // locked_. The test of locked_ also keeps lockRoom from running again each frame.
  if (running_ && !locked_) {
    const NetworkRoomTask* room = NetworkRoomTask::getInstance();
    if (room && (room->state() == NetworkRoomTask::kRoomStartBattle || room->startCountdownRunning())) lockRoom();
  }
  MenuPageBase::update(dt);
  // running_ is read again because the update may have ended the page.
  if (running_) stepRoom();
}

void NetworkRoomPageBase::stepRoom() {
  // The member refresh: the room sequence's member-table checksum.
  if (const NetTask* task = NetTask::getInstance(); task && task->memberTableChecksum() != memberChecksumSeen_) {
    memberChecksumSeen_ = task->memberTableChecksum();
    if (roomView_) {
      roomView_->refreshMembers(false);
      roomView_->refreshReady();
    }
    // Asked through the virtual query because the custom room must not replace a tool's key help
    // while its phase is not 0.
    if (refreshesKeyHelp()) refreshKeyHelp();
  }
  // The pending info: once the slot's press has played.
  const bool pressed = !roomView_ || !roomView_->widget() || roomView_->isSlotPressed(memberCursor_.getCursor(), true);
  // If one of these conditions fails, the request stays pending and is tried again next frame.
  if (userInfoPending_ && pressed && ovn::Matching::getInstance() && state_ == kStateActive) {
    userInfoPending_ = false;
    nextPageId_ = kUserInfoPage;
  }
}

void NetworkRoomPageBase::lockRoom() {
  if (D2AScrollInfo* help = D2AScrollInfo::getInstance()) help->clearMessage();
  // Forces one more member redraw after the lock. The key help is left out of it, since
  // refreshesKeyHelp is false once locked_ is set.
  memberChecksumSeen_ = 0;
  locked_ = true;
  if (roomView_) roomView_->unfocusSlot(memberCursor_.getCursor());
}

void NetworkRoomPageBase::startClose() {
  NetworkPageBase::startClose();
  menuView_.showOut();
  if (roomView_) roomView_->startClose(true);
}

void NetworkRoomPageBase::close() {
  NetworkPageBase::close();
  if (roomView_) roomView_->close();
}

void NetworkRoomPageBase::stepWaitClose(float dt) {
  // Holds the base's close step back while the view is still animating out. A view that is hidden
  // or has no widget is not waited for, as it might not report itself closed.
  if (roomView_ && roomView_->isVisible() && roomView_->widget() && !roomView_->isClosed()) return;
  MenuPageBase::stepWaitClose(dt);
}

void NetworkRoomPageBase::startOpen() {
  // A parent of another type gives null from the cast, and the page is then simply not noted.
  if (NetworkMenuTask* menu = menuOf(parent())) menu->noteNetworkPage(pageId_);
  MenuPageBase::startOpen();
  if (BackgroundTask* background = BackgroundTask::getInstance())
    background->setBackground(kNetworkRoomPagesBackgroundPicture);
}

void NetworkRoomPageBase::setupItems() {
  // The order fixes the button indices: 0 leads to page 72 and 1 is the ready button, matching
  // kReadyButton. The ready target is negative, so deciding it sets no next page.
  static constexpr std::int32_t kTargets[kButtonCount] = {72, kReadyTarget};
  for (std::int32_t i = 0; i < kButtonCount; ++i) menuView_.setButton(i, pageId_, kTargets[i], true, 1, false, true, false);
  menuView_.setCountAndCursor(kButtonCount, 0);
}

void NetworkRoomPageBase::open() {
  setupItems();
  NetworkPageBase::open();
  const ovn::NpBasic* user = ovn::NpBasic::getInstance();
  // The header is filled only when a user name exists; cardTexts_ must have been built by
  // readRoomSetup before this for the title to be there.
  if (D2aObjMultiSetting* header = menuView_.multiSetting(); header && user && user->userName()) {
    cardTexts_.fillHeader(*header, user->userName(), cardTexts_.userTitle.c_str(), heroId_);
  }
  userInfoPending_ = memberDecided_ = false;
  // A member who comes back to the room already ready starts on the buttons, since the slots take
  // no input in that state.
  if (networkRoomPagesOwnReady()) {
    focus_ = 0;
  } else {
    focus_ = 1;
    const std::int32_t local = localMember();
    // Puts the cursor on the local player's own slot: local member 3 starts on slot 2. With a
    // negative index it starts on slot 0.
    memberCursor_.setCursor(drawnSlot(local < 0 ? 0 : local, local));
  }
  // setupItems left the cursor on button 0; it is moved to the ready button here, also when the
  // slots hold the focus.
  menuView_.setCountAndCursor(kButtonCount, kReadyButton);
  if (roomView_) {
    roomView_->resetSlots();
    roomView_->open(true);
    roomView_->refreshMembers(false);
    if (focus_ == 1) roomView_->focusSlot(memberCursor_.getCursor());
    roomView_->setRestriction(false, -1);
  }
  if (focus_ == 1) showSelectionMessage();
  // The member slots' cursor is the one cursor while they have the focus.
  menuView_.showCursorButton(focus_ == 0);
  menuView_.showIn();
  if (BackgroundTask* background = BackgroundTask::getInstance())
    background->show(BackgroundTask::kPageDepth, BackgroundTask::kDefaultLayer);
  refreshKeyHelp();
  // The local member is the one to show until another slot is decided.
  shownMember_ = localMember() < 0 ? 0 : localMember();
  memberChecksumSeen_ = 0;
}

// The room sequence reads this together with isDecided and clearDecided; the slot side and the
// button side keep separate decided flags, and the focus picks which one counts.
std::int32_t NetworkRoomPageBase::getCurrentId() const {
  if (focus_ == 1) return kUserInfoPage;
  return menuView_.getCurrentId();
}

bool NetworkRoomPageBase::isDecided() const { return focus_ == 1 ? memberDecided_ : menuView_.isDecided(); }

void NetworkRoomPageBase::clearDecided() {
  memberDecided_ = false;
  menuView_.setDecided(false);
}

std::int32_t NetworkRoomPageBase::getCursor() const {
  return focus_ == 1 ? memberCursor_.getCursor() : menuView_.getCursor();
}

bool NetworkRoomPageBase::isLeftByCancel() const {
  // Cancel is refused while the pressed button animates, the same wait handleInput makes.
  if (menuView_.isButtonPressing(menuView_.getCursor())) return false;
  return running_ && state_ == kStateActive && isMenuKeyTriggered(kMenuKeyCancel);
}

void NetworkRoomPageBase::readRoomSetup(RoomSetupData& data) {
  NetworkPageBase::readRoomSetup(data);
  cardTexts_.build(data);
}

void NetworkRoomPageBase::writeRoomSetup(RoomSetupData& data) {
  data.setShownMember(nextPageId_ == NetworkMenuTask::kTopPage ? 0 : shownMember_);
}

// The input pass: the tutorial list, then the buttons or the member slots.
// The cancel key is the room sequence's to read.
void NetworkRoomPageBase::handleInput() {
  // Returns before inputHandled_ is cleared. After a slot is decided the flag therefore stays true
  // while the info page is pending, which keeps the custom room from opening a tool in that time.
  if (userInfoPending_ || locked_) return;
  inputHandled_ = false;
  if (menuView_.isButtonPressing(menuView_.getCursor())) return;
  if (isMenuKeyTriggered(kMenuKeyRemove)) {
    if (NetworkMenuTask::canBuildPage(kNetworkRoomPagesTutorialListPage)) {
      playUiSound(kNetworkRoomPagesSoundSelect);
      nextPageId_ = kNetworkRoomPagesTutorialListPage;
    } else {
      playUiSound(kNetworkRoomPagesSoundWarn);
    }
    inputHandled_ = true;
    return;
  }
  // Once the local member is ready, the tutorial list key above is the only one this method still
  // acts on.
  if (networkRoomPagesOwnReady()) return;
  if (focus_ == 0) {
    // A decision stays set until clearDecided, and the buttons take no further input meanwhile.
    if (menuView_.isDecided()) return;
    const std::int32_t cursor = menuView_.getCursor();
    if (isDecidePressed()) {
      const std::int32_t target = menuView_.getCurrentId();
      bool refused = false;
      if (cursor == kReadyButton) {
        // A joining member without its record yet: not ready to be ready.
        const ovn::Matching* s = ovn::Matching::getInstance();
        const NetMatching* m = NetMatching::getInstance();
        // Looks at all eight members: one who is present but has no filled record refuses the
        // ready button. Without a session or NetMatching the loop does not run and the press is
        // accepted.
        for (std::int32_t i = 0; s && m && i < kSlots; ++i) {
          const MemberRecord* record = m->memberRecord(i);
          if (s->isMemberPresent(i) && (!record || !record->isFilled())) refused = true;
        }
      } else if (!NetworkMenuTask::canBuildPage(target)) {
        refused = true;
      }
      if (refused) {
        playUiSound(kNetworkRoomPagesSoundWarn);
      } else {
        playUiSound(kNetworkRoomPagesSoundSelect);
        menuView_.setDecided(true);
        // The room sequence reads the decision; a page the button leads to
        // is the page's own to leave for.
        if (target >= 0) nextPageId_ = target;
      }
      inputHandled_ = true;
      return;
    }
    if (isUpRepeated()) {
      // From button 1, up goes to button 0; from button 0 it wraps around to the slots. The button
      // cursor is hidden at that point so that only one cursor shows.
      if (cursor == 0) {
        focus_ = 1;
        memberCursor_.setCursor(1);
        if (roomView_) roomView_->focusSlot(1);
        menuView_.showCursorButton(false);
        showSelectionMessage();
      } else {
        menuView_.setCountAndCursor(kButtonCount, cursor - 1);
        menuView_.showCursorButton(true);
        showSelectionMessage();
      }
      inputHandled_ = true;
    } else if (isDownRepeated()) {
      if (cursor == kButtonCount - 1) {
        focus_ = 1;
        memberCursor_.setCursor(0);
        if (roomView_) roomView_->focusSlot(0);
        menuView_.showCursorButton(false);
        showSelectionMessage();
      } else {
        menuView_.setCountAndCursor(kButtonCount, cursor + 1);
        menuView_.showCursorButton(true);
        showSelectionMessage();
      }
      inputHandled_ = true;
    }
    return;
  }
  memberCursor_.update();
  if (roomView_ && memberCursor_.isMoved()) {
    roomView_->unfocusSlot(memberCursor_.getPrevCursor());
    roomView_->focusSlot(memberCursor_.getCursor());
  }
  // An exit does not move the cursor, so the branch above has not taken the focus off the slot; it
  // is done here before the buttons take over.
  if (roomView_ && memberCursor_.exitDirection() != SelectController::kExitNone) {
    roomView_->unfocusSlot(memberCursor_.getCursor());
  }
  if (memberCursor_.exitDirection() == SelectController::kExitUp) {
    focus_ = 0;
    menuView_.setCountAndCursor(kButtonCount, kReadyButton);
    menuView_.showCursorButton(true);
    showSelectionMessage();
  } else if (memberCursor_.exitDirection() == SelectController::kExitDown) {
    focus_ = 0;
    menuView_.setCountAndCursor(kButtonCount, 0);
    menuView_.showCursorButton(true);
    showSelectionMessage();
  } else if (memberCursor_.isDecided() && NetworkMenuTask::canBuildPage(kUserInfoPage)) {
    const std::int32_t local = localMember();
    // The cursor is a drawn slot, not a member. drawnSlot is its own inverse and turns it back:
    // with local member 3, slot 2 gives member 3.
    shownMember_ = drawnSlot(memberCursor_.getCursor(), local);
    memberDecided_ = true;
    // The page change waits for stepRoom to see the slot's press animation end.
    userInfoPending_ = true;
    if (roomView_) roomView_->pressSlot(memberCursor_.getCursor());
  } else if (memberCursor_.isDecided()) {
    playUiSound(kNetworkRoomPagesSoundWarn);
  }
  // Set on the slots even when no key was pressed, so the custom room's own keys below its base
  // call are reached only from the buttons or when the local member is ready.
  inputHandled_ = true;
}

// ---- NetworkQuickMatchRoom ----

NetworkQuickMatchRoom::NetworkQuickMatchRoom(ovn::TaskBase* parent)
    : NetworkRoomPageBase(parent, "NetworkQuickMatchRoom", kPageId) {}

// ---- NetworkCustomMatchRoom ----

NetworkCustomMatchRoom::NetworkCustomMatchRoom(ovn::TaskBase* parent)
    : NetworkRoomPageBase(parent, "NetworkCustomMatchRoom", kPageId) {
  memberSelect_ = D2aNetworkRoom::create(this, 1);
}

bool NetworkCustomMatchRoom::isLoaded() {
  if (!NetworkRoomPageBase::isLoaded()) return false;
  if (!aiOverlay_.load()) return false;
  // Binds the tools once, on the first call where both the page and the overlay are loaded; later
  // calls skip it.
  if (!toolsBound_) {
    slotSelect_.setView(memberSelect_);
    sideSwap_.setView(memberSelect_);
    aiOverlay_.setTakesInput(networkRoomPagesIsHostMachine());
    toolsBound_ = true;
  }
  return true;
}

void NetworkCustomMatchRoom::draw(float dt) {
  NetworkRoomPageBase::draw(dt);
  // Drawn after the room, so the overlay lies over it.
  if (phase_ == 6) aiOverlay_.draw();
}

void NetworkCustomMatchRoom::readRoomSetup(RoomSetupData& data) {
  NetworkRoomPageBase::readRoomSetup(data);
  chosenRoom_ = data.chosenRoom();
}

std::int32_t NetworkCustomMatchRoom::duplicationRule() const {
  const NetMatching* m = NetMatching::getInstance();
  // Value 2 excludes no heroes, so without NetMatching the choice is unrestricted.
  return m ? m->roomValue(5) : 2;
}

void NetworkCustomMatchRoom::open() {
  NetworkRoomPageBase::open();
  roomClosing_ = aiChoiceNext_ = keyHelpPending_ = false;
  ruleCheckOpen_ = false;
  // Phase 8 outlives a reopening, which keeps a closing room from starting its tools again.
  if (phase_ != 8) phase_ = 0;
  // A client entering while the host fills slots follows the host's step.
  const NetMatching* m = NetMatching::getInstance();
  // Without a session this machine counts as host, so only a real client goes on to follow the
  // host's step.
  if (!m || networkRoomPagesIsHostMachine() || phase_ == 8) return;
  switch (m->startValue()) {
    case NetworkRoomTask::kPhaseSlotSelect: startSlotSelect(false, m->startSelection()); break;
    case NetworkRoomTask::kPhaseAiChoice: startAiChoiceNow(); break;
    case NetworkRoomTask::kPhaseStageSelect:
      if (D2AScrollInfo* help = D2AScrollInfo::getInstance()) help->hideAll();
      break;
    default: break;
  }
}

void NetworkCustomMatchRoom::startClose() {
  NetworkRoomPageBase::startClose();
  if (slotSelect_.isShown()) slotSelect_.close();
  if (sideSwap_.isShown()) sideSwap_.close();
  if (aiOverlay_.isRunning()) aiOverlay_.close();
  ruleCheckOpen_ = false;
}

void NetworkCustomMatchRoom::handleInput() {
  if (locked_) return;
  switch (phase_) {
    case 0: break;
    case 3:
      if (!networkRoomPagesIsHostMachine()) return;
      slotSelect_.handleInput();
      // The select may have closed itself while handling the input just above, so its state is
      // read again before the extra keys.
      if (!slotSelect_.isOpen()) return;
      if (isMenuKeyTriggered(kMenuKeyAuto)) {
        fillRandomAiHeroes();
        playUiSound(kNetworkRoomPagesSoundSelect);
        if (D2aNetworkRoom* view = slotSelect_.view()) view->refreshMembers(false);
        slotSelect_.refreshAllSlots();
        slotSelect_.refreshMessage();
      } else if (isMenuKeySkipTriggered() && slotSelect_.firstEmptySlot() < 0) {
        slotSelect_.close();
        roomClosing_ = true;
      }
      return;
    case 5: sideSwap_.handleInput(); return;
    case 6: aiOverlay_.handleInput(); return;
    // Phases 1, 2, 4, 7 and 8 take nothing here: they are opening, returning or final, or, for the
    // rule check, read their keys in stepRoom.
    default: return;
  }
  NetworkRoomPageBase::handleInput();
  if (inputHandled_ || locked_ || isBusy()) return;
  if (isMenuKeyTriggered(kMenuKeyAuto)) {
    playUiSound(kNetworkRoomPagesSoundSelect);
    ruleCheckOpen_ = true;
    phase_ = 1;
  } else if (isMenuKeySkipTriggered() && networkRoomPagesIsHostMachine() && !networkRoomPagesOwnReady()) {
    // The side swap: the host moves a member to the other side.
    sideSwap_.setDuplicationRule(duplicationRule());
    sideSwap_.setInputEnabled(true);
    sideSwap_.open();
    phase_ = 4;
  }
}

bool NetworkCustomMatchRoom::isLeftByCancel() const {
  switch (phase_) {
    case 0: return NetworkRoomPageBase::isLeftByCancel();
    case 3: return slotSelect_.result() == RoomSlotSelect::kResultCancelled;
    case 6: return aiOverlay_.isCancelled();
    // Phase 7 lasts from one stepRoom to the next, which gives the room sequence a frame to see
    // the cancel.
    case 7: return true;
    default: return false;
  }
}

std::int32_t NetworkCustomMatchRoom::getCursor() const {
  switch (phase_) {
    case 2:
    case 3: return MemberSlotController::memberOfSlot(slotSelect_.cursor());
    case 6: return aiOverlay_.gridIndex();
    default: return NetworkRoomPageBase::getCursor();
  }
}

// Picks the phase after the slot select has fully closed. An explicit AI choice or cancel result
// comes first; otherwise a closing room wins over a waiting AI choice, and with neither set the
// page returns to the room.
void NetworkCustomMatchRoom::slotSelectClosed() {
  switch (slotSelect_.result()) {
    case RoomSlotSelect::kResultAiChoice: startAiChoiceNow(); break;
    case RoomSlotSelect::kResultCancelled: phase_ = 7; break;
    default:
      if (roomClosing_) {
        phase_ = 8;
      } else if (aiChoiceNext_) {
        aiChoiceNext_ = false;
        startAiChoiceNow();
      } else {
        phase_ = 7;
      }
      break;
  }
}

void NetworkCustomMatchRoom::stepRoom() {
  NetworkRoomPageBase::stepRoom();
  // The tools advance by a fixed 1/30 second per call and do not follow the dt that execute
  // received.
  constexpr float kFrame = 1.0f / 30.0f;
  switch (phase_) {
    case 0:
      // Waits for open dialogs to go, so the room's key help is set directly and not into the
      // saved state.
      if (keyHelpPending_ && !isAnyDialogOpen()) {
        refreshKeyHelp();
        keyHelpPending_ = false;
      }
      break;
    case 1:
      // The rule check window closes with the cancel or decide key.
      if (isMenuKeyTriggered(kMenuKeyCancel) || isMenuKeyTriggered(kMenuKeyDecide)) ruleCheckOpen_ = false;
      if (!ruleCheckOpen_) {
        phase_ = 0;
        refreshKeyHelp();
      }
      break;
    case 2:
    case 3:
      slotSelect_.update(kFrame);
      // Phase 2 is the opening and becomes 3 once the view is open. While the view animates out
      // neither test holds and the phase stays.
      if (slotSelect_.isOpen()) phase_ = 3;
      else if (slotSelect_.isClosed()) slotSelectClosed();
      break;
    case 4:
    case 5:
      sideSwap_.update(kFrame);
      if (sideSwap_.isOpen()) {
        phase_ = 5;
      } else if (sideSwap_.isClosed()) {
        refreshKeyHelp();
        phase_ = 0;
      }
      break;
    case 6: {
      aiOverlay_.update(kFrame);
      // A decided overlay is closed after its decide animation, and the phase goes on only when
      // the overlay has finished, so the steps below run once per choice.
      if (aiOverlay_.isRunning() && aiOverlay_.isDecideFinished()) aiOverlay_.close();
      if (!aiOverlay_.isFinished()) break;
      const bool host = networkRoomPagesIsHostMachine();
      // Only the host's choice fills the slot; a client's view follows the
      // host's records.
      const std::int32_t member = slotSelect_.decidedMember();
      if (host && aiOverlay_.isDecided() && aiOverlay_.resultHero() > 0 && member >= 0 && member < kSlots) {
        const ovn::Matching* s = ovn::Matching::getInstance();
        // A player may have joined the slot while the hero was being chosen; a present member's
        // record is left alone.
        if (!s || !s->isMemberPresent(member)) applyAiHero(member, aiOverlay_.resultHero());
      }
      if (D2AScrollInfo* help = D2AScrollInfo::getInstance()) help->applyPending(0xFFFFFFFFu, true);
      slotSelect_.setInputEnabled(host);
      if (!host) {
        const NetMatching* m = NetMatching::getInstance();
        slotSelect_.setCursor(MemberSlotController::slotOfMember(m ? m->startSelection() : -1));
      }
      // The AI choice returns to the slot select whether a hero was chosen or not, so the host can
      // go on filling slots.
      phase_ = 2;
      slotSelect_.open();
      break;
    }
    case 7:
      // The key help is refreshed from phase 0 and not here, because a dialog may still be open.
      keyHelpPending_ = true;
      phase_ = 0;
      break;
    default: break;
  }
  // Runs once per phase change. Entering 6 lowers the card's depth and leaving 6 restores it, so
  // echoedPhase_ must be updated after both tests.
  if (phase_ != echoedPhase_) {
    // While the AI hero choice shows, the player's card stands behind its
    // dim with the rest of the room, as the title select puts it.
    if (D2aCommonMenu* menu = menuView_.menu()) {
      if (phase_ == 6) menu->setSettingDepth(getUiDepth(kBehindOverlayLayer));
      else if (echoedPhase_ == 6) menu->setSettingDepth(D2aCommonMenu::kMenuDepth);
    }
    echoedPhase_ = phase_;
    echoStep("online custom room: phase %d", static_cast<int>(phase_));
  }
}

void NetworkCustomMatchRoom::lockRoom() {
  NetworkRoomPageBase::lockRoom();
  phase_ = 8;
}

void NetworkCustomMatchRoom::startSlotSelect(bool cursorOwner, std::int32_t member) {
  if (phase_ == 8) return;
  if (member >= 0 && member < kSlots) slotSelect_.setCursor(MemberSlotController::slotOfMember(member));
  slotSelect_.setInputEnabled(cursorOwner);
  // With the overlay open and nothing chosen, only its close is started. The phase 6 step sees it
  // finish and opens the slot select itself; opening it here too would show both at once.
  if (phase_ == 6 && aiOverlay_.result() < 0) {
    aiOverlay_.close();
    return;
  }
  // An already open slot select only gets the new cursor and input owner set above.
  if (phase_ == 2 || phase_ == 3) return;
  if (phase_ == 6 && aiOverlay_.isRunning()) aiOverlay_.close();
  phase_ = 2;
  slotSelect_.open();
}

void NetworkCustomMatchRoom::closeSlotSelect(bool aiChoiceNext, bool playSound) {
  aiChoiceNext_ = aiChoiceNext;
  if (playSound) playUiSound(7);
  // The result must be set before close, because slotSelectClosed reads it to choose the next
  // phase.
  if (aiChoiceNext) slotSelect_.setResult(RoomSlotSelect::kResultAiChoice);
  slotSelect_.close();
  // A slot select asked to close before it opened ends as well.
  if ((phase_ == 2 || phase_ == 3) && slotSelect_.isClosed()) slotSelectClosed();
}

void NetworkCustomMatchRoom::startAiChoice() {
  if (phase_ == 8) return;
  // With the slot select on screen the overlay has to wait: the request is recorded and
  // slotSelectClosed starts the choice when the view is gone. With nothing shown it starts at
  // once.
  if (!slotSelect_.isShown()) {
    startAiChoiceNow();
    return;
  }
  aiChoiceNext_ = true;
  slotSelect_.setResult(RoomSlotSelect::kResultAiChoice);
  slotSelect_.close();
}

void NetworkCustomMatchRoom::startAiChoiceNow() {
  if (phase_ == 8) return;
  phase_ = 6;
  aiOverlay_.setTakesInput(networkRoomPagesIsHostMachine());
  // The excluded heroes are worked out at this moment for the slot decided last; changes to the
  // records while the overlay is open do not alter the list.
  aiOverlay_.open(excludedHeroes(duplicationRule(), slotSelect_.decidedMember()));
}

std::int32_t NetworkCustomMatchRoom::customRoomPhase() const {
  switch (phase_) {
    case 2:
    case 3: return 0;
    case 6: return 1;
    case 8: return 2;
    default: return -1;
  }
}

void NetworkCustomMatchRoom::moveRemoteCursor(std::int32_t member) {
  // Cursor messages are dropped unless the select is open and idle, so a late one cannot disturb a
  // decision being played.
  if (phase_ == 3 && slotSelect_.isIdle()) {
    if (member >= 0 && member < kSlots) slotSelect_.moveRemoteCursor(MemberSlotController::slotOfMember(member), false);
  } else if (phase_ == 6 && aiOverlay_.isRunning()) {
    aiOverlay_.moveRemoteCursor(member);
  }
}

void NetworkCustomMatchRoom::decideRemoteCursor(std::int32_t member) {
  if (phase_ == 3) {
    if (member >= 0 && member < kSlots) slotSelect_.decideRemoteCursor(MemberSlotController::slotOfMember(member));
  } else if (phase_ == 6) {
    aiOverlay_.decideRemoteCursor(member);
  }
}

void NetworkCustomMatchRoom::cancelRemoteCursor() {
  if (phase_ == 3 && slotSelect_.isShown()) {
    // Marks the close as a cancel, which leads slotSelectClosed to phase 7 and back to the room.
    // Cancelling the overlay below leads back to the slot select.
    slotSelect_.setResult(RoomSlotSelect::kResultCancelled);
    slotSelect_.close();
    playUiSound(7);
  } else if (phase_ == 6 && aiOverlay_.isRunning()) {
    playUiSound(7);
    aiOverlay_.close();
  }
}

bool NetworkCustomMatchRoom::isRemoteCursorDecided() const {
  if (phase_ == 3) return slotSelect_.isDecided();
  if (phase_ == 6) return aiOverlay_.isDecided();
  return false;
}

ovn::SimpleVector<std::int32_t> NetworkCustomMatchRoom::excludedHeroes(std::int32_t rule, std::int32_t member) {
  ovn::SimpleVector<std::int32_t> list;
  const NetMatching* m = NetMatching::getInstance();
  if (rule == 2 || !m || !ovn::Matching::getInstance()) return list;
  const std::int32_t position = m->slotOfMember(member);
  const NetMatching::Slot* filled = m->getSlot(position);
  for (std::int32_t i = 0; i < kSlots; ++i) {
    const MemberRecord* record = m->memberRecord(i);
    if (!record || record->heroIndex < 0) continue;
    if (rule == 1) {
      const NetMatching::Slot* slot = m->getSlot(m->slotOfMember(i));
      // Under rule 1 only members on the same side count. If the position of the member being
      // filled is unknown, no one matches and the list stays empty.
      if (!filled || !slot || slot->side != filled->side) continue;
    }
    // Records hold a hero index while the overlay is given hero kinds, so each index is converted
    // and those without a kind are dropped.
    const std::int32_t kind = NetTask::heroKindAt(record->heroIndex);
    if (kind >= 0) list.push(kind);
  }
  return list;
}

void NetworkCustomMatchRoom::fillRandomAiHeroes() {
  NetMatching* m = NetMatching::getInstance();
  const ovn::Matching* s = ovn::Matching::getInstance();
  if (!m || !networkRoomPagesIsHostMachine()) return;
  ovn::SimpleVector<std::int32_t> candidates;
  for (std::int32_t i = 0; i < playableCharaCount(); ++i) {
    const std::int32_t chara = playableCharaIdAt(i);
    if (chara < 0 || isAdditionalCharaId(chara) || chara == kCharaLeftOutOfAi) continue;
    // A hero used by any member is left out whatever the duplication rule says, so the random fill
    // does not repeat one.
    bool used = false;
    for (std::int32_t j = 0; j < kSlots; ++j) {
      const MemberRecord* record = m->memberRecord(j);
      if (record && record->heroIndex >= 0 && NetTask::heroKindAt(record->heroIndex) == chara) used = true;
    }
    if (!used) candidates.push(chara);
  }
  const std::int32_t own = s ? s->getOwnIndex() : 0;
  std::int32_t count = m->roomValue(0);
  // Clamps the room's member count to the slots there are: -1 gives 0 and fills nothing, 10 gives
  // 8.
  count = count < 0 ? 0 : count > kSlots ? kSlots : count;
  for (std::int32_t slot = 0; slot < count && candidates.count() > 0; ++slot) {
    const MemberRecord* record = m->memberRecord(slot);
    // Passes over the local member, slots with a player and slots that already have a hero, so
    // pressing the key again keeps earlier choices.
    if (slot == own || !record || isSlotOccupied(slot) || record->heroIndex >= 0) continue;
    const std::int32_t pick = ovn::randomRange(0, static_cast<std::int32_t>(candidates.count()) - 1);
    if (pick < 0 || pick >= static_cast<std::int32_t>(candidates.count())) continue;
    applyAiHero(slot, candidates[static_cast<std::uint32_t>(pick)]);
    // Removes the picked hero by moving the later ones down: from 4, 7, 9 a pick of 0 gives 7, 9,
    // 9, and the resize leaves 7, 9. Without this the next slot could get the same hero.
    for (std::uint32_t i = static_cast<std::uint32_t>(pick); i + 1 < candidates.count(); ++i) {
      candidates[i] = candidates[i + 1];
    }
    candidates.resize(candidates.count() - 1);
  }
}

}  // namespace vask
