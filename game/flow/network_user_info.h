#pragma once
// UserInfoAndRecord: page 68 of the online menu, one member's profile: the
// header card (hero, costume, title, dress and presets) and the battle
// records in pages of ten rows (D2aUserInfoRecordList). Opened from the top
// page it shows the local player with two buttons: the first opens the
// title select (UserTitleSelect), the second leads to the hero customise
// page (72). Opened from a room page on another member's slot it shows that
// member's record from the session and has no buttons; its tab keys still
// turn the record pages.
//
// Record pages: page 0 is the summary (nine values); then one page per ten
// playable characters (wins over uses), and for the local player as many
// again with each character's ranking value. Turning wraps at both ends.
// A character the player cannot see (character 30 while it is not shown,
// an additional character the command list lacks) or a member without a
// record shows "SYS_COMMON_index_hidden".
//
// The page tells as steps whose record it shows as it opens ("online user
// info: own record with N record pages", or "another member ..."), each
// record page it turns to ("online user info: record page P"), the title
// select's opening ("online user info: title select open") and the words
// it keeps ("online user info: titles FRONT and BACK kept").
//
// A member's record arrives from its peer: its name is read within its
// field and ends there, its title ids go through the title database's
// bounded look-up, its hero index through the hero order table.
//
// UserTitleSelect: the local player's title overlay (D2aNicknameOverlay)
// with its keys: the decide key takes the owned word under the cursor,
// menu key 6 confirms the words, menu key 4 cancels (asking
// "SYS_MENU_9-1_dialog_mes" when the words were changed); the directions,
// menu keys 3 and 7 and the tab keys move the lists.
//
// Threads: the task tree's thread.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "game/flow/network_page_base.h"
#include "game/ui/d2a_user_info_record_list.h"

namespace vask {

class D2aNicknameOverlay;
struct MemberRecord;

class UserTitleSelect {
public:
  static constexpr std::int32_t kRepeatDelay = 8;

  UserTitleSelect();
  ~UserTitleSelect();
  UserTitleSelect(const UserTitleSelect&) = delete;
  UserTitleSelect& operator=(const UserTitleSelect&) = delete;

  // True once the overlay has loaded.
  bool load();
  void open();
  void update(float dt);
  void draw();
  // One frame of keys (only while active and no dialog is pending).
  void input();
  // The kept title ids from data, and the overlay filled from it.
  void readRoomSetup(const RoomSetupData& data);
  // The kept title ids into data.
  void writeRoomSetup(RoomSetupData& data) const;
  // Returns and clears the changed flag.
  bool takeChanged();
  // The words of the overlay's current ids, joined as on the player card.
  std::u16string composedTitle() const;

  bool isActive() const { return active_; }
  bool isClosed() const { return closed_; }
  bool isDialogPending() const { return dialogPending_; }
  std::int32_t frontTitle() const { return front_; }
  std::int32_t backTitle() const { return back_; }
  D2aNicknameOverlay& overlay() { return *overlay_; }
  const D2aNicknameOverlay& overlay() const { return *overlay_; }

private:
  void closeOverlay();

  std::int32_t loadStep_ = 0;
  std::int32_t repeatDelay_ = kRepeatDelay;
  std::int32_t front_ = -1;
  std::int32_t back_ = -1;
  bool dialogPending_ = false;
  bool changed_ = false;
  bool repeatRunning_ = false;
  bool active_ = false;
  bool closed_ = false;
  bool confirmed_ = false;
  std::unique_ptr<D2aNicknameOverlay> overlay_;
};

class UserInfoAndRecord final : public NetworkPageBase {
public:
  static constexpr std::int32_t kPageId = 68;
  static constexpr std::int32_t kOwnButtonMenu = 69;
  static constexpr std::int32_t kOtherButtonMenu = 70;
  static constexpr std::int32_t kRowsPerPage = D2aUserInfoRecordList::kRowsPerPage;
  static constexpr std::int32_t kSummaryValues = 9;
  static constexpr std::int32_t kRecordCharas = 32;
  enum Mode : std::int32_t { kModeNormal = 0, kModeTitles = 1 };

  struct Button {
    std::int32_t kind = 0;
    std::int32_t targetPage = -1;
    std::int32_t extra = 0;
  };
  using RecordPage = std::vector<UserInfoRecordEntry>;

  // otherMember: the page shows the member the room page left in the room's
  // data rather than the local player.
  UserInfoAndRecord(ovn::TaskBase* parent, bool otherMember);
  ~UserInfoAndRecord() override;

  // Whether page 68, made now, shows another member: the room sequence and
  // a session exist, the page being left is a match room and the member it
  // left to show is not the session's own index.
  static bool showsOtherMember(std::int32_t pageBeingLeft, std::int32_t shownMember);

  bool isLoaded() override;
  void execute(float dt) override;
  void draw(float dt) override;
  void open() override;
  void startClose() override;
  void close() override;
  void stepWaitClose(float dt) override;
  void handleInput() override;
  std::int32_t cancelTarget() const override;
  void readRoomSetup(RoomSetupData& data) override;
  void writeRoomSetup(RoomSetupData& data) override;

  // Fills the records (from the session's record of the member shown, or
  // hidden rows without one) and the header; page 0 is shown.
  void fillRecords(const MemberRecord* record);
  // Turns the record page by -1 or +1, wrapping.
  void turnPage(std::int32_t direction);
  // The title text id of a record page.
  std::uint32_t pageTitle(std::int32_t page) const;

  bool isOtherMember() const { return otherMember_; }
  std::int32_t mode() const { return mode_; }
  std::int32_t recordPage() const { return recordPage_; }
  std::int32_t recordPageCount() const { return recordPageCount_; }
  std::int32_t shownMember() const { return shownMember_; }
  std::int32_t buttonCount() const { return static_cast<std::int32_t>(buttons_.size()); }
  const Button& button(std::int32_t i) const { return buttons_[static_cast<std::size_t>(i)]; }
  const RecordPage* page(std::int32_t index) const {
    return index >= 0 && index < static_cast<std::int32_t>(pages_.size()) ? &pages_[static_cast<std::size_t>(index)]
                                                                          : nullptr;
  }
  D2aUserInfoRecordList& recordList() { return records_; }
  UserTitleSelect* titleSelect() const { return titles_.get(); }
  // The header's name, as shown (UTF-8, within the record's field).
  const std::string& shownName() const { return shownName_; }
  const std::u16string& shownTitle() const { return shownTitle_; }

private:
  void buildButtons();
  void refresh();
  void openTitleSelect();
  void closeTitleSelect();
  void showHeader(const MemberRecord* record);
  void setHidden(UserInfoRecordEntry& entry) const;
  bool isCharaHidden(std::int32_t chara) const;

  std::int32_t loadStep_ = 0;
  bool otherMember_ = false;
  std::int32_t buttonMenu_ = kOwnButtonMenu;
  std::int32_t mode_ = kModeNormal;
  std::vector<Button> buttons_;
  PlayerCardTexts cardTexts_;
  std::int32_t shownMember_ = 0;
  std::int32_t recordPage_ = 0;
  std::int32_t recordPageCount_ = 0;
  bool chara30Shown_ = false;
  std::vector<RecordPage> pages_;
  std::uint32_t recordTitles_[kSummaryValues] = {};
  D2aUserInfoRecordList records_;
  std::unique_ptr<UserTitleSelect> titles_;
  bool heroPageAsked_ = false;
  std::int32_t titleIds_[2] = {-1, -1};
  std::string shownName_;
  std::u16string shownTitle_;
};

}  // namespace vask
