#pragma once
// NetworkHeroCustomize: page 72 of the online menu, the hub of what the
// player takes into an online battle: six rows in the hero customise view
// (custom rule preset, hero, active skill preset, install skill preset,
// dress, costume), each leading to its page (76, 73, 74, 75, 26, 25), with
// the selected hero's picture and the detail part of the row under the
// cursor. Cancel returns to page 68 when the page was entered from it, else
// to the network page the customise pages were entered from (64, 66 or 67).
// Inside a match room the rule row is disabled.
//
// This page shows the in-use presets and the hero and leads to their pages
// (the costume page behind a fade of the screen); a row whose page the
// online menu cannot build (the home base's pages in a game without them)
// is refused with "SYS_WARN". The header
// shows the player's name and title, the dress and costume rows their
// names, the dress part the selected dress's skills.
//
// Threads: the task tree's thread.

#include <cstdint>
#include <string>

#include "game/flow/network_page_base.h"
#include "game/flow/room_setup_data.h"
#include "game/menu/option/select_controller.h"
#include "game/ui/install_skills.h"
#include "game/ui/item_slot_table.h"

namespace vask {

class D2aNetworkHeroCustomize;

class NetworkHeroCustomize final : public NetworkPageBase {
public:
  static constexpr std::int32_t kPageId = 72;
  static constexpr std::int32_t kRows = 6;
  // The page each row leads to.
  static constexpr std::int32_t kRowPages[kRows] = {76, 73, 74, 75, 26, 25};

  explicit NetworkHeroCustomize(ovn::TaskBase* parent);

  // The row whose page is pageId; -1 when none.
  static std::int32_t rowOfPage(std::int32_t pageId);

  void readRoomSetup(RoomSetupData& data) override;
  std::int32_t cancelTarget() const override;
  void open() override;
  void startClose() override;
  void close() override;
  void stepWaitOpen(float dt) override;
  void stepOpening(float dt) override;
  void stepWaitClose(float dt) override;
  void handleInput() override;
  void draw(float) override {}

  std::int32_t cursor() const { return rows_.getCursor(); }
  bool isRuleRowEnabled() const { return ruleEnabled_; }
  bool isDecidePending() const { return decidePending_; }

private:
  void showRowPart(std::int32_t row);
  void showHelp(std::int32_t row);
  void fillView();

  SelectController rows_;
  bool ruleEnabled_ = true;
  bool decidePending_ = false;
  // The in-use presets as the view shows them.
  RulePresetEntry rule_;
  std::u16string activeName_;
  std::int32_t activeSkills_[4] = {};
  std::u16string activeSkillNames_[4];
  std::u16string installName_;
  InstallSlotAssignment installSlots_;
  ItemSlotTable inventory_;
  std::int32_t titleIds_[2] = {-1, -1};
  std::u16string dressName_;
  DressInstance dress_;
  std::u16string costumeName_;
};

}  // namespace vask
