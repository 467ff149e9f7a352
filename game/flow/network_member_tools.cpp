/*
 * Implements the cursor-driven overlays a room uses to choose member slots, swap two members and
 * pick a hero for a computer player. MemberSlotController holds what the two slot overlays share:
 * it maps drawn slots to session positions, keeps the view's looks and the cursor's permissions in
 * step, and runs input. A decision goes through decideAtCursor, which the overlays override, and
 * decided_ stays set until the press animation ends. The same overlays can follow another machine
 * through moveRemoteCursor and decideRemoteCursor. AiHeroOverlay works alike on a grid of heroes,
 * with its own loading steps.
 */
#include "game/flow/network_member_tools.h"

#include <string>

#include "engine/core/name_id.h"
#include "engine/core/simple_string_wide.h"
#include "engine/core/tagged_object.h"
#include "engine/core/unicode_helper.h"
#include "engine/online/matching.h"
#include "engine/text/d2a_task.h"
#include "engine/text/text_database_system.h"
#include "engine/text/text_string_util.h"
#include "game/chara/kind/command_list.h"
#include "game/chara/kind/hero_chara_id.h"
#include "game/flow/network_member_slots.h"
#include "game/menu/overlay/d2a_scroll_info.h"
#include "game/net/member_record.h"
#include "game/net/net_matching.h"
#include "game/net/net_task.h"
#include "game/save/playable_chara.h"
#include "game/stage/filter_2d_effect.h"
#include "game/ui/common_dialog.h"
#include "game/ui/d2a_hero_select.h"
#include "game/ui/d2a_list_scroll_base.h"
#include "game/ui/d2a_network_room.h"
#include "game/ui/d2a_tree.h"
#include "game/ui/menu_input.h"
#include "game/ui/ui_depth.h"

