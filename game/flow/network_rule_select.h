#pragma once
// BattleRuleSelect: page 77 of the online menu, the editor of one custom
// rule preset, opened from the rule preset page (76) on the preset under its
// cursor (the room data's edit index). The preset's comment, password and
// four rule values are rows of the shared option list view, built from the
// option item table's rows of page 77:
//   37 comment (text, name input kind 2; disabled while the platform
//      restricts typed text), 38 value 0, 39 room kind, 40 password (text,
//      name input kind 1; enabled only while the room kind is 2, following
//      the room kind row at once), 41 hero duplication rule, 42 time limit.
// Menu key 6 confirms and leaves; cancel leaves, asking
// "SYS_MENU_9-1_dialog_mes" first when a row changed. Only a confirmed visit
// writes the rows back into the preset, and then names the preset as the
// pending selection, which page 76 shows as the preset in use. Every exit
// returns to page 76. While the network monitor shows a notice the page
// takes no input and writes nothing.
//
// Without the option list view the page loads and can do nothing else.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "game/flow/network_page_base.h"
#include "game/menu/option/d2a_option_menu_list.h"

namespace vask {

class BattleRuleSelect final : public NetworkPageBase {
public:
  static constexpr std::int32_t kPageId = 77;
  static constexpr std::int32_t kReturnPage = 76;
  // Row types (option items) and the name input kinds of the text rows.
  enum RowType : std::int32_t {
    kRowComment = 37, kRowValue = 38, kRowRoomKind = 39, kRowPassword = 40, kRowDuplication = 41, kRowTimeLimit = 42,
  };
  static constexpr std::int32_t kCommentInputKind = 2;
  static constexpr std::int32_t kPasswordInputKind = 1;
  static constexpr std::uint32_t kPasswordRoomKind = 2;

  explicit BattleRuleSelect(ovn::TaskBase* parent);

  void readRoomSetup(RoomSetupData& data) override;
  void writeRoomSetup(RoomSetupData& data) override;
  std::int32_t cancelTarget() const override { return kReturnPage; }
  bool isLoaded() override;
  void execute(float dt) override;
  void draw(float dt) override;
  void open() override;
  void stepOpening(float dt) override;
  void startClose() override;
  void stepWaitClose(float dt) override;
  void stepConfirmDialog() override;
  void handleInput() override;

  const OptionEntries& rows() const { return rows_; }
  std::int32_t editedIndex() const { return editedIndex_; }
  std::int32_t roomKindRow() const { return roomKindRow_; }
  std::int32_t passwordRow() const { return passwordRow_; }
  bool isConfirmed() const { return confirmed_; }
  bool isCancelled() const { return cancelled_; }

private:
  static D2aOptionMenuList* view();
  // The view's values into the rows.
  void readBack();
  void finish();
  static bool isMonitorNoticeShown();

  OptionEntries rows_;
  std::int32_t editedIndex_ = 0;
  std::int32_t roomKindRow_ = -1;
  std::int32_t passwordRow_ = -1;
  bool cancelled_ = false;
  bool confirmed_ = false;
  bool finished_ = false;
  bool listShown_ = false;
};

}  // namespace vask
