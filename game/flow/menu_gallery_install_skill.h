#pragma once
// MenuGalleryInstallSkill: the gallery's install-skill page (page 14 of
// the main menu, menu number 8-7): the install skills of the item database
// (MenuGalleryInstallSkillManager) in a list window with five tabs by skill
// group, and the install-skill view (D2aGalleryInstallSkill) showing the
// skill under the cursor with the install skills' completion.
//
// Tabs: 0 all ("SYS_MENU_8-7_list_title_1"), 1 group 1 (title 3), 2 group
// 2 (title 4), 3 group 0 (title 2), 4 group 3 (title 6). The tab keys step
// through them, wrapping both ways; each step lists the tab's skills again
// with the cursor on the same row, or on the last one when the new list is
// shorter. The page keeps one text record per skill: an unlocked skill
// lists its name with its icon and shows its name, description and, for a
// group 3 skill, its maximum level (0 for the others); a locked one lists
// and shows "SYS_COMMON_unknown_3" for name and description and cannot be
// chosen. New marks are kept and given back as in the charm-skill page;
// deciding does nothing. Cancel returns to the page that first opened it.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/core/simple_string_wide.h"
#include "engine/core/simple_vector.h"
#include "game/flow/menu_gallery_tab_list_page.h"
#include "game/menu/gallery/d2a_gallery_lists.h"
#include "game/menu/gallery/menu_gallery_install_skill_manager.h"
#include "game/ui/d2a_typed_lists.h"

namespace vask {

class MenuGalleryInstallSkill final
    : public MenuGalleryTabListPage<MenuGalleryInstallSkillManager, D2aDisassembleMenu, D2aGalleryInstallSkill> {
public:
  static constexpr std::int32_t kPageId = 14;
  static constexpr std::int32_t kTabCount = 5;
  // The group whose skills show their maximum level.
  static constexpr std::int32_t kLevelledGroup = 3;
  static constexpr const char* kLockedText = "SYS_COMMON_unknown_3";

  struct SkillRecord {
    std::int32_t skillId = 0;
    std::int32_t maxLevel = 0;
    std::uint8_t unlocked = 0;
    std::uint8_t spare = 0;
    ovn::SimpleStringWide name;
    ovn::SimpleStringWide description;
  };

  // Allocated under the tag "MenuGalleryInstallSkill"; null without a
  // parent.
  static MenuGalleryInstallSkill* create(ovn::TaskBase* parent);
  ~MenuGalleryInstallSkill() override;

  // The tab's title and the group it lists; any other tab: kLockedText
  // and all groups.
  static const char* tabTitle(std::int32_t tab);
  static std::int32_t tabGroup(std::int32_t tab);

  bool isLoaded() override;
  void loadUserSnapshot(const MenuUserDataCache& snapshot) override;
  void storeUserSnapshot(MenuUserDataCache& snapshot) override;
  void open() override;

  const ovn::SimpleVector<SkillRecord>& records() const { return records_; }
  // The record the view shows (-1: the empty one).
  std::int32_t shownRecord() const { return shown_; }

private:
  explicit MenuGalleryInstallSkill(ovn::TaskBase* parent);
  const char* titleOfTab(std::int32_t tab) const override { return tabTitle(tab); }
  void listTab(std::int32_t tab, std::int32_t cursor) override { buildList(tabGroup(tab), cursor); }
  // The records and the list of every entry, in entry order.
  void rebuildAll();
  // Lists the group's entries with the cursor on row cursor (kept within
  // the new list).
  void buildList(std::int32_t group, std::int32_t cursor);
  void showCursorEntry() override;
  void showRecord(std::int32_t index);

  ovn::SimpleVector<SkillRecord> records_;
  SkillRecord emptyRecord_;
};

}  // namespace vask
