#pragma once
// NetworkRoomSelect: page 65 of the online menu, the rooms a custom match
// search found (the session manager's room entries) in a room list window,
// and for the room under the cursor its members and comment in the room
// detail panel (D2aNetworkRoomList). The room sequence opens it after a
// search, reads the room under the cursor when the decide key is pressed
// and joins that room; the page itself takes only cursor movement, paging,
// the sort tabs and cancel (back to the top page).
//
// A room entry none of whose members holds a hero is not listed; an item
// keeps the entry's own index in the session's room list, not its place in
// the page's list. The index of the room under the cursor as the page
// starts closing is kept in the room's working data for the custom room
// page. Room entries come from peers' room attributes: the comment and the
// member names are read within their fields, and an item whose room index
// is not below the session's room count (a list refreshed since) is never
// handed out.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "game/flow/network_page_base.h"
#include "game/ui/d2a_network_room_list.h"
#include "game/ui/d2a_typed_lists.h"

namespace vask {

struct RoomEntry;

class NetworkRoomSelect final : public NetworkPageBase {
public:
  static constexpr std::int32_t kPageId = 65;
  static constexpr std::int32_t kIconKind = 9;

  explicit NetworkRoomSelect(ovn::TaskBase* parent);
  ~NetworkRoomSelect() override = default;

  // 0 the page's children, 1 the detail panel, 2 the room list, 3 the
  // first refresh, 4 loaded.
  bool isLoaded() override;
  void execute(float dt) override;
  void draw(float dt) override;
  void open() override;
  void startClose() override;
  void stepWaitClose(float dt) override;
  void handleInput() override;
  std::int32_t cancelTarget() const override { return 64; }
  void writeRoomSetup(RoomSetupData& data) override;

  // The room list again from the session manager's room entries (nothing
  // without it), the cursor kept on its room where it can be.
  void refresh();

  // For the room sequence (through NetworkMenuTask).
  bool isListOpen() const { return listOpen_; }
  std::int32_t roomCount() const;
  // The room index of the item under the cursor; -1 when the list is
  // empty or the index is not below the session's room count.
  std::int32_t roomUnderCursor() const;

  std::int32_t chosenRoom() const { return chosenRoom_; }
  std::int32_t loadStep() const { return loadStep_; }
  const D2aNetworkRoomList& detailView() const { return detail_; }
  const D2aMultiRoomListMenu& roomList() const { return list_; }
  D2aMultiRoomListMenu& roomList() { return list_; }
  const RoomDetailRecord& detail() const { return detailRecord_; }

  // What one room entry lists as (false: not listed, no member holds a
  // hero) and shows in the detail panel.
  static bool makeRoomItem(const RoomEntry& entry, MultiRoomRecord& item);
  static void makeRoomDetail(const RoomEntry& entry, RoomDetailRecord& detail);

private:
  void rebuildDetail();

  std::int32_t loadStep_ = 0;
  bool listOpen_ = false;
  std::int32_t chosenRoom_ = 0;
  D2aNetworkRoomList detail_;
  D2aMultiRoomListMenu list_;
  RoomDetailRecord detailRecord_;
};

}  // namespace vask
