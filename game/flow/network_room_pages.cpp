#include "game/flow/network_room_pages.h"

#include <cstdio>

#include "engine/core/name_id.h"
#include "engine/online/matching.h"
#include "game/flow/menu_background.h"
#include "game/flow/network_member_slots.h"
#include "game/flow/network_menu_task.h"
#include "game/flow/network_room_task.h"
#include "game/flow/room_setup_data.h"
#include "game/net/net_matching.h"
#include "game/net/net_task.h"
#include "game/menu/overlay/d2a_scroll_info.h"
#include "game/ui/common_dialog.h"
#include "game/ui/d2a_network_room.h"
#include "game/ui/menu_input.h"
#include "game/ui/menu_text_keys.h"
#include "game/ui/ui_layout_utility.h"

namespace vask {
namespace {

constexpr std::int32_t kSoundSelect = 6;
constexpr std::int32_t kSoundWarn = 8;
constexpr std::int32_t kBackgroundPicture = 2;
constexpr std::int32_t kTutorialListPage = 62;
constexpr std::int32_t kButtonCount = 2;
constexpr std::int32_t kReadyButton = 1;
constexpr std::uint32_t kSlotsMessage = ovn::crc32Constant("SYS_MENU_5-5_INFO_3");

NetworkMenuTask* menuOf(ovn::TaskBase* task) { return dynamic_cast<NetworkMenuTask*>(task); }

bool ownReady() {
  NetMatching* m = NetMatching::getInstance();
  return m && m->ownRecord().isReady();
}

}  // namespace

// ---- MemberSlotCursor ----

void MemberSlotCursor::update() {
  clearFrameFlags();
  const std::int32_t row = cursor_ / 2;
  const std::int32_t column = cursor_ % 2;
  auto moveTo = [this](std::int32_t cursor) {
    prevCursor_ = cursor_;
    cursor_ = cursor;
    moved_ = true;
    playUiSound(3);
  };
  if (isUpInput()) {
    if (row == 0) exitDirection_ = kExitUp;
    else moveTo(cursor_ - 2);
  } else if (isDownInput()) {
    if (row == 3) exitDirection_ = kExitDown;
    else moveTo(cursor_ + 2);
  } else if (isLeftInput() || isRightInput()) {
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

std::int32_t NetworkRoomPageBase::localMember() {
  const ovn::Matching* s = ovn::Matching::getInstance();
  return s ? s->getOwnIndex() : 0;
}

std::int32_t NetworkRoomPageBase::drawnSlot(std::int32_t member, std::int32_t localMember) {
  if (member < 0 || member >= kSlots) return -1;
  if (localMember < 0 || localMember % 2 == 0) return member;
  return member % 2 == 0 ? member + 1 : member - 1;
}

std::int32_t NetworkRoomPageBase::keyHelpNumber() const {
  const ovn::Matching* s = ovn::Matching::getInstance();
  const bool host = s && s->isHost();
  if (ownReady()) return host && allMembersReady() ? 4 : 2;
  const NetTask* task = NetTask::getInstance();
  const bool quick = task && task->quickMatch();
  return quick || !host ? 1 : 3;
}

void NetworkRoomPageBase::selectionMessage(ovn::SimpleStringWide& out) const {
  if (focus_ == 1) {
    getTextById(kSlotsMessage, out);
    return;
  }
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
  char key[272];
  std::snprintf(key, sizeof key, "%s_%d", base, number);
  return ovn::crc32String(key);
}

// While a dialog is open it keeps its own key help: the room's goes into
// the help bar's saved state, with the selection's message, for the
// dialog's close to bring back.
void NetworkRoomPageBase::refreshKeyHelp() {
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
  if (running_ && !locked_) {
    const NetworkRoomTask* room = NetworkRoomTask::getInstance();
    if (room && (room->state() == NetworkRoomTask::kRoomStartBattle || room->startCountdownRunning())) lockRoom();
  }
  MenuPageBase::update(dt);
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
    if (refreshesKeyHelp()) refreshKeyHelp();
  }
  // The pending info: once the slot's press has played.
  const bool pressed = !roomView_ || !roomView_->widget() || roomView_->isSlotPressed(memberCursor_.getCursor(), true);
  if (userInfoPending_ && pressed && ovn::Matching::getInstance() && state_ == kStateActive) {
    userInfoPending_ = false;
    nextPageId_ = kUserInfoPage;
  }
}

void NetworkRoomPageBase::lockRoom() {
  if (D2AScrollInfo* help = D2AScrollInfo::getInstance()) help->clearMessage();
  memberChecksumSeen_ = 0;
  locked_ = true;
  if (roomView_) roomView_->unfocusSlot(memberCursor_.getCursor());
}

void NetworkRoomPageBase::startClose() {
  NetworkPageBase::startClose();
  if (roomView_) roomView_->startClose(true);
}

void NetworkRoomPageBase::close() {
  NetworkPageBase::close();
  if (roomView_) roomView_->close();
}

void NetworkRoomPageBase::stepWaitClose(float dt) {
  if (roomView_ && roomView_->isVisible() && roomView_->widget() && !roomView_->isClosed()) return;
  MenuPageBase::stepWaitClose(dt);
}

void NetworkRoomPageBase::startOpen() {
  if (NetworkMenuTask* menu = menuOf(parent())) menu->noteNetworkPage(pageId_);
  MenuPageBase::startOpen();
  if (BackgroundTask* background = BackgroundTask::getInstance()) background->setBackground(kBackgroundPicture);
}

void NetworkRoomPageBase::setupItems() {
  static constexpr std::int32_t kTargets[kButtonCount] = {72, kReadyTarget};
  for (std::int32_t i = 0; i < kButtonCount; ++i) menuView_.setButton(i, pageId_, kTargets[i], true, 1, false, true, false);
  menuView_.setCountAndCursor(kButtonCount, 0);
}

void NetworkRoomPageBase::open() {
  setupItems();
  NetworkPageBase::open();
  userInfoPending_ = memberDecided_ = false;
  if (ownReady()) {
    focus_ = 0;
  } else {
    focus_ = 1;
    const std::int32_t local = localMember();
    memberCursor_.setCursor(drawnSlot(local < 0 ? 0 : local, local));
  }
  menuView_.setCountAndCursor(kButtonCount, kReadyButton);
  if (roomView_) {
    roomView_->resetSlots();
    roomView_->open(true);
    roomView_->refreshMembers(false);
    if (focus_ == 1) roomView_->focusSlot(memberCursor_.getCursor());
    roomView_->setRestriction(false, -1);
  }
  if (focus_ == 1) showSelectionMessage();
  refreshKeyHelp();
  shownMember_ = localMember() < 0 ? 0 : localMember();
  memberChecksumSeen_ = 0;
}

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
  if (userInfoPending_ || locked_) return;
  inputHandled_ = false;
  if (menuView_.isButtonPressing(menuView_.getCursor())) return;
  if (isMenuKeyTriggered(kMenuKeyRemove)) {
    if (NetworkMenuTask::canBuildPage(kTutorialListPage)) {
      playUiSound(kSoundSelect);
      nextPageId_ = kTutorialListPage;
    } else {
      playUiSound(kSoundWarn);
    }
    inputHandled_ = true;
    return;
  }
  if (ownReady()) return;
  if (focus_ == 0) {
    if (menuView_.isDecided()) return;
    const std::int32_t cursor = menuView_.getCursor();
    if (isDecidePressed()) {
      const std::int32_t target = menuView_.getCurrentId();
      bool refused = false;
      if (cursor == kReadyButton) {
        // A joining member without its record yet: not ready to be ready.
        const ovn::Matching* s = ovn::Matching::getInstance();
        const NetMatching* m = NetMatching::getInstance();
        for (std::int32_t i = 0; s && m && i < kSlots; ++i) {
          const MemberRecord* record = m->memberRecord(i);
          if (s->isMemberPresent(i) && (!record || !record->isFilled())) refused = true;
        }
      } else if (!NetworkMenuTask::canBuildPage(target)) {
        refused = true;
      }
      if (refused) {
        playUiSound(kSoundWarn);
      } else {
        playUiSound(kSoundSelect);
        menuView_.setDecided(true);
        // The room sequence reads the decision; a page the button leads to
        // is the page's own to leave for.
        if (target >= 0) nextPageId_ = target;
      }
      inputHandled_ = true;
      return;
    }
    if (isUpRepeated()) {
      if (cursor == 0) {
        focus_ = 1;
        memberCursor_.setCursor(1);
        if (roomView_) roomView_->focusSlot(1);
        showSelectionMessage();
      } else {
        menuView_.setCountAndCursor(kButtonCount, cursor - 1);
        showSelectionMessage();
      }
      inputHandled_ = true;
    } else if (isDownRepeated()) {
      if (cursor == kButtonCount - 1) {
        focus_ = 1;
        memberCursor_.setCursor(0);
        if (roomView_) roomView_->focusSlot(0);
        showSelectionMessage();
      } else {
        menuView_.setCountAndCursor(kButtonCount, cursor + 1);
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
  if (roomView_ && memberCursor_.exitDirection() != SelectController::kExitNone) {
    roomView_->unfocusSlot(memberCursor_.getCursor());
  }
  if (memberCursor_.exitDirection() == SelectController::kExitUp) {
    focus_ = 0;
    menuView_.setCountAndCursor(kButtonCount, kReadyButton);
    showSelectionMessage();
  } else if (memberCursor_.exitDirection() == SelectController::kExitDown) {
    focus_ = 0;
    menuView_.setCountAndCursor(kButtonCount, 0);
    showSelectionMessage();
  } else if (memberCursor_.isDecided() && NetworkMenuTask::canBuildPage(kUserInfoPage)) {
    const std::int32_t local = localMember();
    shownMember_ = drawnSlot(memberCursor_.getCursor(), local);
    memberDecided_ = true;
    userInfoPending_ = true;
    if (roomView_) roomView_->pressSlot(memberCursor_.getCursor());
  } else if (memberCursor_.isDecided()) {
    playUiSound(kSoundWarn);
  }
  inputHandled_ = true;
}

// ---- NetworkQuickMatchRoom ----

NetworkQuickMatchRoom::NetworkQuickMatchRoom(ovn::TaskBase* parent)
    : NetworkRoomPageBase(parent, "NetworkQuickMatchRoom", kPageId) {}

// ---- NetworkCustomMatchRoom ----

NetworkCustomMatchRoom::NetworkCustomMatchRoom(ovn::TaskBase* parent)
    : NetworkRoomPageBase(parent, "NetworkCustomMatchRoom", kPageId) {}

void NetworkCustomMatchRoom::readRoomSetup(RoomSetupData& data) {
  NetworkRoomPageBase::readRoomSetup(data);
  chosenRoom_ = data.chosenRoom();
}

void NetworkCustomMatchRoom::open() {
  NetworkRoomPageBase::open();
  roomClosing_ = aiChoiceNext_ = keyHelpPending_ = false;
  ruleCheckOpen_ = false;
  if (phase_ != 8) phase_ = 0;
}

void NetworkCustomMatchRoom::handleInput() {
  NetworkRoomPageBase::handleInput();
  if (phase_ != 0 || inputHandled_ || locked_ || isBusy()) return;
  if (isMenuKeyTriggered(kMenuKeyAuto)) {
    playUiSound(kSoundSelect);
    ruleCheckOpen_ = true;
    phase_ = 1;
  }
}

bool NetworkCustomMatchRoom::isLeftByCancel() const {
  switch (phase_) {
    case 0: return NetworkRoomPageBase::isLeftByCancel();
    case 7: return true;
    default: return false;
  }
}

void NetworkCustomMatchRoom::stepRoom() {
  NetworkRoomPageBase::stepRoom();
  switch (phase_) {
    case 0:
      if (keyHelpPending_) {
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
      // No slot select to run: it closes without a result.
      phase_ = roomClosing_ ? 8 : 7;
      break;
    case 6: phase_ = 2; break;
    case 7:
      keyHelpPending_ = true;
      phase_ = 0;
      break;
    default: break;
  }
}

void NetworkCustomMatchRoom::lockRoom() {
  NetworkRoomPageBase::lockRoom();
  phase_ = 8;
}

void NetworkCustomMatchRoom::startSlotSelect(bool, std::int32_t) {
  if (phase_ == 6 || phase_ == 2 || phase_ == 3 || phase_ == 8) return;
  phase_ = 2;
}

void NetworkCustomMatchRoom::closeSlotSelect(bool aiChoiceNext, bool playSound) {
  aiChoiceNext_ = aiChoiceNext;
  if (playSound) playUiSound(7);
  if (phase_ == 2 || phase_ == 3) phase_ = aiChoiceNext ? 6 : 7;
}

void NetworkCustomMatchRoom::startAiChoice() {
  if (phase_ == 8) return;
  phase_ = 6;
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

}  // namespace vask
