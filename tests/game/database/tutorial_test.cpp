// Tutorials: pages grouped by id, the preferred texts, sub tutorials and
// the order list, and the misses before the file has been read.

#include "game/database/tutorial.h"

#include <gtest/gtest.h>

#include "engine/core/name_id.h"
#include "game/database/game_databases.h"
#include "tests/game/database/database_fixture.h"
#include "tests/support/database_cell_writer.h"

namespace vask::test {
namespace {

using ovn::test::dbCellTable;
using ovn::test::KeyedCell;

// Tutorial is one shared instance reached through getInstance, so the fixture destroys it after
// each test to keep loaded entries from outliving the test that wrote them.
class TutorialTest : public DatabaseFixture {
protected:
  void TearDown() override {
    // Also runs after a test that has already shut the databases down, so destroyInstance has to
    // accept that no instance is left.
    Tutorial::destroyInstance();
    DatabaseFixture::TearDown();
  }
};

// One row of the "tutorial" table. The eleven cells must stay in the order of the column names in
// PagesOrderAndKinds, since cells and names are matched by position.
std::vector<KeyedCell> page(std::int32_t id, const char* ps4, const char* steam, const char* skip) {
  // A null argument becomes an integer cell, so the column holds no string at all; "" stays a
  // string cell that is empty. Both cases have to be covered.
  auto text = [](const char* t) { return t ? KeyedCell::string(t) : KeyedCell::integer(0); };
  return {KeyedCell::integer(id),   text(ps4),
          text(steam),              KeyedCell::string("title"),
          KeyedCell::string("over"), text("body_ps4"),
          text(""),                 KeyedCell::string("box2"),
          KeyedCell::number(0.0f),  KeyedCell::number(120.0f),
          text(skip)};
}

TEST_F(TutorialTest, PagesOrderAndKinds) {
  addFile(Tutorial::kPath,
          ovn::test::writeKeyedCellFile(
              9, {dbCellTable("tutorial",
                              {"id", "image_filename_ps4", "image_filename_steam", "title_text_id",
                               "overview_text_id", "body_text_id_ps4", "body_text_id_steam", "box2_text_id", "box2_x",
                               "box2_y", "skip_event_id"},
                              {page(5, "p_ps4", "p_steam", "ev_skip"), page(5, "p_ps4", "", "ev_other"),
                               page(7, nullptr, nullptr, nullptr)}),
                  dbCellTable("sub_tutorial", {"id"}, {{KeyedCell::integer(5)}, {KeyedCell::integer(9)}}),
                  dbCellTable("tutorial_order", {"id", "isMulti", "notVITA"},
                              {{KeyedCell::integer(7), KeyedCell::integer(1), KeyedCell::integer(1)},
                               {KeyedCell::integer(11), KeyedCell::integer(0), KeyedCell::integer(0)}})})
              .bytes);
  Tutorial::createInstance();
  Tutorial* db = Tutorial::getInstance();
  EXPECT_EQ(db->findById(5), nullptr);  // not loaded yet
  ASSERT_TRUE(load(*db));
  EXPECT_FALSE(db->updateLoading());

  // Rows with the same id in "tutorial" merge into one entry, but a sub tutorial gets its own
  // entry even when its id is already there.
  ASSERT_EQ(db->entryCount(), 4u);  // 5, 7 and the sub tutorials 5 and 9
  const TutorialEntry* five = db->findById(5);
  ASSERT_NE(five, nullptr);
  EXPECT_EQ(five->listIndex, 0);
  EXPECT_EQ(five->skipEventId, ovn::crc32String("ev_skip"));  // the first row's
  ASSERT_EQ(five->pages.count(), 2u);
  // The steam picture wins when it has text; the second row's is empty, so that page falls back to
  // the ps4 one. The body follows the same rule.
  EXPECT_STREQ(five->pages[0].picture.c_str(), "p_steam");
  EXPECT_STREQ(five->pages[1].picture.c_str(), "p_ps4");
  EXPECT_STREQ(five->pages[0].body.c_str(), "body_ps4");
  EXPECT_STREQ(five->pages[0].boxTexts[1].c_str(), "box2");
  EXPECT_FLOAT_EQ(five->pages[0].boxPositions[1].y, 120.0f);
  // The table has no columns for the first box, so its text stays empty while the box2 cells land
  // at index 1.
  EXPECT_TRUE(five->pages[0].boxTexts[0].empty());
  const TutorialEntry* seven = db->findById(7);
  EXPECT_EQ(seven->listIndex, 1);
  EXPECT_EQ(seven->skipEventId, 0u);
  EXPECT_TRUE(seven->pages[0].picture.empty());

  EXPECT_EQ(db->kindOf(5), 1);  // the sub tutorial 5 comes later
  EXPECT_EQ(db->kindOf(9), 2);
  EXPECT_EQ(db->kindOf(1), 0);
  // Index 2 is the sub tutorial 5, yet the lookup answers with the first entry of that id, the
  // same one findById gives.
  EXPECT_EQ(db->findByIndex(2), five);
  EXPECT_EQ(db->findByIndex(4), nullptr);
  EXPECT_EQ(db->findByIndex(-1), nullptr);
  EXPECT_EQ(db->findByOrder(0), seven);
  EXPECT_EQ(db->findByOrder(1), nullptr);  // no entry for 11
  // The position comes from the order list alone: 11 is its second row and has one although no
  // entry exists.
  EXPECT_EQ(db->orderOf(11), 1);
  EXPECT_EQ(db->orderOf(5), -1);
  EXPECT_TRUE(db->isMulti(7));
  EXPECT_FALSE(db->isMulti(11));
  // 5 has no row in the order list, which reads as not multi but still available.
  EXPECT_FALSE(db->isMulti(5));
  EXPECT_TRUE(db->isAvailable(5));
}

TEST_F(TutorialTest, MissingFileAndShutdown) {
  Tutorial::createInstance();
  Tutorial* db = Tutorial::getInstance();
  // A missing file still ends the load, leaving a ready database without entries.
  ASSERT_TRUE(load(*db));
  EXPECT_EQ(db->entryCount(), 0u);
  EXPECT_EQ(db->findByOrder(0), nullptr);
  destroyGameDatabases();
  EXPECT_EQ(Tutorial::getInstance(), nullptr);
}

}  // namespace
}  // namespace vask::test
