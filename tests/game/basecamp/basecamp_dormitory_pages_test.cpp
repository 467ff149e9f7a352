// Who lives in the dormitory on a visit: on a story stage only the heroes
// the stage gives a value, on an extra stage the owned heroes as well; the
// residents of a visit replace the last visit's. The room pages' buttons:
// the player's room's item craft button follows the record's flag, the
// private room's talk asks for no page and its status button follows the
// resident's record; a resident's room shows its background picture.
#include "game/basecamp/pages/basecamp_dormitory_pages.h"
#include "game/basecamp/pages/basecamp_room_pages.h"

#include <gtest/gtest.h>

#include "game/basecamp/basecamp_menu_task.h"
#include "game/basecamp/basecamp_task.h"
#include "game/basecamp/data/basecamp_data.h"
#include "game/database/stage_list.h"
#include "game/flow/menu_background.h"
#include "game/flow/menu_gallery_hero_pages.h"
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

TEST_F(DormitoryPagesTest, TheRoomPagesButtonsFollowTheRecord) {
  ASSERT_NE(visit("st900"), nullptr);
  BasecampMenuTask* menu = BasecampMenuTask::getInstance();
  BasecampData& data = camp_->getBasecampData();
  auto* myroom = dynamic_cast<BasecampMyroomTop*>(menu->findPage(BasecampMyroomTop::kPageId));
  ASSERT_NE(myroom, nullptr);
  const std::int32_t pages[6] = {-1, 32, 22, 26, 27, 62};
  for (std::int32_t i = 0; i < 6; ++i) EXPECT_EQ(myroom->buttonPage(i), pages[i]) << i;
  EXPECT_EQ(myroom->buttonPage(6), -1);
  for (bool craft : {false, true, false}) {
    data.flag9 = craft;
    myroom->loadFromUserData(data);
    EXPECT_EQ(myroom->menuView().isSelectable(BasecampMyroomTop::kCraftButton), craft);
    EXPECT_TRUE(myroom->menuView().isSelectable(0));
    EXPECT_TRUE(myroom->menuView().isSelectable(5));
  }

  // The private room of the room select's hero: hero 1 unlocked, 2 not.
  BasecampRoomSelect* rooms = BasecampRoomSelect::getInstance();
  for (std::int32_t hero : {1, 2}) {
    rooms->setSelectedHero(hero);
    auto* room = dynamic_cast<BasecampPrivateRoom*>(menu->createPage(BasecampPrivateRoom::kPageId));
    ASSERT_NE(room, nullptr);
    EXPECT_EQ(room->roomHeroId(), hero);
    EXPECT_EQ(room->getTalkHero(), hero);
    // The talk's 255 is no page: the menus are never asked for it.
    EXPECT_EQ(room->buttonPage(0), -1);
    EXPECT_EQ(room->menuView().getIdAt(0), -1);
    EXPECT_EQ(room->buttonPage(1), 15);
    EXPECT_EQ(room->menuView().isSelectable(1), hero == 1) << hero;
    EXPECT_EQ(room->backPage(), 36);
  }
}

TEST_F(DormitoryPagesTest, AResidentsRoomShowsItsBackgroundPicture) {
  ASSERT_NE(visit("st900"), nullptr);
  for (std::int32_t resident : {13, 14, 29, 30}) EXPECT_EQ(BasecampPrivateRoom::backgroundOf(resident), 5) << resident;
  for (std::int32_t resident : {1, 12, 24, 31}) EXPECT_EQ(BasecampPrivateRoom::backgroundOf(resident), 4) << resident;
  BasecampMenuTask* menu = BasecampMenuTask::getInstance();
  BackgroundTask* background = BackgroundTask::getInstance();
  Background2dWeaponTextureManager* picture = Background2dWeaponTextureManager::getInstance();
  ASSERT_NE(background, nullptr);
  ASSERT_NE(picture, nullptr);
  struct Case {
    std::int32_t resident, background;
  };
  for (const Case& c : {Case{29, 5}, Case{12, 4}}) {
    BasecampRoomSelect::getInstance()->setSelectedHero(c.resident);
    menu->openPage(BasecampPrivateRoom::kPageId);
    ASSERT_EQ(menu->currentPageId(), BasecampPrivateRoom::kPageId);
    EXPECT_EQ(background->pictureId(), c.background) << c.resident;
    EXPECT_EQ(picture->characterId(), c.resident);
    menu->removeCurrentPage();
    menu->clearCurrentPage();
  }
}

TEST_F(DormitoryPagesTest, TheResidentsStatusReturnsToItsPrivateRoomWhichIsMadeAgain) {
  ASSERT_NE(visit("st900"), nullptr);
  BasecampMenuTask* menu = BasecampMenuTask::getInstance();
  BasecampRoomSelect::getInstance()->setSelectedHero(1);
  // Entered from the dormitory: the status page shows the resident and
  // leaves to the private room.
  menu->setReturnTopKind(BasecampMenuTask::kTopFloorSelect);
  auto* status = dynamic_cast<MenuGalleryHeroStatus*>(menu->createPage(MenuGalleryHeroStatus::kPageId));
  ASSERT_NE(status, nullptr);
  EXPECT_EQ(status->getReturnPage(), BasecampPrivateRoom::kPageId);
  // The private room died when the status page opened; the status page's
  // close has it made again, with the same resident.
  ASSERT_EQ(menu->findPage(BasecampPrivateRoom::kPageId), nullptr);
  menu->preparePage(BasecampPrivateRoom::kPageId);
  auto* room = dynamic_cast<BasecampPrivateRoom*>(menu->findPage(BasecampPrivateRoom::kPageId));
  ASSERT_NE(room, nullptr);
  EXPECT_EQ(room->roomHeroId(), 1);
  // A held page and ids outside the menus' range make nothing more.
  const std::int32_t pages = menu->pageCount();
  for (std::int32_t id : {BasecampPrivateRoom::kPageId, -2, -1, 63}) menu->preparePage(id);
  EXPECT_EQ(menu->pageCount(), pages);
}

}  // namespace
}  // namespace vask::test
