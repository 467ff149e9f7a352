#pragma once
// The match room pages: NetworkQuickMatchRoom (66) and NetworkCustomMatchRoom
// (67) over NetworkRoomPageBase. Both show the room's eight member slots
// with a cursor over them (two columns of four rows, the local player
// always on the even side), two buttons (hero customise 72 and the ready
// button, whose target is no page) and the key help. The pages neither
// start, join nor leave a match: the room sequence reads their decisions
// (isDecided, getCurrentId: 68 for a member slot, the button's target) and
// their cancel (the cancel key while the page is open), and drives the
// session. Once the room sequence reports that the match starts, the page
// is locked and takes no more input.
//
// Focus: 1 the member slots (the start), 0 the buttons. Leaving the slots
// upward puts the cursor on the ready button, downward on the first
// button; leaving the buttons upward puts the slot cursor on slot 1,
// downward on slot 0.
//
// The custom room keeps its phase 0 to 8 for the room sequence
// (getCustomRoomPhase) and runs the host's member tools over its member
// select view (network_member_tools.h): 1 the rule check window, 2 and 3 the
// slot select, 4 and 5 the side swap, 6 the AI hero choice, 7 back to the
// room, 8 closing (final). On a client the room sequence opens the same
// tools and moves their cursors from the host's messages; what they decide
// changes the session's records on the host only.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/core/simple_string_wide.h"

#include "game/flow/network_member_tools.h"
#include "game/flow/network_page_base.h"
#include "game/menu/option/select_controller.h"

namespace vask {

class D2aNetworkRoom;

// The member slots' cursor: eight items in four rows of two; up at the top
// row and down at the bottom row leave the grid (exit 3 and 4).
class MemberSlotCursor final : public SelectController {
public:
  MemberSlotCursor() : SelectController(8) {}
  void update() override;
};

class NetworkRoomPageBase : public NetworkPageBase {
public:
  static constexpr std::int32_t kReadyTarget = -1;
  static constexpr std::int32_t kUserInfoPage = 68;
  static constexpr std::int32_t kSlots = 8;

  NetworkRoomPageBase(ovn::TaskBase* parent, const char* name, std::int32_t pageId);

  // The lock check, the page's step, the member refresh and the pending
  // info.
  void execute(float dt) override;
  void startOpen() override;
  void open() override;
  void startClose() override;
  void close() override;
  // The room view's out animation ends before the page closes.
  void stepWaitClose(float dt) override;
  void setupItems() override;
  void handleInput() override;
  std::int32_t cancelTarget() const override { return 64; }
  // 68 on the member slots, the button's target on the buttons.
  std::int32_t getCurrentId() const override;
  bool isDecided() const override;
  void clearDecided() override;
  // The cancel key while the page is open, unless the cursor's button
  // still animates.
  bool isLeftByCancel() const override;
  std::int32_t getCursor() const override;
  void readRoomSetup(RoomSetupData& data) override;
  // The member to show on page 68: 0 toward the top page.
  void writeRoomSetup(RoomSetupData& data) override;
  bool isRoomPageOpen() const override { return running_ && state_ == kStateActive; }
  // The refresh query: the key help follows the members.
  virtual bool refreshesKeyHelp() const { return !locked_; }
  // The room lock: no more input; the custom room's phase becomes 8.
  virtual void lockRoom();

  // The drawn slot of a member index for the local member (its own
  // inverse).
  static std::int32_t drawnSlot(std::int32_t member, std::int32_t localMember);
  // The key help number 1 to 4 of the room's state.
  std::int32_t keyHelpNumber() const;
  // The number chosen anew and its text ("SYS_MENU_<page's number>_KEYHELP_<n>")
  // handed to the help bar.
  void refreshKeyHelp();
  // The text id of key help number of a page; 0 for a page without a menu
  // number.
  static std::uint32_t keyHelpTextId(std::int32_t pageId, std::int32_t number);
  std::int32_t keyHelp() const { return keyHelp_; }
  std::int32_t focus() const { return focus_; }
  bool isLocked() const { return locked_; }
  std::int32_t shownMember() const { return shownMember_; }
  std::int32_t memberCursor() const { return memberCursor_.getCursor(); }
  bool isUserInfoPending() const { return userInfoPending_; }
  D2aNetworkRoom* roomView() const { return roomView_; }

protected:
  static std::int32_t localMember();
  // The help bar's message for the focus: the info of the button under the
  // cursor, or the member slots' message.
  void selectionMessage(ovn::SimpleStringWide& out) const;
  void showSelectionMessage();
  // The member refresh and the pending info, each frame.
  virtual void stepRoom();

