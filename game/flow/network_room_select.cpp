/*
 * Shows the rooms of a search as a list, and the room under the cursor in a detail panel.
 * refresh() turns NetMatching's room entries into list items that carry two indices: value1, the
 * session's own room index that roomUnderCursor() gives out, and value2, the entry's place in
 * NetMatching, from which rebuildDetail() fills the panel. open() refreshes before the page, panel
 * and list are opened, execute() polls the cursor and rebuilds the panel when the room changes,
 * and startClose() stores the room that writeRoomSetup() hands on.
 */
#include "game/flow/network_room_select.h"

#include <algorithm>
#include <cstring>

#include "engine/core/name_id.h"
#include "engine/online/matching.h"
#include "engine/online/matching_adhoc.h"
#include "game/flow/network_menu_task.h"
#include "game/flow/room_setup_data.h"
#include "game/net/net_matching.h"
#include "game/net/net_task.h"
#include "game/net/room_attributes.h"
#include "game/stage/step_echo.h"
#include "game/ui/common_dialog.h"
#include "game/ui/menu_input.h"

namespace vask {
namespace {

constexpr std::uint32_t kTextRoomNotFound = ovn::crc32Constant("SYS_COMMON_net_room_not_found");
// The dialog slot of the page's notice.
constexpr std::int32_t kNoticeDialog = 0;

bool holdsMember(const RoomEntry& entry) {
  for (const RoomEntry::Member& m : entry.members) {
    if (m.heroIndex >= 0) return true;
  }
  return false;
}

// The entry's comment, read within its units (a full field has no zero).
ovn::SimpleStringWide commentOf(const RoomEntry& entry) {
  std::uint64_t n = 0;
  while (n < static_cast<std::uint64_t>(RoomEntry::kNameUnits) && entry.name[n] != 0) ++n;
  ovn::SimpleStringWide text;
  text.assign(entry.name, n);
  return text;
}

// "<olfont>" + the online id, read within its field, + "</olfont>".
ovn::SimpleString outlinedName(const RoomEntry::Member& member) {
  std::size_t n = 0;
  while (n < sizeof member.onlineId && member.onlineId[n] != '\0') ++n;
  std::string text = "<olfont>";
  text.append(member.onlineId, n);
  text += "</olfont>";
  return ovn::SimpleString(text.c_str());
}

}  // namespace

NetworkRoomSelect::NetworkRoomSelect(ovn::TaskBase* parent) : NetworkPageBase(parent, "NetworkRoomSelect", 0, kPageId) {
  // The room sequence, not the list, takes the decide key.
  list_.setDecideEnabled(false);
}

// The item is blanked first, so a false return leaves nothing of an earlier room in it. value2 is
// left to the caller, since the entry does not hold its own place in NetMatching.
bool NetworkRoomSelect::makeRoomItem(const RoomEntry& entry, MultiRoomRecord& item) {
  item = MultiRoomRecord();
  // A lobby lists its members; a room on the local network only counts
  // them.
  const bool localRoom = ovn::MatchingAdhoc::getAdhocInstance() && entry.roomListIndex >= 0 && entry.memberCount > 0;
  // On the local network an entry with a valid index, memberCount 2 and no heroes is still listed;
  // elsewhere the same entry is dropped.
  if (!holdsMember(entry) && !localRoom) return false;
  item.entry.icon = kIconKind;
  item.entry.value1 = entry.roomListIndex;
  item.roomNumber = entry.roomNumber;
  item.comment = commentOf(entry);
  item.participants = std::clamp(entry.memberCount, 0, RoomAttributes::kMembers);
  item.isFriend = entry.friendsOnly;
  item.showIcon = entry.password != 0 || entry.friendsOnly != 0 ? 1 : 0;
  return true;
}

void NetworkRoomSelect::makeRoomDetail(const RoomEntry& entry, RoomDetailRecord& detail) {
  detail = RoomDetailRecord();
  detail.locked = entry.password != 0 || entry.friendsOnly != 0 ? 1 : 0;
  detail.comment = commentOf(entry);
  const std::int32_t count = std::clamp(entry.memberCount, 0, RoomDetailRecord::kPlayers);
  std::int32_t row = 0;
  for (const RoomEntry::Member& member : entry.members) {
    // Rows are packed: with heroes in member places 0 and 2 and a count of 2, they fill rows 0 and
    // 1. The clamped count also keeps row inside detail.players.
    if (row >= count) break;
    if (member.heroIndex < 0) continue;
    RoomListPlayerRow& r = detail.players[row++];
    r.shown = 1;
    r.name = outlinedName(member);
    r.heroKind = NetTask::heroKindAt(member.heroIndex);
    r.isFriend = member.isFriend;
  }
}

// Polled until it returns true. loadStep_ remembers where loading stands, and the fallthroughs let
// several finished steps pass in one call.
bool NetworkRoomSelect::isLoaded() {
  switch (loadStep_) {
    case 0:
      if (!areChildrenActive() || !menuView_.updateLoading()) return false;
      loadStep_ = 1;
      [[fallthrough]];
    case 1:
      if (!detail_.load()) return false;
      loadStep_ = 2;
      [[fallthrough]];
    case 2:
      // The list answers the other way round from menuView_: true means it is still loading.
      if (list_.updateLoading()) return false;
      loadStep_ = 3;
      [[fallthrough]];
    case 3:
      refresh();
      loadStep_ = 4;
      [[fallthrough]];
    default: return true;
  }
}

void NetworkRoomSelect::refresh() {
  const NetMatching* match = NetMatching::getInstance();
  if (!match) return;
  MultiRoomRecords rooms;
  const std::int32_t n = std::min(match->getRoomCount(), NetMatching::kRoomEntries);
  for (std::int32_t j = 0; j < n; ++j) {
    MultiRoomRecord item;
    // Skipped entries make list places and entry indices differ: if entry 1 of entries 0 to 2 is
    // skipped, the second item carries value2 = 2.
    if (!makeRoomItem(match->getRoomEntry(j), item)) continue;
    // The entry itself, for the detail panel.
    item.entry.value2 = j;
    rooms.push(item);
  }
  list_.setRooms(rooms);
  bool changed = false;
  list_.pollCurrentRoom(changed);
  rebuildDetail();
  // The notice of an empty list goes once rooms are listed: on the local
  // network the rooms come with their hosts' hellos while the page is open,
  // and the notice would stand over the room it denies.
  if (roomCount() > 0) {
    const CommonFrexibleDialog* dialog = CommonFrexibleDialog::getInstance(kNoticeDialog);
    // The message id is compared so that a different message in the same dialog slot stays open.
    if (dialog && dialog->state() != 0 && dialog->messageId() == kTextRoomNotFound) closeDialog(false, kNoticeDialog);
  }
}

// With no room under the cursor, or no entry to read, the blank record is shown in place of the
// previous room.
void NetworkRoomSelect::rebuildDetail() {
  detailRecord_ = RoomDetailRecord();
  const MultiRoomRecord* room = list_.currentRoom();
  const NetMatching* match = NetMatching::getInstance();
  if (room && match && NetTask::getInstance() && room->entry.value2 >= 0 &&
      room->entry.value2 < NetMatching::kRoomEntries) {
    makeRoomDetail(match->getRoomEntry(room->entry.value2), detailRecord_);
  }
  detail_.showRoom(detailRecord_);
}

std::int32_t NetworkRoomSelect::roomCount() const { return static_cast<std::int32_t>(list_.rooms().count()); }

std::int32_t NetworkRoomSelect::roomUnderCursor() const {
  const MultiRoomRecord* room = list_.currentRoom();
  if (!room) return -1;
  const ovn::Matching* session = ovn::Matching::getInstance();
  const std::int32_t index = room->entry.value1;
  // value1 dates from the last refresh and the session may hold fewer rooms by now: index 5 with 5
  // rooms left gives -1.
  if (!session || index < 0 || index >= session->getRoomCount()) return -1;
  return index;
}

void NetworkRoomSelect::execute(float dt) {
  NetworkPageBase::execute(dt);
  if (!running_) return;
  detail_.update(dt);
  list_.update(dt);
  bool changed = false;
  list_.pollCurrentRoom(changed);
  if (changed) {
    rebuildDetail();
    echoStep("online room select: room %d", static_cast<int>(roomUnderCursor()));
  }
}

void NetworkRoomSelect::draw(float dt) {
  NetworkPageBase::draw(dt);
  if (!isActive()) return;
  detail_.draw();
  list_.draw();
}

void NetworkRoomSelect::open() {
  refresh();
  listOpen_ = true;
  chosenRoom_ = 0;
  NetworkPageBase::open();
  detail_.open();
  list_.open();
  echoStep("online room select: %d rooms, room %d", static_cast<int>(roomCount()), static_cast<int>(roomUnderCursor()));
  if (roomCount() == 0) openDecisionDialog(kTextRoomNotFound, false, 0, false, kNoticeDialog);
}

void NetworkRoomSelect::startClose() {
  // Taken before the list is closed. Without a valid room under the cursor chosenRoom_ keeps its
  // value, which open() set to 0.
  if (const std::int32_t under = roomUnderCursor(); under >= 0) chosenRoom_ = under;
  listOpen_ = false;
  NetworkPageBase::startClose();
  detail_.startClose();
  list_.close();
}

void NetworkRoomSelect::stepWaitClose(float dt) {
  if (!detail_.isClosed()) return;
  NetworkPageBase::stepWaitClose(dt);
}

void NetworkRoomSelect::handleInput() {
  // Cancel is tested before isBusy(), so it works while the page is busy; cursor input does not.
  if (isCancelPressed()) {
    onCancel();
    return;
  }
  if (isBusy()) return;
  list_.updateInput();
}

void NetworkRoomSelect::writeRoomSetup(RoomSetupData& data) { data.setChosenRoom(chosenRoom_); }

}  // namespace vask
