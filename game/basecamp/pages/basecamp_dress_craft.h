#pragma once
// BasecampDressCraft: menu page 28 of the home base, where the player makes
// dresses from the recipes the shop system lists. The list (14 rows) shows
// the craftable dresses (name, rank icon, QP price, new and plus marks)
// under three tabs: 1 by id, 3 price down, 2 price up. Its screen
// (D2aDressCraft) shows the recipe's dress with unknown levels, its needs
// beside the player's amounts, the recipe's last craft date and the
// player's resources.
//
// Deciding a row checks the recipe: short of QP, materials or a free dress
// slot, a notice names the reason (kinds 2 to 5) and nothing changes; else
// a question (kind 6 without materials, 7 with) over the craft information.
// Yes crafts (the shop pays, stores the dress, dates the recipe and
// records the achievement) and asks whether to wear the new dress now
// (kind 1); a craft the shop refuses shows its reason instead. Key 3 opens
// the dress detail window over the recipe's dress. The page returns to 27.
//
// The craft information: the rank caption of the dress (its plus caption
// for the plus variant) naming it, two spaces, the QP line (a number the
// player lacks in "<$12>" and "</>"), "<br>", the material lines EX, A, B
// of the materials needed, two spaces apart, "<br>" after them when there
// are any, and "<br>".
//
// While the page exists, rich texts can show the rank and material icons:
// the tags "dress_D" to "dress_EX", "dress_D_plus" to "dress_EX_plus"
// (cells of "ui_com_icon_mcode.dds") and "material_B", "material_A",
// "material_EX" (of "ui_com_icon_resource_craft_00_00.dds"), drawn 42 x 42,
// registered once the page has loaded and removed with it.
//
// The shop's working copy goes back to the record when the page is stored.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/core/simple_string_wide.h"
#include "game/basecamp/shop/basecamp_craft_page_base.h"
#include "game/basecamp/shop/shop_system.h"
#include "game/basecamp/views/d2a_dress_detail.h"
#include "game/ui/d2a_flexible_list_menu.h"

namespace ovn {
class Texture;
}

namespace vask {

class D2aDressCraft;

class BasecampDressCraft final : public BasecampCraftPageBase {
public:
  static constexpr std::int32_t kPageId = 28;
  static constexpr std::int32_t kBackPage = 27;
  static constexpr std::int32_t kRows = 14;
  static constexpr std::int32_t kIconTags = 13;
  enum DialogKind : std::int32_t {
    kCrafted = 1,
    kLacksQp = 2,
    kLacksMaterials = 3,
    kLacksBoth = 4,
    kNoSlot = 5,
    kAskPlain = 6,
    kAskWithMaterials = 7,
  };

  explicit BasecampDressCraft(ovn::TaskBase* parent);
  ~BasecampDressCraft() override;

  bool isLoaded() override;
  void execute(float dt) override;
  void draw(float dt) override;
  void open() override;
  void startClose() override;
  void close() override;
  void stepOpening(float dt) override;
  void stepWaitClose(float dt) override;
  std::int32_t getNextPage() override { return kBackPage; }
  void handleInput() override;
  void openConfirmDialog() override;
  void openNoticeDialog() override;

  // The decision on the row under the cursor: the notice or the question.
  void decide();
  // The dialog's answer, once it has closed.
  void handleDialogResult();
  // The start of both dialogs for the row under the cursor (empty without
  // its recipe).
  void buildCraftInfo(ovn::SimpleStringWide& out) const;
  // The list's cursor row (0 without the list).
  std::int32_t currentRow() const;

  const PlayerResources& cost() const { return cost_; }
  std::int32_t craftedSlot() const { return craftedSlot_; }
  D2aFlexibleListScrollMenu& list() { return list_; }
  DressDetailWindow& detailWindow() { return detailWindow_; }
  // The rich-text tag name of icon entry i (0 to 12); null outside.
  static const char16_t* iconTagName(std::int32_t i);
  const ovn::Texture* iconTexture(std::int32_t i) const;

private:
  void buildRows();
  void refreshCost();
  void refreshDress();
  void refreshDate();
  void refreshTab();
  void clearSeenMarks();
  void openCraftedDialog();
  const ShopDisplayEntry* currentEntry() const;
  // The row's price and the three materials it takes.
  PlayerResources costOf(const ShopDisplayEntry& entry) const;

  void registerIconTags();

  PlayerResources cost_;
  ovn::Texture* textureList_[kIconTags] = {};
  bool tagsAdded_ = false;
  D2aFlexibleListScrollMenu list_;
  std::int32_t craftedSlot_ = -1;
  DressDetailWindow detailWindow_{kPageId};
  bool loaded_ = false;
};

}  // namespace vask
