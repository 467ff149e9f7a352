// A sub area's live-unit count: the enemy manager's units of its area and
// sub areas that carry option bit 7 and still have a living member.
#include <gtest/gtest.h>

#include "game/database/minion_param.h"
#include "game/enemy/actor/actor_enemy_base.h"
#include "game/enemy/area/enemy_area_manager.h"
#include "game/enemy/unit/enemy_unit_base.h"
#include "tests/game/enemy/manager/enemy_manager_fixture.h"

namespace vask::test::enemy_area_live_units_test {

class LiveEnemy final : public Actor_EnemyBase {
public:
  explicit LiveEnemy(ovn::TaskBase* parent) : Actor_EnemyBase(parent, "LIVE") {
    charaId_ = 501;
    applyKindFlags();
    addActorFlags(kActorActive);
  }
};

class EnemyAreaLiveUnitsTest : public EnemyManagerFixture {
protected:
  // A unit of area 5 in sub areas mask with one member, alive or defeated.
  void unit(std::uint32_t mask, bool liveOption, bool alive, std::int32_t area = 5) {
    EnemyUnitBase* made = manager->createBattleUnit(area, minionEquipmentKind(501), 1);
    ASSERT_NE(made, nullptr);
    made->setAreaId(area);
    made->setSubAreaMask(mask);
    if (liveOption) made->setOptionBit(7);
    auto* member = new ("LiveEnemy") LiveEnemy(manager_->container(0));
    member->setTeam(1);
    ASSERT_TRUE(made->addMember(member));
    if (!alive) member->addActorFlags(ActorBase::kActorDefeated);
  }
};

TEST_F(EnemyAreaLiveUnitsTest, CountsLivingMarkedUnitsOfTheSubAreas) {
  EnemyAreaManager* areas = EnemyAreaManager::createInstance(root_);
  ASSERT_NE(areas, nullptr);
  areas->setSubArea(5);
  ASSERT_NE(areas->addSubArea(5, 1), nullptr);
  ASSERT_NE(areas->addSubArea(5, 2), nullptr);
  unit(0x2, true, true);
  unit(0x6, true, true);
  unit(0x2, false, true);   // not marked
  unit(0x2, true, false);   // wiped out
  unit(0x4, true, true);    // another sub area
  unit(0x2, true, true, 6); // another area
  areas->updateLiveUnitCount(5, 0x2);
  EXPECT_EQ(areas->findSubAreaByMask(5, 0x2)->liveUnitCount, 2);
  areas->updateLiveUnitCount(5, 0x6);
  EXPECT_EQ(areas->findSubAreaByMask(5, 0x2)->liveUnitCount, 3);
  EXPECT_EQ(areas->findSubAreaByMask(5, 0x4)->liveUnitCount, 0);
}

}  // namespace vask::test::enemy_area_live_units_test
