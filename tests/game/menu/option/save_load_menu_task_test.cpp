// The save/load menu task: the save prompt (kind 52) opens only while
// autosave is on; the load menu (kind 53) opens either way; one instance.
#include "game/menu/option/save_load_menu_task.h"

#include <gtest/gtest.h>

namespace vask {
namespace {

TEST(SaveLoadMenuTask, TheSavePromptShowsNothingWithAutosaveOff) {
  struct Case {
    std::int32_t page;
    bool autosave;
    bool opens;
  } cases[] = {{SaveLoadMenuTask::kSavePage, true, true},
               {SaveLoadMenuTask::kSavePage, false, false},
               {SaveLoadMenuTask::kLoadPage, false, true},
               {SaveLoadMenuTask::kLoadPage, true, true}};
  for (const Case& c : cases) {
    ovn::TaskBase root(nullptr, "root", 0, 0);
    EXPECT_EQ(SaveLoadMenuTask::createInstance(nullptr, c.page), nullptr);
    SaveLoadMenuTask* menu = SaveLoadMenuTask::createInstance(&root, c.page);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(SaveLoadMenuTask::createInstance(&root, c.page), menu);
    EXPECT_TRUE(menu->autosave());
    menu->setAutosave(c.autosave);
    EXPECT_TRUE(menu->isClosed());
    menu->openAutosaveNotice();
    EXPECT_EQ(!menu->isClosed(), c.opens) << c.page << " " << c.autosave;
    root.destroyChildren();
    EXPECT_EQ(SaveLoadMenuTask::getInstance(), nullptr);
  }
}

}  // namespace
}  // namespace vask