namespace vask {
namespace {

constexpr std::int32_t kNetworkMemberToolsSoundCursor = 3;
constexpr std::int32_t kNetworkMemberToolsSoundSelect = 6;
constexpr std::int32_t kNetworkMemberToolsSoundCancel = 7;

constexpr std::uint32_t kSlotMessageEmpty = ovn::crc32Constant("SYS_MENU_5-5-3_dialog_mes_1");
constexpr std::uint32_t kSlotMessageFull = ovn::crc32Constant("SYS_MENU_5-5-3_dialog_mes_2");
constexpr std::uint32_t kSlotMessageClient = ovn::crc32Constant("SYS_MENU_5-5-3_dialog_mes_3");
constexpr std::uint32_t kSlotKeyHelpEmpty = ovn::crc32Constant("SYS_MENU_5-5-3_KEYHELP_1");
constexpr std::uint32_t kSlotKeyHelpFull = ovn::crc32Constant("SYS_MENU_5-5-3_KEYHELP_2");
constexpr std::uint32_t kSwapMessageFirst = ovn::crc32Constant("SYS_MENU_6-1-4_dialog_mes_1");
constexpr std::uint32_t kSwapMessageSecond = ovn::crc32Constant("SYS_MENU_6-1-4_dialog_mes_2");
constexpr std::uint32_t kSwapLimit = ovn::crc32Constant("SYS_COMMON_net_team_chara_limit_trade");

constexpr std::uint32_t kListChild = ovn::crc32Constant("multi_g_select_player_00");
constexpr std::uint32_t kListPosition = ovn::crc32Constant("n_pos_select_chara");
constexpr std::int32_t kOverlayLayer = 8;
constexpr std::int32_t kDimLayer = 10;
constexpr std::int32_t kDimKind = 3;
constexpr std::int32_t kDimFrames = 27;
constexpr float kScrollInfoDepth = -5000.0f;

// Without a matching session this machine counts as the host, so a swap is still carried out
// locally.
bool isHostMachine() {
  const ovn::Matching* s = ovn::Matching::getInstance();
  return !s || s->isHost();
}

// An unknown own slot is treated as 0, which leaves the drawn order equal to the position order.
std::int32_t ownPosition() {
  const NetMatching* m = NetMatching::getInstance();
  const std::int32_t own = m ? m->slotOfSelf() : 0;
  return own < 0 ? 0 : own;
}

void setHelpKeyHelp(std::uint32_t id) {
  if (D2AScrollInfo* help = D2AScrollInfo::getInstance()) help->setKeyHelpById(id);
}

}  // namespace

// ---- MemberToolCursor ----

void MemberToolCursor::update() {
  // Cells run in four rows of two, cell = row * 2 + side: cell 5 is row 2, side 1.
  clearFrameFlags();
  const std::int32_t row = cursor_ / 2;
  const std::int32_t side = cursor_ % 2;
  // The cursor sound plays even when no cell was found; moved_ is set only when the cursor really
  // changes, so a blocked move causes no refocus.
  auto moveTo = [this](std::int32_t cell) {
    playUiSound(kNetworkMemberToolsSoundCursor);
    if (cell < 0 || cell == cursor_) return;
    prevCursor_ = cursor_;
    cursor_ = cell;
    moved_ = true;
  };
  if (isUpInput() || isDownInput()) {
    const std::int32_t step = isUpInput() ? -1 : 1;
    std::int32_t found = -1;
    // Tries the other three rows of the same side in order and wraps around: down from row 3
    // reaches row 0, since (3 + 1 + 4) % 4 is 0. Cells that cannot be selected are skipped.
    for (std::int32_t i = 1; i < 4 && found < 0; ++i) {
      const std::int32_t cell = ((row + step * i + 4) % 4) * 2 + side;
      if (isItemSelectable(cell)) found = cell;
    }
    moveTo(found);
  } else if (isLeftInput() || isRightInput()) {
    // The other side's cell of the row, else its nearest row.
    std::int32_t found = -1;
    // The distance grows from 0 and the upper row is tried before the lower one: from cell 2 the
    // order is 3, 1, 5, 7.
    for (std::int32_t d = 0; d < 4 && found < 0; ++d) {
      for (std::int32_t r : {row - d, row + d}) {
        const std::int32_t cell = r * 2 + (1 - side);
        if (found < 0 && r >= 0 && r < 4 && isItemSelectable(cell)) found = cell;
      }
    }
    moveTo(found);
  } else {
    // Decide and cancel are read only in a frame without a direction, so a press cannot act on a
    // cell the cursor is just leaving.
    checkDecideCancel();
  }
}

// ---- MemberSlotController ----

std::int32_t MemberSlotController::positionOfSlot(std::int32_t drawnSlot) {
  // The mapping between drawn slots and positions is its own inverse, so one function serves both
  // directions.
  return drawnSlotOfMember(drawnSlot, ownPosition());
}

// Goes from drawn slot to position to member. The last step matters after a swap, when a member no
// longer sits at the position of its own index. Without the session manager the position itself is
// returned.
std::int32_t MemberSlotController::memberOfSlot(std::int32_t drawnSlot) {
  const NetMatching* m = NetMatching::getInstance();
  const std::int32_t position = positionOfSlot(drawnSlot);
  if (!m) return position;
  const NetMatching::Slot* slot = m->getSlot(position);
  return slot ? slot->member : -1;
}

// Opposite direction of memberOfSlot; a member without a position ends up as -1 through the range
// check of drawnSlotOfMember.
std::int32_t MemberSlotController::slotOfMember(std::int32_t member) {
  if (member < 0 || member >= kSlots) return -1;
  const NetMatching* m = NetMatching::getInstance();
  const std::int32_t position = m ? m->slotOfMember(member) : member;
  return drawnSlotOfMember(position, ownPosition());
}

// The view stores its looks by session position, so the drawn slot is translated before asking.
std::int32_t MemberSlotController::kindOfSlot(std::int32_t drawnSlot) const {
  if (!view_ || drawnSlot < 0 || drawnSlot >= kSlots) return D2aNetworkRoom::kLookNone;
  return view_->slotLook(positionOfSlot(drawnSlot));
}

bool MemberSlotController::isDimmed(std::int32_t drawnSlot) const {
  return drawnSlot >= 0 && drawnSlot < kSlots && dimmed_[drawnSlot] != 0;
}

// Sets three independent things: full is the brightness, maySelect whether the cursor can stop
// there, mayDecide whether a decision is accepted. The cursor's permissions and dimmed_ are
// updated even without a view.
void MemberSlotController::setSlotLook(std::int32_t drawnSlot, bool full, bool maySelect, bool mayDecide) {
  if (drawnSlot < 0 || drawnSlot >= kSlots) return;
  cursor_.setItemSelectable(drawnSlot, maySelect);
  cursor_.setItemEnabled(drawnSlot, mayDecide);
  dimmed_[drawnSlot] = full ? 0 : 1;
  if (!view_) return;
  const std::int32_t own = ownPosition();
  if (full) view_->undimSlot(positionOfSlot(drawnSlot), own);
  else view_->dimSlot(positionOfSlot(drawnSlot), own);
}

// The default treats every slot alike; the overlays below override it to choose by the slot's
// kind.
void MemberSlotController::applySlotLook(std::int32_t drawnSlot, std::int32_t) {
  setSlotLook(drawnSlot, true, true, true);
}

void MemberSlotController::refreshAllSlots() {
  for (std::int32_t d = 0; d < kSlots; ++d) applySlotLook(d, kindOfSlot(d));
}

// Pass -1 to focus the cursor's slot without taking the focus from another one, as open does.
void MemberSlotController::followCursor(std::int32_t previous) {
  if (!view_) return;
  if (previous >= 0 && previous != cursor_.getCursor()) view_->unfocusSlot(previous);
  view_->focusSlot(cursor_.getCursor());
}

// Moves the cursor from code and takes the view's focus along; setting the cursor alone would
// leave the old slot highlighted.
void MemberSlotController::setCursor(std::int32_t drawnSlot) {
  if (drawnSlot < 0 || drawnSlot >= kSlots) return;
  const std::int32_t previous = cursor_.getCursor();
  cursor_.setPrevCursor(previous);
  cursor_.setCursor(drawnSlot);
  followCursor(previous);
}

bool MemberSlotController::isPressDone(std::int32_t drawnSlot) const {
  return !view_ || !view_->widget() || !view_->isSlotPressed(drawnSlot, true);
}

// Used for decisions that arrive from elsewhere: it produces the press, the sound and the
// decideAtCursor call that handleInput would otherwise lead to.
void MemberSlotController::pressAtCursor() {
  if (view_) view_->pressSlot(cursor_.getCursor());
  playUiSound(kNetworkMemberToolsSoundSelect);
  decideAtCursor();
  decided_ = true;
}

void MemberSlotController::update(float dt) {
  MenuOverlayController::update(dt);
  if (!isOpen()) return;
  walkStep();
  const NetTask* task = NetTask::getInstance();
  const std::uint32_t checksum = task ? task->memberTableChecksum() : 0;
  // The member table is watched by its checksum, so the view is reread only when the table
  // changes, not in each frame.
  if (checksum != memberChecksumSeen_) {
    if (view_) {
      view_->refreshMembers(false);
      view_->refreshReady();
    }
    // Has to follow refreshMembers: the permissions are derived from the looks the view holds.
    refreshAllSlots();
    memberChecksumSeen_ = checksum;
  }
}

void MemberSlotController::handleInput() {
  MenuOverlayController::handleInput();
  // With inputEnabled_ off, keys are ignored here, while update still walks the cursor toward a
  // target given by moveRemoteCursor.
  if (!isOpen() || !inputEnabled_ || !view_) return;
  cursor_.update();
  if (cursor_.isMoved()) followCursor(cursor_.getPrevCursor());
  if (cursor_.isDecided()) {
    cursor_.clearDecided();
    if (view_) view_->pressSlot(cursor_.getCursor());
    decideAtCursor();
    decided_ = true;
  } else if (cursor_.isCancelled()) {
    cursor_.clearCancelled();
    cancel();
  }
}

// Drops any walk or decision left from the last use, then rereads the view before refreshAllSlots,
// which depends on its looks.
void MemberSlotController::open() {
  MenuOverlayController::open();
  walkTarget_ = -1;
  walkDelay_ = 0;
  decided_ = decideOnArrival_ = false;
  member_ = drawnSlot_ = -1;
  cursor_.clearDecided();
  cursor_.clearCancelled();
  if (view_) {
    view_->setShowAiHeroes(true);
    view_->resetSlots();
    view_->setRestriction(false, -1);
    view_->open(true);
    view_->refreshMembers(false);
    view_->refreshReady();
  }
  refreshAllSlots();
  followCursor(-1);
  // Forgetting the checksum makes the next update refresh once more whenever the table's checksum
  // is not 0.
  memberChecksumSeen_ = 0;
}

void MemberSlotController::close() {
  // Sampled before the base close, so the view's closing depends on whether the overlay was shown
  // up to now.
  const bool wasShown = isShown();
  MenuOverlayController::close();
  walkTarget_ = -1;
  decideOnArrival_ = false;
  if (wasShown && view_) view_->startClose(true);
}

bool MemberSlotController::isOpenDone() const { return !view_ || view_->isOpened(); }
bool MemberSlotController::isCloseDone() const { return !view_ || view_->isClosed(); }

void MemberSlotController::onClosed() {
  if (view_) view_->close();
}

// An immediate move cancels a walk and jumps. Otherwise the first step is taken at once, because
// the delay is set to 0, and update does the rest.
void MemberSlotController::moveRemoteCursor(std::int32_t drawnSlot, bool immediate) {
  if (drawnSlot < 0 || drawnSlot >= kSlots) return;
  if (cursor_.getCursor() == drawnSlot) return;
  if (immediate) {
    walkTarget_ = -1;
    setCursor(drawnSlot);
    return;
  }
  walkTarget_ = drawnSlot;
  walkDelay_ = 0;
  walkStep();
}

// If the cursor is already there, the press happens now. Otherwise decideOnArrival_ postpones it
// until walkStep reaches the slot, so the viewer sees the cursor travel first.
void MemberSlotController::decideRemoteCursor(std::int32_t drawnSlot) {
  if (drawnSlot < 0 || drawnSlot >= kSlots) return;
  if (cursor_.getCursor() == drawnSlot) {
    walkTarget_ = -1;
    decideOnArrival_ = false;
    pressAtCursor();
    return;
  }
  decideOnArrival_ = true;
  walkTarget_ = drawnSlot;
  walkDelay_ = 0;
  walkStep();
}

// Moves one cell at a time, rows first and then the side: from 0 to 5 the cursor passes 2 and 4.
// Steps are kWalkFrames updates apart.
void MemberSlotController::walkStep() {
  if (walkTarget_ < 0) return;
  if (walkDelay_ > 0) --walkDelay_;
  if (walkDelay_ > 0) return;
  playUiSound(kNetworkMemberToolsSoundCursor);
  const std::int32_t current = cursor_.getCursor();
  std::int32_t row = current / 2;
  std::int32_t side = current % 2;
  const std::int32_t targetRow = walkTarget_ / 2;
  if (row != targetRow) row += targetRow > row ? 1 : -1;
  else side = walkTarget_ % 2;
  setCursor(row * 2 + side);
  if (cursor_.getCursor() != walkTarget_) {
    walkDelay_ = kWalkFrames;
    return;
  }
  // The walk is ended before the press, so that a decision which sets a new cursor is not dragged
  // back to the old target.
  walkTarget_ = -1;
  if (decideOnArrival_) {
    decideOnArrival_ = false;
    pressAtCursor();
  }
}

void MemberSlotController::message(std::uint32_t textId, const char* name) {
  messageId_ = textId;
  ovn::SimpleStringWide text;
  if (const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance()) texts->getString(textId, text, false);
  if (name) {
    // A member's online id comes from a peer: read within its field.
    char field[MemberRecord::kOnlineIdSize] = {};
    // Stops one byte short of the field, so the zeroed last byte always ends the string, even if
    // name has no terminator within that length.
    for (std::size_t i = 0; i + 1 < sizeof field && name[i]; ++i) field[i] = name[i];
    std::u16string wide;
    if (const ovn::UnicodeHelper* unicode = ovn::UnicodeHelper::instance_) unicode->utf8ToWideStd(wide, field);
    ovn::SimpleStringWide replaced;
    ovn::replaceTextOnce(text, u"[user_name]", wide.c_str(), replaced);
    text = replaced;
  }
  if (view_) view_->setCaption(text.c_str());
}

// ---- RoomSlotSelect ----

std::int32_t RoomSlotSelect::firstEmptySlot() const {
  // Searches in drawn order, so the result is the first empty slot as the player sees it, not the
  // lowest session position.
  for (std::int32_t d = 0; d < kSlots; ++d) {
    if (kindOfSlot(d) == D2aNetworkRoom::kLookEmpty) return d;
  }
  return -1;
}

void RoomSlotSelect::open() {
  if (inputEnabled_) {
    // The view's looks first: the empty slot is read from them.
    if (view_) {
      view_->setShowAiHeroes(true);
      view_->refreshMembers(false);
    }
    const std::int32_t empty = firstEmptySlot();
    cursor_.setCursor(empty < 0 ? 0 : empty);
  }
  // Comes after the cursor is placed, since the base open focuses the slot under the cursor, and
  // before refreshMessage, which reads the refreshed looks.
  MemberSlotController::open();
  refreshMessage();
  result_ = kResultNone;
}

void RoomSlotSelect::refreshMessage() {
  if (!inputEnabled_) message(kSlotMessageClient);
  else message(firstEmptySlot() >= 0 ? kSlotMessageEmpty : kSlotMessageFull);
}

void RoomSlotSelect::update(float dt) {
  MemberSlotController::update(dt);
  // The result is held back until the press animation is over, and clearing decided_ lets it be
  // raised only once. An overlay without input never raises it by itself.
  if (isOpen() && inputEnabled_ && decided_ && isPressDone(cursor_.getCursor())) {
    result_ = kResultAiChoice;
    close();
    decided_ = false;
  }
}

void RoomSlotSelect::handleInput() {
  // Between the decision and its result, new presses are thrown away, so neither a second decide
  // nor a cancel can change the outcome.
  if (decided_) {
    cursor_.clearDecided();
    cursor_.clearCancelled();
    return;
  }
  MemberSlotController::handleInput();
}

void RoomSlotSelect::decideAtCursor() {
  if (view_) view_->pressSlot(cursor_.getCursor());
  // Both forms of the choice are kept: the slot as drawn, and the member behind it for the
  // session's records.
  drawnSlot_ = cursor_.getCursor();
  member_ = memberOfSlot(drawnSlot_);
}

void RoomSlotSelect::cancel() {
  result_ = kResultCancelled;
  close();
  playUiSound(kNetworkMemberToolsSoundCancel);
}

void RoomSlotSelect::setKeyHelp() {
  D2AScrollInfo* help = D2AScrollInfo::getInstance();
  if (!help) return;
  // A machine that only watches gets its help line hidden here, and restoreKeyHelp shows it again
  // under the same condition.
  if (!inputEnabled_) {
    help->hideAll();
    return;
  }
  help->setDepth(kScrollInfoDepth);
  // The looks may not be read yet: the empty slot from the records.
  const NetMatching* m = NetMatching::getInstance();
  // Room value 0 is used as the number of positions to search. A negative value becomes 0, which
  // finds no empty slot and selects the text for a full room.
  const std::int32_t count = m ? m->roomValue(0) : kSlots;
  setHelpKeyHelp(isSomeSlotEmpty(count < 0 ? 0 : count) ? kSlotKeyHelpEmpty : kSlotKeyHelpFull);
}

void RoomSlotSelect::restoreKeyHelp() {
  if (D2AScrollInfo* help = D2AScrollInfo::getInstance(); help && !inputEnabled_) help->show(true, true);
}

void RoomSlotSelect::applySlotLook(std::int32_t drawnSlot, std::int32_t kind) {
  switch (kind) {
    // An unknown kind keeps the brightness it has, because full is passed as the opposite of
    // dimmed; only selecting and deciding are turned off.
    case D2aNetworkRoom::kLookNone: setSlotLook(drawnSlot, !isDimmed(drawnSlot), false, false); break;
    case D2aNetworkRoom::kLookMember:
    // The cursor may pass over a slot held by a player, but a decision there is refused; empty and
    // computer slots accept one.
    case D2aNetworkRoom::kLookJoining: setSlotLook(drawnSlot, false, true, false); break;
    default: setSlotLook(drawnSlot, true, true, true); break;
  }
}

// ---- SideSwapSelect ----

void SideSwapSelect::open() {
  // Starts at 1 because drawn slot 0 is the local player's. If nobody else is present, the cursor
  // goes to slot 1.
  std::int32_t first = -1;
  for (std::int32_t d = 1; d < kSlots && first < 0; ++d) {
    const std::int32_t kind = kindOfSlot(d);
    if (kind == D2aNetworkRoom::kLookMember || kind == D2aNetworkRoom::kLookJoining) first = d;
  }
  cursor_.setCursor(first < 0 ? 1 : first);
  // The step has to be back at 1 before the base open, whose refreshAllSlots calls the
  // applySlotLook below and would otherwise use the rules of step 2.
  step_ = 1;
  firstSlot_ = -1;
  dialogPending_ = false;
  MemberSlotController::open();
  message(kSwapMessageFirst);
}

void SideSwapSelect::update(float dt) {
  MemberSlotController::update(dt);
  if (dialogPending_ && !isAnyDialogOpen()) {
    dialogPending_ = false;
    if (D2AScrollInfo* help = D2AScrollInfo::getInstance()) help->show(true, true);
  }
  // After the press animation the focus is given back to the cursor's slot, ready for the next
  // swap.
  if (decided_ && isPressDone(cursor_.getCursor())) {
    followCursor(-1);
    decided_ = false;
  }
}

void SideSwapSelect::applySlotLook(std::int32_t drawnSlot, std::int32_t kind) {
  if (step_ == 2) {
    // The second step's looks are set by its decision: the other side only.
    const bool otherSide = firstSlot_ >= 0 && drawnSlot % 2 != firstSlot_ % 2;
    // With slot 3 chosen first, slots 2, 4 and 6 can be taken. Slot 0 can be visited but stays
    // dimmed and refuses a decision, and odd slots cannot be reached.
    setSlotLook(drawnSlot, otherSide && drawnSlot != 0, otherSide, otherSide && drawnSlot != 0);
    return;
  }
  switch (kind) {
    case D2aNetworkRoom::kLookMember:
    case D2aNetworkRoom::kLookJoining:
      if (drawnSlot == 0) setSlotLook(drawnSlot, false, true, false);
      else setSlotLook(drawnSlot, true, true, true);
      break;
    case D2aNetworkRoom::kLookEmpty:
    case D2aNetworkRoom::kLookAiHero: setSlotLook(drawnSlot, false, true, false); break;
    default: setSlotLook(drawnSlot, false, false, false); break;
  }
  // The local player's slot is never moved.
  if (drawnSlot == 0) cursor_.setItemEnabled(0, false);
}

// Asks whether the member at a may join the side of b without meeting its own hero there. It looks
// in one direction only, so a swap needs the answer for (a, b) and for (b, a). Only duplication
// rule 1 restricts anything, and only for a member that is ready or pending and has a hero.
bool SideSwapSelect::isSwapAllowed(std::int32_t a, std::int32_t b) const {
  const NetMatching* m = NetMatching::getInstance();
  if (!m) return true;
  const std::int32_t memberA = memberOfSlot(a);
  const MemberRecord* record = m->memberRecord(memberA);
  if (!record) return true;
  if (!record->isReady() && !record->isPending()) return true;
  if (duplicationRule_ != 1 || record->heroIndex < 0) return true;
  const std::int32_t positionB = positionOfSlot(b);
  const NetMatching::Slot* slotB = m->getSlot(positionB);
  if (!slotB) return true;
  for (std::int32_t p = 0; p < kSlots; ++p) {
    const NetMatching::Slot* slot = m->getSlot(p);
    // The member at b leaves that side in the swap, so its hero does not count; the other side and
    // the moving member itself are skipped too.
    if (p == positionB || !slot || slot->side != slotB->side || slot->member == memberA) continue;
    const MemberRecord* other = m->memberRecord(slot->member);
    if (other && other->heroIndex == record->heroIndex) return false;
  }
  return true;
}

void SideSwapSelect::backToFirstStep() {
  for (std::int32_t d = 0; d < kSlots; ++d) setSlotLook(d, d != 0, true, d != 0);
  message(kSwapMessageFirst);
  step_ = 1;
}

void SideSwapSelect::decideAtCursor() {
  const std::int32_t at = cursor_.getCursor();
  if (step_ == 1) {
    firstSlot_ = at;
    if (view_) view_->markSlot(at);
    step_ = 2;
    // Jumps to the other side: an even first slot leads to 1, an odd one to 2, since slot 0 takes
    // no decision.
    setCursor(at % 2 == 0 ? 1 : 2);
    // Needs step_ and firstSlot_ set already, because the looks of the second step are computed
    // from them.
    refreshAllSlots();
    const NetMatching* m = NetMatching::getInstance();
    const MemberRecord* record = m ? m->memberRecord(memberOfSlot(at)) : nullptr;
    message(kSwapMessageSecond, record ? record->onlineId : "");
    return;
  }
  if (step_ != 2 || firstSlot_ < 0) return;
  if (isSwapAllowed(firstSlot_, at) && isSwapAllowed(at, firstSlot_)) {
    if (view_) {
      view_->pressSlot(at);
      view_->unmarkSlot(firstSlot_);
    }
    // Only the host moves members; a client's slot order is the host's.
    NetMatching* m = NetMatching::getInstance();
    // A position's side is its own (even one side, odd the other): the
    // members change places, the places keep their sides.
    if (m && isHostMachine()) {
      // The session counts in positions, so both drawn slots are translated before the swap. For
      // positions 2 and 5, the loop below writes side 0 back to 2 and side 1 back to 5.
      const std::int32_t a = positionOfSlot(firstSlot_);
      const std::int32_t b = positionOfSlot(at);
      m->swapSlots(a, b);
      for (const std::int32_t p : {a, b}) {
        if (const NetMatching::Slot* slot = m->getSlot(p)) m->setSlot(p, NetMatching::Slot{slot->member, p & 1});
      }
    }
    firstSlot_ = -1;
    backToFirstStep();
    decided_ = true;
    return;
  }
  // A refused swap leaves step_ at 2 and the first slot marked, so another partner can be tried
  // after the dialog; update shows the help line again when it closes.
  if (D2AScrollInfo* help = D2AScrollInfo::getInstance()) help->hideAll();
  openDecisionDialog(kSwapLimit, false, 0, false, 0);
  dialogPending_ = true;
}

void SideSwapSelect::cancel() {
  // In the first step cancel closes the overlay. In the second it only takes back the first choice
  // and returns the cursor to it.
  if (step_ != 2) {
    close();
    return;
  }
  if (view_) view_->unmarkSlot(firstSlot_);
  setCursor(firstSlot_);
  firstSlot_ = -1;
  backToFirstStep();
  // Runs with step_ back at 1, so the uniform looks set by backToFirstStep are replaced by those
  // for the slots' actual kinds.
  refreshAllSlots();
}

// ---- AiHeroOverlay ----

AiHeroOverlay::AiHeroOverlay() = default;

AiHeroOverlay::~AiHeroOverlay() {
  // The menu was built on a child of layout_ and state_ on layout_ itself, so both are released
  // before the layout is destroyed.
  menu_.reset();
  state_ = D2aObjSimpleLoop2();
  ovn::memory::destroyTagged(layout_);
}

// Call again until it returns true; a call does at most one step and does not block. The steps
// create the layout, build the menu once the layout has loaded, wait for the menu's own loading,
// and last start the loop animation.
bool AiHeroOverlay::load() {
  switch (loadStep_) {
    case 0:
      layout_ = ovn::memory::createTagged<ovn::D2aTask>("AiHeroOverlay::d2anime_", ovn::memory::getHeap(0), kLayoutFile, 1);
      loadStep_ = 1;
      return false;
    case 1: {
      if (!isD2aTreeLoaded(layout_)) return false;
      const float depth = getUiDepth(kOverlayLayer) - 5000.0f;
      setD2aTreeDepth(layout_, depth);
      if (ovn::D2aTask* child = layout_->findChildByHash(kListChild, 0)) {
        setD2aTreeDepth(child, depth - 10.0f);
        menu_ = std::make_unique<D2aHeroSelectMenu>(child);
        menu_->setTabKeysEnabled(false);
        // In front of the dialog's ground, which stands in front of the
        // dim over the room.
        menu_->setWindowDepth(depth - 20.0f);
        menu_->loadWindow(d2aPosKey(layout_, kListPosition, 0), d2aPosKey(layout_, kListPosition, 1));
      }
      loadStep_ = 2;
      return false;
    }
    case 2:
      if (menu_ && menu_->updateLoading()) return false;
      loadStep_ = 3;
      return false;
    case 3:
      state_ = D2aObjSimpleLoop2(layout_);
      state_.setState(0, false, true);
      loadStep_ = 4;
      return true;
    default: return true;
  }
}

// used_ holds character ids, not grid positions, so the cell is first turned into its hero.
bool AiHeroOverlay::isUsed(std::int32_t gridIndex) const {
  const std::int32_t hero = heroAt(gridIndex);
  for (std::uint32_t i = 0; i < used_.count(); ++i) {
    if (used_[i] == hero) return true;
  }
  return false;
}

std::int32_t AiHeroOverlay::heroAt(std::int32_t gridIndex) const {
  if (gridIndex < 0 || gridIndex >= playableCharaCount()) return -1;
  // With a menu, its list decides which hero stands in a cell; without one the cells follow the
  // roster order.
  return menu_ ? menu_->list().heroOfItem(gridIndex) : playableCharaIdAt(gridIndex);
}

void AiHeroOverlay::dim(bool on) {
  if (Filter2DEffect* filters = Filter2DEffect::getInstance()) {
    filters->startFilter(on, kDimKind, getUiDepth(kDimLayer) - 5000.0f, kDimFrames);
  }
}

void AiHeroOverlay::open(const ovn::SimpleVector<std::int32_t>& excluded) {
  used_.clear();
  // Keeps its own copy of the excluded heroes, so the caller's list need not outlive this call.
  for (std::uint32_t i = 0; i < excluded.count(); ++i) used_.push(excluded[i]);
  if (menu_) {
    D2aHeroSelectRecords records;
    for (std::int32_t i = 0; i < playableCharaCount(); ++i) {
      D2aHeroSelectRecord r;
      r.heroKindId = playableCharaIdAt(i);
      r.owned = 1;
      // One match is enough to lock the hero; later entries that differ leave the lock in place.
      for (std::uint32_t j = 0; j < used_.count(); ++j) r.locked = used_[j] == r.heroKindId ? 1 : r.locked;
      // A hero the command list does not hold has no actions to fight with:
      // it cannot be an AI member.
      if (isHeroCharaId(r.heroKindId) && CommandList::getInstance() && !CommandList::contains(r.heroKindId)) {
        r.locked = 1;
      }
      records.push(r);
    }
    menu_->setRecords(records, playableCharaIdAt(0), false);
    menu_->open();
  }
  dim(true);
  if (D2AScrollInfo* help = D2AScrollInfo::getInstance()) {
    help->setDepth(kScrollInfoDepth);
    if (takesInput_) help->setKeyHelpByKind(0);
    else help->hideAll();
  }
  result_ = resultHero_ = -1;
  choosing_ = listStarted_ = decided_ = cancelled_ = false;
  closed_ = false;
  for (std::int32_t i = 0; i < 2; ++i) previousCell_[i] = cell_[i] = targetCell_[i] = 0;
  placeCursor();
}

void AiHeroOverlay::close() {
  choosing_ = false;
  // Repeated calls are harmless: the menu is closed and the dim removed only the first time after
  // open.
  if (closed_) return;
  closed_ = true;
  if (menu_) menu_->close();
  dim(false);
}

bool AiHeroOverlay::isDecideFinished() const { return decided_ && (!menu_ || menu_->isDecideFinished()); }

bool AiHeroOverlay::isFinished() const { return closed_ && (!menu_ || menu_->isNotClosing()); }

void AiHeroOverlay::update(float dt) {
  if (layout_ && loadStep_ >= 4) layout_->update(dt);
  state_.update(dt);
  if (menu_) menu_->update(dt);
  if (closed_) return;
  // Choosing begins once, when the menu reports ready. listStarted_ keeps later frames from
  // turning choosing_ on again after a decision has ended it.
  if (!listStarted_ && (!menu_ || menu_->isNotClosing())) {
    listStarted_ = true;
    choosing_ = true;
  }
}

void AiHeroOverlay::draw() {
  // Drawing goes on after close until the menu has finished its closing animation.
  if (closed_ && isFinished()) return;
  if (layout_ && loadStep_ >= 4) layout_->draw();
  if (menu_) menu_->draw();
}

void AiHeroOverlay::placeCursor() {
  if (menu_) menu_->setCursorIndex(gridIndex());
}

void AiHeroOverlay::choose(std::int32_t gridIndex) {
  result_ = gridIndex;
  resultHero_ = heroAt(gridIndex);
  decided_ = true;
  choosing_ = false;
}

void AiHeroOverlay::handleInput() {
  if (closed_) return;
  if (!takesInput_) {
    // One cell a frame toward the host's: the row first, then the column;
    // a row step that would leave the list (the last row is short) waits
    // for the column.
    previousCell_[0] = cell_[0];
    previousCell_[1] = cell_[1];
    // Holds the neighbouring row in the target's direction; with the rows already equal the value
    // is meaningless, and the branches below do not use it.
    const std::int32_t row = cell_[1] + (targetCell_[1] > cell_[1] ? 1 : -1);
    if (cell_[1] != targetCell_[1] && row * kColumns + cell_[0] < playableCharaCount()) cell_[1] = row;
    else if (cell_[0] != targetCell_[0]) cell_[0] += targetCell_[0] > cell_[0] ? 1 : -1;
    else if (cell_[1] != targetCell_[1]) cell_[1] = row;
    if (cell_[0] != previousCell_[0] || cell_[1] != previousCell_[1]) placeCursor();
    return;
  }
  if (!choosing_) return;
  if (isMenuKeyTriggered(kMenuKeyCancel)) {
    playUiSound(kNetworkMemberToolsSoundCancel);
    result_ = resultHero_ = -1;
    cancelled_ = true;
    close();
    return;
  }
  const std::int32_t count = playableCharaCount();
  if (isMenuKeyTriggered(kMenuKeyDecide)) {
    const std::int32_t index = gridIndex();
    const bool available = menu_ ? menu_->decide() : index < count && !isUsed(index);
    if (!menu_) playUiSound(available ? kNetworkMemberToolsSoundSelect : 8);
    if (available) {
      if (menu_) {
        resultHero_ = menu_->getCursorHero();
        menu_->onDecided();
      }
      const std::int32_t hero = menu_ ? resultHero_ : heroAt(index);
      choose(index);
      // choose derives the hero from the grid index; the hero the menu reported under its cursor
      // is put back and has the last word.
      resultHero_ = hero;
    }
    return;
  }
  if (menu_) {
    menu_->handleInput();
    std::int32_t column = 0;
    std::int32_t row = 0;
    // Copies the menu's cursor into cell_, so that the cell kept here matches what the player
    // sees.
    menu_->getCursorCell(column, row);
    cell_[0] = column;
    cell_[1] = row;
    return;
  }
  // Without the list window: the cells themselves.
  std::int32_t index = gridIndex();
  // The index runs through the grid as one line: right from the end of a row goes to the start of
  // the next. Moves beyond the first or last hero are ignored.
  if (isMenuRight(kMenuRepeat) && index + 1 < count) ++index;
  else if (isMenuLeft(kMenuRepeat) && index > 0) --index;
  else if (isMenuDown(kMenuRepeat) && index + kColumns < count) index += kColumns;
  else if (isMenuUp(kMenuRepeat) && index >= kColumns) index -= kColumns;
  cell_[0] = index % kColumns;
  cell_[1] = index / kColumns;
}

// Only sets the target; handleInput then walks toward it one cell per call. An index outside the
// roster is ignored, so the walk's goal is a real cell.
void AiHeroOverlay::moveRemoteCursor(std::int32_t gridIndex) {
  if (gridIndex < 0 || gridIndex >= playableCharaCount()) return;
  targetCell_[0] = gridIndex % kColumns;
  targetCell_[1] = gridIndex / kColumns;
}

void AiHeroOverlay::decideRemoteCursor(std::int32_t gridIndex) {
  if (gridIndex < 0 || gridIndex >= playableCharaCount() || closed_) return;
  // Cell and target are set together, so the cursor jumps to the decided hero and no walk is left
  // over.
  targetCell_[0] = cell_[0] = gridIndex % kColumns;
  targetCell_[1] = cell_[1] = gridIndex / kColumns;
  placeCursor();
  choose(gridIndex);
}

}  // namespace vask