  // The room view (kind 0), a child of the page.
  D2aNetworkRoom* roomView_ = nullptr;
  bool inputHandled_ = false;
  std::int32_t focus_ = 1;
  PlayerCardTexts cardTexts_;
  MemberSlotCursor memberCursor_;
  bool userInfoPending_ = false;
  bool locked_ = false;
  bool memberDecided_ = false;
  std::uint32_t memberChecksumSeen_ = 0;
  std::int32_t shownMember_ = 0;
  std::int32_t keyHelp_ = 1;
};

class NetworkQuickMatchRoom final : public NetworkRoomPageBase {
public:
  static constexpr std::int32_t kPageId = 66;
  explicit NetworkQuickMatchRoom(ovn::TaskBase* parent);
};

class NetworkCustomMatchRoom final : public NetworkRoomPageBase {
public:
  static constexpr std::int32_t kPageId = 67;
  explicit NetworkCustomMatchRoom(ovn::TaskBase* parent);

  // The base's, then the AI overlay's load; the tools get the member
  // select view.
  bool isLoaded() override;
  void draw(float dt) override;
  void open() override;
  void startClose() override;
  void handleInput() override;
  void readRoomSetup(RoomSetupData& data) override;
  bool isLeftByCancel() const override;
  bool refreshesKeyHelp() const override { return !locked_ && phase_ == 0; }
  void lockRoom() override;
  void stepRoom() override;
  // The slot select's member in phases 2 and 3, the AI overlay's grid
  // index in phase 6 (what the host shares), else the base's.
  std::int32_t getCursor() const override;

  // The room sequence's calls.
  void startSlotSelect(bool cursorOwner, std::int32_t member);
  void closeSlotSelect(bool aiChoiceNext, bool playSound);
  void startAiChoice();
  void closeRuleCheckWindow() { ruleCheckOpen_ = false; }
  // 0 in phases 2 and 3, 1 in phase 6, 2 in phase 8, -1 otherwise.
  std::int32_t customRoomPhase() const;
  // Members and grid indices come from the host's messages: a member
  // outside 0 to 7 (a grid index outside the hero list) is ignored.
  void moveRemoteCursor(std::int32_t member) override;
  void decideRemoteCursor(std::int32_t member) override;
  void cancelRemoteCursor() override;
  bool isRemoteCursorDecided() const override;

  // The heroes the AI choice may not take for member: none under rule 2 or
  // without a session; every member's (rule 0) or those of member's side
  // (rule 1).
  static ovn::SimpleVector<std::int32_t> excludedHeroes(std::int32_t rule, std::int32_t member);
  // Every member slot but the local member's without a player gets a
  // random hero no member uses (host only).
  static void fillRandomAiHeroes();

  std::int32_t phase() const { return phase_; }
  std::int32_t chosenRoom() const { return chosenRoom_; }
  RoomSlotSelect& slotSelect() { return slotSelect_; }
  SideSwapSelect& sideSwap() { return sideSwap_; }
  AiHeroOverlay& aiOverlay() { return aiOverlay_; }
  D2aNetworkRoom* memberSelectView() const { return memberSelect_; }
  bool isRoomClosing() const { return roomClosing_; }

private:
  void startAiChoiceNow();
  void slotSelectClosed();
  std::int32_t duplicationRule() const;

  std::int32_t chosenRoom_ = 0;
  std::int32_t phase_ = 0;
  D2aNetworkRoom* memberSelect_ = nullptr;
  RoomSlotSelect slotSelect_{kPageId};
  AiHeroOverlay aiOverlay_;
  SideSwapSelect sideSwap_{kPageId};
  bool toolsBound_ = false;
  // The phase last echoed ("online custom room: phase N").
  std::int32_t echoedPhase_ = 0;
  bool ruleCheckOpen_ = false;
  bool roomClosing_ = false;
  bool aiChoiceNext_ = false;
  bool keyHelpPending_ = false;
};

}  // namespace vask
