#pragma once
// The widgets of an online room: up to eight players in two teams of four.
// Every slot is a player button that shows who is there (an account name
// with its title, an AI hero, or a message), the hero, the host mark, the
// readiness balloon and the cursor.
//
//   D2aObjMultiRoom ("in", "loop", "out") on the room task
//     D2aObjRoomInfo on "multi_g_room_info_00" (lock mark on its
//       "multi_p_icon_rock_00")
//     two D2aObjMultiTeam: 0 on "multi_g_room_team_blue_00", 1 on
//       "multi_g_room_team_red_00"
//       four D2aObjRoomPlayerButton on occurrences 0 to 3 of
//         "multi_g_btn_player_00"
//   D2aObjMultiBothTeams: the two teams with side captions (the online
//     stage introduction).
//
// Slots are 0 to 7: the parity is the side, the slot / 2 the place within
// the side (network_slots.h). Absolute addressing puts even slots in the
// blue team and odd ones in the red; relative addressing (slot, local
// slot) puts the local player's side in the blue team. Slots come from
// peers: one outside 0 to 7 (or a local slot outside 0 to 7) is ignored,
// as are places outside 0 to 3 and team indexes outside 0 and 1.
//
// Account names are UTF-8 from peers: at most kAccountNameCapacity - 1
// bytes are read, cut at a whole character, whether or not the buffer
// ends in a zero.
//
// The widgets hold non-owning pointers to tasks of the owner's layout and
// never step them (the owner updates its layout, then the widgets). A part
// whose layout is missing does nothing. The buttons, teams and hero icon
// widgets are owned.
//
// Threads: the main thread.

#include <cstdint>

#include "engine/core/simple_string_wide.h"
#include "engine/core/simple_vector.h"
#include "game/ui/d2a_obj_base.h"
#include "game/ui/d2a_obj_composite.h"

namespace vask {

class D2aCommonHeroIcon;

// What a slot is filled from; the caller builds it.
struct D2aRoomPlayerEntry {
  ovn::SimpleStringWide title;
  std::int32_t heroKindId = -1;
  bool own = false;  // the slot is the local player's
  bool isFriend = false;
  bool host = false;
};

namespace d2a_states {
inline constexpr R kRoomAccount[] = {{"loop_account", R::kGo, 0}, {"loop_other", R::kGo, 1}};
inline constexpr R kRoomBalloon[] = {{"in", R::kGo, 1},
                                     {"loop_progress", R::kGo, 1},
                                     {"to_readiness", R::kGo, 3},
                                     {"loop_readiness", R::kGo, 3},
                                     {"out", R::kHold, 0}};
inline constexpr R kRoomInfo[] = {{"loop_id_key", R::kGo, 0}, {"loop_key", R::kGo, 1}};
}  // namespace d2a_states

// Bytes of an account name, its terminator included (the lobby's record).
inline constexpr std::int32_t kAccountNameCapacity = 64;

// The name plate: 0 "loop_account" (name and title), 1 "loop_other" (a
// message); each replays.
class D2aObjRoomAccount : public D2aObjStateTable<d2a_states::kRoomAccount> {
public:
  enum State : std::int32_t { kAccount = 0, kOther = 1 };
  D2aObjRoomAccount() = default;
  // The three texts emptied.
  explicit D2aObjRoomAccount(ovn::D2aTask* task);

