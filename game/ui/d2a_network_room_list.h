#pragma once
// D2aNetworkRoomList: the room detail panel of the room select page: for the
// room under the list cursor, the room's comment (in the outline font), a
// lock icon while the room has a password or is friends only, and up to
// eight players, each with a name, a hero icon and a friend mark. It is a
// plain member of its page, not a task: the page drives its loading, update,
// draw, open and close and hands it a new RoomDetailRecord whenever the room
// under the cursor changes.
//
//   layout "multi_l_room_list_00.d2b" (tag "multi_l_room_list.d2b"), the
//   view animation ("in", "loop", "out") on its root; the list group
//   "multi_g_room_list_00" (loop "loop") holding the lock icon
//   "multi_p_icon_rock_00", the caption "m_caption_00" and the players:
//   even players on the n-th "multi_g_room_player_left_00", odd ones on the
//   n-th "multi_g_room_player_right_00" (player 2n and 2n + 1). Each player
//   shows its name in "m_psn_id_00", hides "m_title_00" and has its hero
//   icon on "com_g_icon_chara_00".
//
// D2aObjRoomListPlayer: one player: 0 "loop_passive", 1 "loop_blank",
// 2 "passive_to_blank", 3 "blank_to_passive" (any other state plays
// "loop_blank"); 0 and 3 go on to 0, 1 and 2 to 1.
//
// A missing list group leaves the players, the lock icon, the caption and
// the list loop unbound; the view still loads and every request on an
// unbound part does nothing. Names are UTF-8 from peers: read within the
// record's text, never past it.
//
// Threads: the owning page's task thread.

#include <cstdint>

#include "engine/core/simple_string.h"
#include "engine/core/simple_string_wide.h"
#include "game/ui/d2a_obj_base.h"

namespace ovn {
class D2aTask;
}

namespace vask {

class D2aCommonHeroIcon;

// One player row of a room detail record.
struct RoomListPlayerRow {
  std::uint8_t shown = 0;
  ovn::SimpleString name;  // UTF-8, already in outline-font tags
  std::int32_t heroKind = -1;
  std::uint8_t isFriend = 0;
  // Not shown, empty name, kind -1, no friend.
  void reset();
};

// What the panel shows of one room.
struct RoomDetailRecord {
  static constexpr std::int32_t kPlayers = 8;
  std::uint8_t locked = 0;
  ovn::SimpleStringWide comment;
  RoomListPlayerRow players[kPlayers];
};

namespace d2a_states {
inline constexpr R kRoomListPlayer[] = {
    {"loop_passive", R::kGo, 0}, {"loop_blank", R::kGo, 1}, {"passive_to_blank", R::kGo, 1}, {"blank_to_passive", R::kGo, 0}};
}  // namespace d2a_states

class D2aObjRoomListPlayer : public D2aObjStateTable<d2a_states::kRoomListPlayer> {
public:
  enum State : std::int32_t { kPassive = 0, kBlank = 1, kPassiveToBlank = 2, kBlankToPassive = 3 };

  D2aObjRoomListPlayer() = default;
  explicit D2aObjRoomListPlayer(ovn::D2aTask* task) : D2aObjStateTable(task) {}
  ~D2aObjRoomListPlayer() override;
  D2aObjRoomListPlayer(const D2aObjRoomListPlayer&) = delete;
  D2aObjRoomListPlayer& operator=(const D2aObjRoomListPlayer&) = delete;

  const char* labelName(std::int32_t state) const override;
  // Binds a layout object afresh: load step 0, the row reset, no icon.
  void bind(ovn::D2aTask* task);
  // 0: the icon made on "com_g_icon_chara_00"; 1: the icon loaded; true
  // from step 2 (at once without a layout object).
  bool load();
  // Shows row (a row not shown is reset in place first); nothing at all
  // without a layout object.
  void setPlayer(RoomListPlayerRow& row);
  // The state object's, then the icon's update.
  void update(float dt) override;
  void drawIcon();

  D2aCommonHeroIcon* icon() const { return icon_; }
  const RoomListPlayerRow& lastRow() const { return last_; }
  std::int32_t loadStep() const { return loadStep_; }

private:
  void freeIcon();

  std::int32_t loadStep_ = 0;
  RoomListPlayerRow last_;
  D2aCommonHeroIcon* icon_ = nullptr;
};

class D2aNetworkRoomList {
public:
  static constexpr const char* kLayoutFile = "multi_l_room_list_00.d2b";
  static constexpr std::int32_t kPlayers = RoomDetailRecord::kPlayers;

  D2aNetworkRoomList() = default;
  ~D2aNetworkRoomList();
  D2aNetworkRoomList(const D2aNetworkRoomList&) = delete;
  D2aNetworkRoomList& operator=(const D2aNetworkRoomList&) = delete;

  // One loading step; the page calls it every frame until it answers true.
  bool load();
  void update(float dt);
  void draw();
  // The view animation "in" / "out", forced.
  void open();
  void startClose();
  // The view animation is not playing "out".
  bool isClosed() const;
  // Shows record; its comment (wrapped in outline-font tags) and every row
  // not shown are rewritten in place.
  void showRoom(RoomDetailRecord& record);

  std::int32_t loadStep() const { return loadStep_; }
  ovn::D2aTask* layout() const { return layout_; }
  ovn::D2aTask* listGroup() const { return listGroup_; }
  const D2aObjSimpleInLoopOut2& view() const { return view_; }
  const D2aObjSimpleInLoopOut2& lockIcon() const { return lock_; }
  const D2aObjSimpleLoop2& listLoop() const { return listLoop_; }
  const D2aObjRoomListPlayer& player(std::int32_t i) const { return players_[i & 7]; }

private:
  std::int32_t loadStep_ = 0;
  std::uint8_t lastLocked_ = 0;
  ovn::D2aTask* layout_ = nullptr;
  ovn::D2aTask* listGroup_ = nullptr;
  D2aObjSimpleInLoopOut2 view_;
  D2aObjSimpleInLoopOut2 lock_;
  D2aObjSimpleLoop2 listLoop_;
  D2aObjRoomListPlayer players_[kPlayers];
};

}  // namespace vask
