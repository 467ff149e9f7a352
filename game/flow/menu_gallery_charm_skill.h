#pragma once
// MenuGalleryCharmSkill: the gallery's charm-skill page (page 13 of the
// main menu, menu number 8-6): the dresses of the item database
// (MenuGalleryCharmSkillManager) in a list window with six tabs by
// category, and the dress view (D2aGalleryMcode) showing the entry under
// the cursor with the dresses' completion.
//
// Tabs: 0 all ("SYS_MENU_8-6_list_title_1"), 1 to 5 the categories 0 to
// 4 (titles 6 down to 2). The tab keys step through them, wrapping both
// ways; each step lists the tab's dresses again with the cursor on the
// same row, or on the last one when the new list is shorter. An unlocked
// dress lists its name with its category's icon (the plus variant for a
// dress made with the raised bounds) and shows its name and icon in the
// view; a locked one lists and shows "SYS_COMMON_unknown_3", no icon and
// a blank dress, and cannot be chosen. An entry loses its new mark once
// the cursor has been on it; the page gives those marks back to the save's
// copy as seen when it is left. Deciding an entry does nothing: the page
// only shows. Cancel returns to the page that first opened it.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/core/simple_string_wide.h"
#include "game/flow/menu_gallery_tab_list_page.h"
#include "game/menu/gallery/d2a_gallery_lists.h"
#include "game/menu/gallery/menu_gallery_charm_skill_manager.h"
#include "game/ui/install_skills.h"

namespace vask {

class MenuGalleryCharmSkill final
    : public MenuGalleryTabListPage<MenuGalleryCharmSkillManager, D2aFlexibleListScrollMenu, D2aGalleryMcode> {
public:
  static constexpr std::int32_t kPageId = 13;
  static constexpr std::int32_t kTabCount = 6;
  static constexpr const char* kLockedText = "SYS_COMMON_unknown_3";

  // Allocated under the tag "MenuGalleryCharmSkill"; null without a parent.
  static MenuGalleryCharmSkill* create(ovn::TaskBase* parent);
  ~MenuGalleryCharmSkill() override;

  // The tab's title and the category it lists; any other tab:
  // kLockedText and all categories.
  static const char* tabTitle(std::int32_t tab);
  static std::int32_t tabCategory(std::int32_t tab);

  bool isLoaded() override;
  void loadUserSnapshot(const MenuUserDataCache& snapshot) override;
  void storeUserSnapshot(MenuUserDataCache& snapshot) override;
  void open() override;

  // The entry the view shows (-1: none, or a locked one).
  std::int32_t shownEntry() const { return shown_; }

private:
  explicit MenuGalleryCharmSkill(ovn::TaskBase* parent);
  const char* titleOfTab(std::int32_t tab) const override { return tabTitle(tab); }
  void listTab(std::int32_t tab, std::int32_t cursor) override { buildList(tabCategory(tab), cursor); }
  // Lists the category's entries with the cursor on row cursor (kept
  // within the new list).
  void buildList(std::int32_t category, std::int32_t cursor);
  void showCursorEntry() override;
  void showEntry(std::int32_t index);

  ovn::SimpleStringWide lockedText_;
  DressInstance emptyDress_;
};

}  // namespace vask