  // name: UTF-8 (null: empty). The name, the entry's title, the own
  // background; plays 0 (forced).
  void setPlayer(const char* name, const D2aRoomPlayerEntry& entry, bool own);
  // As setPlayer; with language index 13 or 14 the name's width and height
  // become 27.3 (large) or 26.
  void setPlayerWide(const char16_t* name, const D2aRoomPlayerEntry& entry, bool own, bool large);
  // Plays 1 (forced) with text on "m_other_00"; the other's background.
  void setOther(const char16_t* text);
  void setTitle(const char16_t* text);
  void setName(const char* name);
  void setNameWide(const char16_t* name);
  void setOtherText(const char16_t* text);
  // "t_bg_00": the left half of its texture for the own slot, else the
  // right half.
  void setOwnBackground(bool own);
  void clearTexts();
};

// The readiness balloon: 0 "in", 1 "loop_progress", 2 "to_readiness",
// 3 "loop_readiness", 4 "out". Forwards 0 and 1 go on to 1, 2 and 3 to 3,
// 4 stops; backwards 0 stops, 1 and 2 go on to 1, 3 and 4 to 3.
class D2aObjRoomBalloon : public D2aObjStateTable<d2a_states::kRoomBalloon> {
public:
  enum State : std::int32_t { kIn = 0, kProgress = 1, kToReadiness = 2, kReadiness = 3, kOut = 4 };
  D2aObjRoomBalloon() = default;
  // "m_progress_00" and "m_readiness_00" from the text database when it
  // exists.
  explicit D2aObjRoomBalloon(ovn::D2aTask* task);
  void onFinishedReverse(std::int32_t state) override;
  // The frame at the start of "in", not playing.
  void stop() override;
};

// One slot (a D2aObjFullButton that stays on "exe_active_btnup" after a
// press).
class D2aObjRoomPlayerButton : public D2aObjFullButton {
public:
  enum State : std::int32_t {
    kLoopPassive = 0,
    kToActive = 1,
    kLoopActive = 2,
    kPressDown = 3,
    kPressUp = 4,
    kToPassive = 5,
    kToDisable = 6,
    kLoopDisable = 7,
    kDisableToPassive = 8,
    kLoopBlank = 9
  };
  explicit D2aObjRoomPlayerButton(ovn::D2aTask* task);
  ~D2aObjRoomPlayerButton() override;
  D2aObjRoomPlayerButton(const D2aObjRoomPlayerButton&) = delete;
  D2aObjRoomPlayerButton& operator=(const D2aObjRoomPlayerButton&) = delete;

  // The button, the account, the balloon, the host mark, the cursor, then
  // the icon widget.
  void update(float dt) override;
  // States 5 "to_passive" and 9 "loop_blank" are ignored; any other is
  // played forwards and forced.
  void setState(std::int32_t state, bool reverse, bool force) override;
  // Also the icon widget's marks (the remembered ones, or all hidden).
  void setDisplay(bool display) override;

  void setPlayer(const char* name, const D2aRoomPlayerEntry& entry, bool animateIcon, bool balloonShown);
  void setPlayerWide(const char16_t* name, const D2aRoomPlayerEntry& entry, bool animateIcon, bool balloonShown,
                     bool large);
  // The hero selected, its icon passive (played in when animate), the
  // friend mark as given and looping "loop_active", the marks shown.
  void setHero(std::int32_t hero, bool isFriend, bool animate);
  void setHeroAnimated(std::int32_t hero, bool animate);
  // A message instead of a player: no balloon, host mark, hero or friend.
  void setOther(const char16_t* text);
  void setTitle(const char16_t* text);
  // 0 to 255 on "n_account" and "n_icon".
  void setAlpha(float alpha);
  void showBalloon(bool on);
  void showHostMark(bool on);
  void setBalloonState(std::int32_t state, bool reverse, bool force);
  bool isBalloonState(std::int32_t state) const;
  // Cursor commands of D2aObjInOutActiveDisable; 3 (close) only while the
  // cursor plays.
  void setCursorState(std::int32_t state, bool reverse, bool force);
  void updateCursor(float dt);
  bool isLoaded();
  void drawIcon();
  void showIconPassive();

  D2aObjRoomAccount& account() { return account_; }
  D2aObjRoomBalloon& balloon() { return balloon_; }
  D2aObjSimpleInLoopOut2& hostMark() { return hostMark_; }
  const D2aObjInOutActiveDisable& cursor() const { return cursor_; }
  D2aCommonHeroIcon* heroIcon() const { return heroIcon_; }

private:
  void setHeroIcon(std::int32_t hero, bool animate);
  void clearSlot();

  D2aObjRoomAccount account_;
  D2aObjRoomBalloon balloon_;
  D2aObjSimpleInLoopOut2 hostMark_;
  D2aObjInOutActiveDisable cursor_;
  D2aCommonHeroIcon* heroIcon_ = nullptr;
};

// One team column: four buttons (index = place 0 to 3).
class D2aObjMultiTeam : public D2aObjSimpleLoop2 {
public:
  static constexpr std::int32_t kSlots = 4;

