// Who lives in the dormitory on a visit: on a story stage only the heroes
// the stage gives a value, on an extra stage the owned heroes as well; the
// residents of a visit replace the last visit's.
#include "game/basecamp/pages/basecamp_dormitory_pages.h"

#include <gtest/gtest.h>

#include "game/basecamp/basecamp_menu_task.h"
#include "game/basecamp/basecamp_task.h"
#include "game/basecamp/data/basecamp_data.h"
#include "game/database/stage_list.h"
#include "game/flow/sequence_param.h"
#include "game/sound/sound_manager.h"
#include "tests/game/flow/flow_fixture.h"
#include "tests/support/database_record_writer.h"

namespace vask::test {
namespace {

using ovn::test::DbRecord;

class DormitoryPagesTest : public FlowTest {
protected:
  void SetUp() override {
    FlowTest::SetUp();
    // "st900" has no story day (an extra stage); "st201" is day 1's.
    DbRecord extra(StageList::kRecordSize);
    extra.text(0, "st900").text(24, "camp_main").text(40, "field_meadow");
    DbRecord story(StageList::kRecordSize);
    story.text(0, "st201").text(8, "1").text(24, "camp_main").text(40, "field_meadow");
    addRecordFile(StageList::kPath, {ovn::test::dbRecordTable("StageDataStruct", StageList::kRecordSize,
                                                              {0, 8, 16, 24, 32, 40, 48, 56, 64, 72}, {extra, story})});
    ASSERT_TRUE(load(*StageList::createInstance()));
    if (!SoundManager::getInstance()) SoundManager::createInstance(&root_);
  }
  // The base of the stage, its record giving hero 2 a value; heroes 1 and
  // 3 owned, 2 not.
  BasecampRoomSelect* visit(const char* stage) {
    BasecampSequenceParam param;
    param.stageName.assignCStr(stage);
    param.setName.assignCStr("camp_main");
    camp_ = BasecampTask::createInstance(&root_, param);
    EXPECT_NE(camp_, nullptr);
    if (!camp_) return nullptr;
    if (StageRecord* record = const_cast<StageRecord*>(camp_->getStageRecord())) record->setValue(2, 1);
    BasecampData& data = camp_->getBasecampData();
    data.menuData.heroes.clear();
    for (std::int32_t id : {1, 2, 3}) {
      MenuHeroRecord hero;
      hero.id = id;
      if (id != 2) hero.unlocked.unlock();
      data.menuData.heroes.push(hero);
    }
    BasecampRoomSelect* rooms = BasecampRoomSelect::getInstance();
    EXPECT_NE(rooms, nullptr);
    return rooms;
  }
  BasecampTask* camp_ = nullptr;
};

TEST_F(DormitoryPagesTest, OnAStoryStageOnlyTheStagesHeroesLiveThere) {
  BasecampRoomSelect* rooms = visit("st201");
  ASSERT_NE(rooms, nullptr);
  ASSERT_NE(camp_->getStageRecord(), nullptr);
  ASSERT_EQ(BasecampPageBase::getBasecampMode(), 0);
  ASSERT_EQ(BasecampPageBase::getBasecampFlag(), 0);
  rooms->collectResidents(camp_->getBasecampData());
  EXPECT_FALSE(rooms->isHeroInDormitory(1));
  EXPECT_TRUE(rooms->isHeroInDormitory(2));
  EXPECT_FALSE(rooms->isHeroInDormitory(3));
}

TEST_F(DormitoryPagesTest, OnAnExtraStageOwnedHeroesLiveThereTooAndAVisitsResidentsReplaceTheLast) {
  BasecampRoomSelect* rooms = visit("st900");
  ASSERT_NE(rooms, nullptr);
  ASSERT_EQ(BasecampPageBase::getBasecampMode(), 1);
  BasecampData& data = camp_->getBasecampData();
  // The floor page takes the data each time the menus open it.
  BasecampFloorSelect* floors = BasecampFloorSelect::getInstance();
  ASSERT_NE(floors, nullptr);
  floors->loadFromUserData(data);
  floors->loadFromUserData(data);
  ASSERT_EQ(rooms->residents().count(), 3u);
  EXPECT_TRUE(rooms->isHeroInDormitory(1));
  EXPECT_TRUE(rooms->isHeroInDormitory(2));
  EXPECT_TRUE(rooms->isHeroInDormitory(3));
  // A hero without a record is owned by nobody and has no value.
  EXPECT_FALSE(rooms->isHeroInDormitory(9));
  // The next visit's data: hero 3 no longer owned.
  data.menuData.heroes[2].unlocked.reset();
  floors->loadFromUserData(data);
  EXPECT_EQ(rooms->residents().count(), 3u);
  EXPECT_FALSE(rooms->isHeroInDormitory(3));
  // Only 27 records are residents.
  for (std::int32_t id = 4; id < 40; ++id) {
    MenuHeroRecord hero;
    hero.id = id;
    data.menuData.heroes.push(hero);
  }
  rooms->collectResidents(data);
  EXPECT_EQ(rooms->residents().count(), static_cast<std::uint32_t>(BasecampRoomSelect::kResidentSlots));
}

}  // namespace
}  // namespace vask::test
