#pragma once
// D2aActiveSkillListScroll: the scrolling list of one hero's active skills
// on the home base's skill customisation page: a priced list
// (D2aDressMenuList) whose rows show the skill's icon (a
// D2aObjActiveSkillListIcon on "askill_g_icon_00.d2b") and, on a layout of
// its own per row ("askill_p_icon_class_00.d2b"), the class mark of the
// skill, which follows the row's "n_class_icon" while the list scrolls.
// D2aActiveSkillListMenu: its list window, which creates and owns it.
//
// A row's class mark is the one of its pool index, for placing and for
// showing: the pool recycles rows, so the data id of a row says nothing of
// the mark beside it.
//
// The list owns its items, their layouts, the icon layouts and the class
// layouts. Threads: the owning window's update and draw phases (main
// thread).

#include <cstdint>

#include "engine/core/simple_vector.h"
#include "game/ui/d2a_active_skill.h"
#include "game/ui/d2a_active_skill_list_icon.h"
#include "game/ui/d2a_flexible_list_menu.h"
#include "game/ui/d2a_typed_lists.h"

namespace vask {

class D2aActiveSkillListItem : public D2aDressMenuListItem {
public:
  using D2aDressMenuListItem::D2aDressMenuListItem;

  // No parts of the priced item are bound.
  void onInitItem() override {}
  void onUpdateItem(float dt) override { skillIcon_.update(dt); }
  void onDisplayHook(bool display) override { skillIcon_.setPartsDisplay(display); }
  void onAlphaChanged(float alpha) override { skillIcon_.setRootColorChannel(alpha * 255.0f, 0); }
  void onIconAttached(ovn::D2aTask* icon) override;
  // A kind equal to the last one, and 0, 1 and 4 while marked, are
  // ignored; 0, 1, 4 active, 5 stopped, 7 going disabled, 8 to 10
  // disabled, 2, 3 and 6 nothing.
  void onStateKind(std::int32_t kind) override;
  void onSpareHook() override { skillIcon_.setIconState(D2aObjActiveSkillIcon::kToDisable); }
  // The skill's cell of the hero's atlas (its icon number less 1).
  void setIcon(std::int32_t skill, std::int32_t) override;
  bool hasIconWidget() const override { return skillIcon_.task() != nullptr; }
  void setIconMarks(bool, bool) override {}

  D2aObjActiveSkillListIcon& skillIcon() { return skillIcon_; }

private:
  D2aObjActiveSkillListIcon skillIcon_;
};

class D2aActiveSkillListScroll : public D2aDressMenuList {
public:
  static constexpr const char* kIconFile = "askill_g_icon_00.d2b";
  static constexpr const char* kClassFile = "askill_p_icon_class_00.d2b";

  D2aActiveSkillListScroll() = default;
  // Deletes the class layouts.
  ~D2aActiveSkillListScroll() override;

  // The base's, then every class layout on draw layer 30.
  void prepareItems() override;
  // The base's; each class layout placed on its pool item's "n_class_icon"
  // (depth of UI layer 7) and updated; the class marks updated.
  void update(float dt) override;
  // The base's, then the class layouts of the drawn pool range.
  void draw() override;
  void onClipApplied(const ovn::ClipRect& clip) override;
  bool isIconsLoading() override;
  // max(poolSize, rows x columns) items of the layout (tags
  // "D2aActiveSkillListScroll::d2a" and "D2aActiveSkillListScroll::item"),
  // each with an icon layout and a class layout.
  void createItems(const char* layoutFile) override;
  // The base's icon layout, then one class layout with its mark.
  void createIcons(const char* iconFile, const char* secondIconFile) override;
  // The base's, then the class mark of the item's pool index shows the
  // class of the hero's skill (the record's iconArg).
  void applyRecord(D2aFrexibleListItem* item, const FlexibleListItemData& record) override;
  void setItemsAlpha(float alpha) override;

  // Every item's skill icon takes the hero's atlas (unchanged for the hero
  // it shows).
  void setHero(std::int32_t hero);
  void setIconShown(bool shown);

  // Pool index i lies in the drawn range first..last of a ring (first >
  // last wraps; first == last is the whole pool).
  static bool isInDrawnRange(std::int32_t i, std::int32_t first, std::int32_t last);

  std::int32_t hero() const { return hero_; }
  std::int32_t classLayoutCount() const { return static_cast<std::int32_t>(classLayouts_.count()); }
  ovn::D2aTask* classLayout(std::int32_t i) const;
  const D2aObjActiveSkillClassIcon& classMark(std::int32_t i) const {
    return classMarks_[static_cast<std::uint32_t>(i)];
  }
  std::int32_t iconLayoutCount() const { return static_cast<std::int32_t>(icons_.count()); }

private:
  std::int32_t poolIndexOf(const D2aListItemBase* item) const;

  std::int32_t hero_ = -1;
  ovn::SimpleVector<ovn::D2aTask*> classLayouts_;
  ovn::SimpleVector<D2aObjActiveSkillClassIcon> classMarks_;
};

class D2aActiveSkillListMenu : public D2aFlexibleListScrollMenu {
public:
  D2aActiveSkillListMenu() = default;
  explicit D2aActiveSkillListMenu(const FlexibleListMenuParams& params) : D2aFlexibleListScrollMenu(params) {}

  // A D2aActiveSkillListScroll with the window's rows and columns; the
  // window's items, (rows + 2 x margin rows) x columns of kItemLayoutFile.
  void createList() override;

  void setHero(std::int32_t hero);
  void setIconShown(bool shown);
  D2aActiveSkillListScroll* skillList() const { return static_cast<D2aActiveSkillListScroll*>(list_); }
};

}  // namespace vask
