#pragma once
// BasecampItemDisassembly: page 30 of the home base's menus, where the
// player turns owned dresses and install skills back into QP. Its list
// window (14 rows) shows the owned items of the current tab (13 all, 14
// dresses, 15 install skills, 20-24 dresses of rank D to EX, 17, 18, 16, 19
// install skills of group ATTACK, DEFENCE, SUPPORT, DOUBLE); the screen
// (D2aItemDisassembly) shows the item under the cursor and what it gives.
// Deciding a row asks "SYS_MENU_2-1-3-3_dialog_mes_1" (kind 12, its
// "[item_name]" the row's name, with the plus word and the level for an
// install skill above level 0, and "[get_qp]" the value); yes takes the
// item apart through ShopSystem::disassemble. The cursor then keeps its row
// (one up past the end); once nothing is owned the page shows tab 13. The
// tab keys skip tabs with nothing owned.
//
// Entered from the briefing (31) the page starts on tab 15; it leaves to the
// page it was entered from. The shop's working copy is loaded with the page
// and stored when the menus leave it.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "game/basecamp/shop/basecamp_craft_page_base.h"

namespace vask {

class D2aFlexibleListScrollMenu;

class BasecampItemDisassembly final : public BasecampCraftPageBase {
public:
  static constexpr std::int32_t kPageId = 30;
  static constexpr std::int32_t kDialogDisassemble = 12;
  static constexpr std::int32_t kListRows = 14;
  static constexpr std::int32_t kBriefingPage = 31;
  static constexpr std::int32_t kCraftTopPage = 27;

  explicit BasecampItemDisassembly(ovn::TaskBase* parent);
  ~BasecampItemDisassembly() override;

  bool isLoaded() override;
  void execute(float dt) override;
  void draw(float dt) override;
  void open() override;
  void startClose() override;
  void close() override;
  void stepOpening(float dt) override;
  void stepWaitClose(float dt) override;
  std::int32_t getNextPage() override;
  void handleInput() override;
  bool isTabEnabled(std::int32_t kind) override;
  void openConfirmDialog() override;

  // The row under the list's cursor; -1 without rows.
  std::int32_t cursorRow() const;
  D2aFlexibleListScrollMenu* list() const { return list_; }

private:
  void buildRows();
  void refreshList(std::int32_t cursor);
  void refreshDetail();
  void refreshTitle();
  void answerDialog();

  D2aFlexibleListScrollMenu* list_ = nullptr;
  ovn::SimpleVector<std::int32_t> chosenRows_;
  std::uint8_t loaded_ = 0;
};

}  // namespace vask
