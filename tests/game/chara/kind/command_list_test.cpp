/*
 * Checks the list of choosable characters in its three states: absent, filled and empty. Absence
 * permits every id, while an existing but empty list permits none. The tests share one static
 * instance, so the second destroys the list it creates.
 */
#include "game/chara/kind/command_list.h"

#include <gtest/gtest.h>

namespace vask {
namespace {

TEST(CommandListTest, WithoutTheListEveryKindMayBeChosen) {
  ASSERT_EQ(CommandList::getInstance(), nullptr);
  for (std::int32_t id : {1, 18, 291, 301, -1}) EXPECT_TRUE(CommandList::contains(id)) << id;
  EXPECT_EQ(CommandList::count(), 0);
  EXPECT_EQ(CommandList::idAt(0), -1);
}

TEST(CommandListTest, ListsTheMainHeroesOfTheRosterInOrder) {
  CommandList* list = CommandList::createInstance();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(CommandList::createInstance(), list);  // the first list stays
  // The roster: heroes 1 to 16, 21 to 30 and 17.
  ASSERT_EQ(CommandList::count(), 27);
  // The indices checked are the edges of the roster's runs: 15 and 16 step from hero 16 to 21, 25
  // and 26 from 30 to 17.
  EXPECT_EQ(CommandList::idAt(0), 1);
  EXPECT_EQ(CommandList::idAt(15), 16);
  EXPECT_EQ(CommandList::idAt(16), 21);
  EXPECT_EQ(CommandList::idAt(25), 30);
  EXPECT_EQ(CommandList::idAt(26), 17);
  EXPECT_EQ(CommandList::idAt(27), -1);
  EXPECT_EQ(CommandList::idAt(-1), -1);
  EXPECT_TRUE(CommandList::contains(21));
  for (std::int32_t id : {18, 291, 301, 302, -1}) EXPECT_FALSE(CommandList::contains(id)) << id;

  // Entries that are no main hero are skipped without a gap.
  list->fill(5, [](std::int32_t index) {
    static constexpr std::int32_t kRoster[] = {4, -1, 301, 291, 9};
    return kRoster[index];
  });
  ASSERT_EQ(CommandList::count(), 2);
  EXPECT_EQ(CommandList::idAt(1), 9);
  EXPECT_EQ(CommandList::idAt(2), -1);
  list->fill(0, nullptr);
  EXPECT_EQ(CommandList::count(), 0);
  EXPECT_FALSE(CommandList::contains(4));  // an empty list holds nothing

  CommandList::destroyInstance();
  EXPECT_EQ(CommandList::getInstance(), nullptr);
  CommandList::destroyInstance();
}

}  // namespace
}  // namespace vask