  explicit D2aObjMultiTeam(ovn::D2aTask* task);
  ~D2aObjMultiTeam() override;
  D2aObjMultiTeam(const D2aObjMultiTeam&) = delete;
  D2aObjMultiTeam& operator=(const D2aObjMultiTeam&) = delete;
  void update(float dt) override;

  void setPlayer(std::int32_t index, const char* name, const D2aRoomPlayerEntry& entry, bool animate, bool balloon);
  void setPlayerWide(std::int32_t index, const char16_t* name, const D2aRoomPlayerEntry& entry, bool animate,
                     bool balloon, bool large);
  // The text of "SYS_COMMON_net_ai" as name, no title, that hero; no
  // balloon or host mark.
  void setAi(std::int32_t index, std::int32_t hero, bool animate, bool large);
  void setHero(std::int32_t index, std::int32_t hero);
  void setTitle(std::int32_t index, const char16_t* text);
  void setOther(std::int32_t index, const char16_t* text);
  void setSlotDisplay(std::int32_t index, bool on);
  void setSlotState(std::int32_t index, std::int32_t state, bool reverse, bool force);
  void setAllStates(std::int32_t state, bool reverse, bool force);
  void setBalloonState(std::int32_t index, std::int32_t state, bool reverse, bool force);
  bool isBalloonState(std::int32_t index, std::int32_t state) const;
  bool isSlotState(std::int32_t index, std::int32_t state) const;
  void setCursorState(std::int32_t index, std::int32_t state, bool reverse, bool force);
  void updateCursors(float dt);
  void setSlotAlpha(std::int32_t index, float alpha);
  D2aObjRoomPlayerButton* getSlot(std::int32_t index) const;
  bool isValidIndex(std::int32_t index) const { return index >= 0 && index < static_cast<std::int32_t>(buttons_.count()); }
  bool isLoaded();
  void drawIcons();
  void showIconsPassive();

private:
  ovn::SimpleVector<D2aObjRoomPlayerButton*> buttons_;
};

// The room's name, number and lock mark: 0 "loop_id_key" (a number is
// shown), 1 "loop_key" (none); each replays.
class D2aObjRoomInfo : public D2aObjStateTable<d2a_states::kRoomInfo> {
public:
  enum State : std::int32_t { kIdKey = 0, kKey = 1 };
  D2aObjRoomInfo() = default;
  explicit D2aObjRoomInfo(ovn::D2aTask* task);
  void update(float dt) override;

  // "%04d" on "m_room_id_00".
  void setRoomNumber(std::int32_t n);
  void setRoomIdText(const char16_t* text);
  // The text on "m_room_00" and "m_room_01", the name's backgrounds fitted
  // to it.
  void setRoomName(const char16_t* text);
  // The text of "SYS_COMMON_net_room" as name.
  void setDefaultName();
  void clear();
  void setKeyState(bool withNumber);
  D2aObjSimpleInLoopOut2& lockMark() { return lock_; }

private:
  void fitBackground(const char16_t* text);

  D2aObjSimpleInLoopOut2 lock_;
};

class D2aObjMultiRoom : public D2aObjSimpleInLoopOut2 {
public:
  static constexpr std::int32_t kTeams = 2;

  explicit D2aObjMultiRoom(ovn::D2aTask* task);
  ~D2aObjMultiRoom() override;
  D2aObjMultiRoom(const D2aObjMultiRoom&) = delete;
  D2aObjMultiRoom& operator=(const D2aObjMultiRoom&) = delete;
  void update(float dt) override;

  // Absolute slots.
  void selectSlot(std::int32_t slot);
  void unselectSlot(std::int32_t slot);
  void openSlotCursor(std::int32_t slot);
  void disableSlotCursor(std::int32_t slot);
  void closeSlotCursor(std::int32_t slot);
  void setSlotState(std::int32_t slot, std::int32_t state);
  void setSlotCursorState(std::int32_t slot, std::int32_t state);
  // The button plays "exe_active_btndown", or with release also
  // "exe_active_btnup".
  bool isSlotPressed(std::int32_t slot, bool withRelease) const;
  D2aObjMultiTeam* getTeamAbsolute(std::int32_t slot) const;
  // Odd slots (red); false outside 0 to 7.
  static bool sideOfSlot(std::int32_t slot);
  void resetSlots();

