// The option item table's page lists and texts, the list cursor's decide
// and cancel queries a subclass replaces, and the delayed delete, which
// keeps its object through the frame that handed it over.
#include "game/menu/option/option_list_item_data.h"

#include <gtest/gtest.h>

#include "engine/app/task_base.h"
#include "engine/core/name_id.h"
#include "game/ui/delay_delete_task.h"
#include "game/menu/option/select_controller.h"

namespace vask {
namespace {

std::uint32_t id(const char* key) { return ovn::crc32String(key); }

TEST(OptionListItemData, PagesListTheirItemsWithTheirTexts) {
  OptionListItemData* table = OptionListItemData::createInstance();
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(OptionListItemData::createInstance(), table);
  ovn::SimpleArray<OptionListEntry> entries;
  table->buildPageList(entries, 43);
  const std::int32_t controller[] = {18, 17, 19, 20, 21, 22, 23};
  ASSERT_EQ(entries.count(), 7u);
  for (std::uint32_t i = 0; i < 7; ++i) EXPECT_EQ(entries[i].itemId, controller[i]);
  // A button, a two-choice item and a float bar, with their key helps.
  EXPECT_EQ(entries[0].kind, -1);
  EXPECT_EQ(entries[0].keyHelp, id("SYS_MENU_option_none_item_key_help"));
  EXPECT_EQ(entries[0].title, id("SYS_MENU_9-3_button_4"));
  EXPECT_EQ(entries[0].choiceFlags.count(), 1u);
  EXPECT_EQ(entries[0].choiceIds.count(), 0u);
  EXPECT_EQ(entries[1].info, id("SYS_MENU_9-3_INFO_2_win"));
  ASSERT_EQ(entries[1].choiceIds.count(), 2u);
  EXPECT_EQ(entries[1].choiceIds[1], id("SYS_MENU_9-3_preview_mes_2_2"));
  EXPECT_EQ(entries[1].choiceTexts.count(), 2u);
  EXPECT_EQ(entries[4].kind, 6);
  EXPECT_EQ(entries[4].keyHelp, id("SYS_MENU_option_nolmal_key_help"));

  struct Case {
    std::int32_t item;
    const char* title;
    const char* firstChoice;
  };
  const Case cases[] = {
      {11, "SYS_MENU_9-6_preview_title_2", "SYS_MENU_9-6_preview_mes_1_1"},  // item 10's choices
      {14, "SYS_MENU_9-6_preview_title_6", nullptr},
      {15, "SYS_MENU_9-6_preview_title_5", nullptr},
      {3, "SYS_MENU_9-2_preview_title_11", "SYS_MENU_9-2_preview_mes_11_1"},
      {35, "SYS_MENU_9-5_preview_title_1", nullptr},
      {42, "SYS_MENU_6-6-1_preview_title_7", "SYS_MENU_6-6-1_preview_mes_7_1"},
  };
  for (const Case& c : cases) {
    const OptionItem* item = table->item(c.item);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->title, id(c.title)) << c.item;
    if (c.firstChoice) {
      ASSERT_GT(item->choices.count(), 0u);
      EXPECT_EQ(item->choices[0], id(c.firstChoice)) << c.item;
    }
  }
  for (std::int32_t empty : {43, 44}) {
    EXPECT_EQ(table->item(empty)->title, 0u);
    EXPECT_EQ(table->item(empty)->choices[0], 0u);
  }
  EXPECT_EQ(table->item(45), nullptr);
  // Item 16 is in no list; an unknown page has none.
  for (std::int32_t page : {41, 42, 43, 46, 47, 50, 77}) {
    std::int32_t count = 0;
    const std::int32_t* ids = OptionListItemData::getPageItems(page, &count);
    for (std::int32_t i = 0; i < count; ++i) EXPECT_NE(ids[i], 16);
  }
  table->buildPageList(entries, 40);
  EXPECT_EQ(entries.count(), 0u);
  // Two owners: the table outlives the first one's release.
  OptionListItemData::destroyInstance();
  ASSERT_EQ(OptionListItemData::getInstance(), table);
  EXPECT_EQ(table->item(17)->info, id("SYS_MENU_9-3_INFO_2_win"));
  OptionListItemData::destroyInstance();
  EXPECT_EQ(OptionListItemData::getInstance(), nullptr);
  OptionListItemData::destroyInstance();  // one too many: nothing to free
  EXPECT_NE(OptionListItemData::createInstance(), nullptr);
  OptionListItemData::destroyInstance();
  EXPECT_EQ(OptionListItemData::getInstance(), nullptr);
}

// A controller whose decide key is always down and whose cancel never is.
class AlwaysDecide : public SelectController {
public:
  using SelectController::SelectController;
  bool isDecideTriggered() const override { return true; }
};

TEST(SelectControllerInput, UpdateAsksTheDecideQueryASubclassGives) {
  AlwaysDecide controller(3);
  controller.update();
  EXPECT_TRUE(controller.isDecided());
  controller.setItemEnabled(0, false);
  controller.update();
  EXPECT_FALSE(controller.isDecided());
  EXPECT_FALSE(SelectController::isUpInput());
  EXPECT_FALSE(SelectController::isDownInput());
}

// Counts its destruction.
struct Watched {
  explicit Watched(int* deaths) : deaths_(deaths) {}
  ~Watched() { ++*deaths_; }
  int* deaths_;
};

TEST(DelayDeleteTask, DeletesItsObjectOnlyAfterTheTreeDeletesTheTask) {
  auto* root = new ("Root") ovn::TaskBase(nullptr, "Root", 0, 0);
  auto* child = new ("Child") ovn::TaskBase(root, "Child", 0, 0);
  int deaths = 0;
  DelayDeleteTask* task = DelayDeleteTask::create("Watched Deleter", new Watched(&deaths), child);
  ASSERT_NE(task, nullptr);
  EXPECT_EQ(task->parent(), root);
  int frames = 0;
  for (; frames < 20 && deaths == 0; ++frames) {
    root->queryChildren();
    ovn::TaskBase::runPhase(root, ovn::TaskBase::kPhaseExecute, 1.0f / 30.0f);
    ovn::TaskBase::runPhase(root, ovn::TaskBase::kPhaseDraw, 1.0f / 30.0f);
    root->deleteDeadChildren();
    if (frames == 0) {
      EXPECT_EQ(deaths, 0);
    }
  }
  EXPECT_EQ(deaths, 1);
  EXPECT_GE(frames, 2);
  // Without a tree the object goes at once.
  EXPECT_EQ(DelayDeleteTask::create("Watched Deleter", new Watched(&deaths)), nullptr);
  EXPECT_EQ(deaths, 2);
  root->destroyNow();
}

}  // namespace
}  // namespace vask
