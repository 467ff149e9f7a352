// The active-skill list window: its item, icon and class layouts, the
// class marks placed on and chosen by their pool rows (also once the pool
// has recycled rows), a marked row's look, the hero's skill atlas and the
// drawn range of the class layouts.
#include "game/ui/d2a_active_skill_list.h"

#include <gtest/gtest.h>

#include "engine/core/name_id.h"
#include "engine/text/d2a_task.h"
#include "game/ui/ui_depth.h"
#include "tests/game/ui/d2a_layout_files.h"
#include "tests/support/list_layout_writer.h"
#include "tests/support/menu_layout_writer.h"

namespace vask {
namespace active_skill_list_test {
namespace {

constexpr float kDt = 1.0f / 30.0f;

class ActiveSkillListTest : public test::D2aLayoutFiles {
protected:
  void SetUp() override {
    D2aLayoutFiles::SetUp();
    for (const auto& [name, bytes] : ovn::test::listLayoutFiles()) addFile(name, bytes);
    for (const ovn::test::MenuLayoutFile& file : ovn::test::activeSkillLayoutFiles()) addFile(file.name, file.bytes);
    // Odd skills are the class's; every hero is of class 1 (cell 4).
    static const ActiveSkillIconServices services = {[](std::int32_t) { return 1; },
                                                     [](std::int32_t, std::int32_t skill) { return skill % 2 == 1; }};
    setActiveSkillIconServices(&services);
  }
  void TearDown() override {
    setActiveSkillIconServices(nullptr);
    D2aLayoutFiles::TearDown();
  }
  static bool load(D2aActiveSkillListMenu& menu) {
    for (int pass = 0; pass < 400; ++pass) {
      if (!menu.updateLoading()) return true;
      ovn::Loader::getInstance()->update();
    }
    return false;
  }
  static FlexibleListRecords skills(std::int32_t count) {
    FlexibleListRecords records;
    for (std::int32_t i = 0; i < count; ++i) {
      FlexibleListItemData entry;
      entry.icon = i;
      entry.iconArg = i;
      records.push(entry);
    }
    return records;
  }
  static const char* playing(const D2aObjBase& part) { return part.isPlaying() ? part.labelName(part.state()) : "-"; }
};

TEST_F(ActiveSkillListTest, FiveRowsMakeNineItemsEachWithIconAndClassLayouts) {
  FlexibleListMenuParams params;
  params.rows = 5;
  D2aActiveSkillListMenu menu(params);
  ASSERT_TRUE(load(menu));
  D2aActiveSkillListScroll* list = menu.skillList();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->itemCount(), 9);
  EXPECT_EQ(list->iconLayoutCount(), 9);
  ASSERT_EQ(list->classLayoutCount(), 9);
  for (std::int32_t i = 0; i < 9; ++i) {
    EXPECT_NE(list->itemLayout(i), nullptr) << i;
    EXPECT_NE(list->classLayout(i), nullptr) << i;
  }

  // Each class layout sits on its row's "n_class_icon", at UI depth 7.
  menu.setItems(skills(12), 0, true);
  menu.update(kDt);
  for (std::int32_t i = 0; i < 9; ++i) {
    float anchor[5];
    list->itemLayout(i)->getObjectTransform(ovn::crc32String("n_class_icon"), anchor);
    const ovn::D2aVarPos* root = list->classLayout(i)->findObjectVarPos(ovn::crc32String("_root_"));
    ASSERT_NE(root, nullptr);
    EXPECT_FLOAT_EQ(root->channels[0].keyAt(0)->value, anchor[0]) << i;
    EXPECT_FLOAT_EQ(root->channels[1].keyAt(0)->value, anchor[1]) << i;
    EXPECT_FLOAT_EQ(root->channels[4].keyAt(0)->value, getUiDepth(7)) << i;
  }
  EXPECT_NE(list->classLayout(0)->findObjectVarPos(ovn::crc32String("_root_"))->channels[1].keyAt(0)->value,
            list->classLayout(1)->findObjectVarPos(ovn::crc32String("_root_"))->channels[1].keyAt(0)->value);

  // The hero's atlas on every row's icon, and the disabled look without
  // the icon once it is hidden.
  menu.setHero(3);
  auto* item = static_cast<D2aActiveSkillListItem*>(list->getItem(2));
  EXPECT_EQ(item->skillIcon().hero(), 3);
  menu.setIconShown(false);
  item->skillIcon().setIconState(D2aObjActiveSkillIcon::kLoopDisable);
  EXPECT_FALSE(item->skillIcon().skillPart().task()->data().findObjectByHash(ovn::crc32String("t_icon_askill_00"))
                   ->isVisible());
}

TEST_F(ActiveSkillListTest, ClassMarksAreChosenByPoolRowAfterTheListRecycles) {
  FlexibleListMenuParams params;
  params.rows = 5;
  D2aActiveSkillListMenu menu(params);
  ASSERT_TRUE(load(menu));
  D2aActiveSkillListScroll* list = menu.skillList();
  menu.setHero(1);
  // Around entry 15 the pool holds ids from 11 on: no pool row's id is its
  // index, and most ids lie past the nine marks.
  menu.setItems(skills(20), 15, true);
  ASSERT_NE(list->getItemId(0), 0);
  for (std::int32_t i = 0; i < list->itemCount(); ++i) {
    const std::int32_t id = list->getItemId(i);
    EXPECT_STREQ(playing(list->classMark(i)), id % 2 == 1 ? "disable_to_active" : "to_disable") << i << " id " << id;
  }
}

TEST_F(ActiveSkillListTest, AMarkedRowKeepsItsLookUntilItIsDisabled) {
  D2aActiveSkillListMenu menu;
  ASSERT_TRUE(load(menu));
  auto* item = static_cast<D2aActiveSkillListItem*>(menu.skillList()->getItem(0));
  ASSERT_TRUE(item->hasIconWidget());
  item->onStateKind(1);
  EXPECT_STREQ(playing(item->skillIcon().frame()), "loop");
  item->onStateKind(8);
  EXPECT_STREQ(playing(item->skillIcon().frame()), "loop_disable");
  item->setMarked(true);
  for (std::int32_t kind : {0, 1, 4}) {
    item->onStateKind(kind);
    EXPECT_STREQ(playing(item->skillIcon().frame()), "loop_disable") << kind;
  }
  // Stopping and disabling still reach a marked row.
  item->onStateKind(5);
  EXPECT_FALSE(item->skillIcon().frame().isPlaying());
  item->onStateKind(7);
  EXPECT_STREQ(playing(item->skillIcon().frame()), "to_disable");
}

TEST_F(ActiveSkillListTest, TheDrawnRangeWrapsPastThePoolsEnd) {
  struct Case {
    std::int32_t first;
    std::int32_t last;
    const char* drawn;  // pool rows 0 to 8
  };
  const Case cases[] = {{7, 1, "xx.....xx"}, {2, 5, "..xxxx..."}, {4, 4, "xxxxxxxxx"}};
  for (const Case& c : cases) {
    std::string drawn;
    for (std::int32_t i = 0; i < 9; ++i) drawn += D2aActiveSkillListScroll::isInDrawnRange(i, c.first, c.last) ? 'x' : '.';
    EXPECT_EQ(drawn, c.drawn) << c.first << " " << c.last;
  }
}

}  // namespace
}  // namespace active_skill_list_test
}  // namespace vask