  // Slots relative to the local slot.
  void setPlayer(std::int32_t slot, std::int32_t localSlot, const char* name, const D2aRoomPlayerEntry& entry,
                 bool animate, bool balloon);
  // The AI's name has the normal size whatever large asks.
  void setAi(std::int32_t slot, std::int32_t localSlot, std::int32_t hero, bool animate, bool large);
  void setHero(std::int32_t slot, std::int32_t localSlot, std::int32_t hero);
  void setTitle(std::int32_t slot, std::int32_t localSlot, const char16_t* text);
  void setOther(std::int32_t slot, std::int32_t localSlot, const char16_t* text);
  // The text of "SYS_COMMON_net_connecting" or
  // "SYS_COMMON_net_want_participant" as message.
  void setConnecting(std::int32_t slot, std::int32_t localSlot);
  void setWantParticipant(std::int32_t slot, std::int32_t localSlot);
  // Ready (at once: "loop_readiness"; else "to_readiness" forwards) or not
  // (at once: "loop_progress"; else "to_readiness" backwards); not forced.
  void setReadiness(std::int32_t slot, std::int32_t localSlot, bool ready, bool atOnce);
  void playBalloonIn(std::int32_t slot, std::int32_t localSlot);
  void dimSlot(std::int32_t slot, std::int32_t localSlot);
  void undimSlot(std::int32_t slot, std::int32_t localSlot);
  void hideSlot(std::int32_t slot, std::int32_t localSlot);
  D2aObjMultiTeam* getTeamRelative(std::int32_t slot, std::int32_t localSlot) const;

  // number < 0: no number ("loop_key"); the info hidden unless locked or
  // numbered.
  void setRoomState(bool lock, std::int32_t number);
  void setInfoDisplay(bool on);

  bool isLoaded();
  void drawIcons();
  void showIconsPassive();
  bool isValidTeam(std::int32_t index) const { return index >= 0 && index < static_cast<std::int32_t>(teams_.count()); }
  D2aObjMultiTeam* team(std::int32_t index) const { return isValidTeam(index) ? teams_[static_cast<std::uint32_t>(index)] : nullptr; }
  D2aObjRoomInfo& info() { return info_; }

private:
  // The button of an absolute slot / of a relative one; null outside 0 to 7.
  D2aObjRoomPlayerButton* absoluteSlot(std::int32_t slot) const;
  D2aObjRoomPlayerButton* relativeSlot(std::int32_t slot, std::int32_t localSlot) const;
  void setMessage(std::int32_t slot, std::int32_t localSlot, const char* key);

  D2aObjRoomInfo info_;
  ovn::SimpleVector<D2aObjMultiTeam*> teams_;
};

class D2aObjMultiBothTeams : public D2aObjSimpleInLoopOut2 {
public:
  // With defaultCaptions, the side captions are the texts of
  // "SYS_MENU_7-2_preview_title_1" and "SYS_MENU_7-2_preview_title_2".
  D2aObjMultiBothTeams(ovn::D2aTask* task, bool defaultCaptions);
  ~D2aObjMultiBothTeams() override;
  D2aObjMultiBothTeams(const D2aObjMultiBothTeams&) = delete;
  D2aObjMultiBothTeams& operator=(const D2aObjMultiBothTeams&) = delete;
  void update(float dt) override;

  // Not animated, balloon hidden.
  void setPlayer(std::int32_t slot, std::int32_t localSlot, const char* name, const D2aRoomPlayerEntry& entry);
  void setPlayerWide(std::int32_t slot, std::int32_t localSlot, const char16_t* name, const D2aRoomPlayerEntry& entry,
                     bool large);
  void setAi(std::int32_t slot, std::int32_t localSlot, std::int32_t hero, bool large);
  void hideSlot(std::int32_t slot, std::int32_t localSlot);
  void setBlueCaption(const char16_t* text);
  void setRedCaption(const char16_t* text);
  D2aObjMultiTeam* getTeam(std::int32_t slot, std::int32_t localSlot) const;
  bool isLoaded();
  void drawIcons();

private:
  ovn::SimpleVector<D2aObjMultiTeam*> teams_;
};

}  // namespace vask
