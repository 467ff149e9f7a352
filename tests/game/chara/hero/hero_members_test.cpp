// The hero's aim target handle and its ailment query.
#include <gtest/gtest.h>

#include "tests/game/chara/hero/hero_manager_fixture.h"

namespace vask::test::hero_members_test {
namespace {

class HeroMembersTest : public ::testing::Test {
protected:
  HeroManagerWorld world_;
};

TEST_F(HeroMembersTest, AnEmptyHandleAimsAtNothingAndTheArgumentIsAlwaysReleased) {
  Hero* hero = world_.hero(1, 0);
  Hero* target = world_.hero(2, 1);
  ASSERT_TRUE(hero && target);

  ovn::WeakHandle empty;
  hero->setAimTarget(empty, 3);
  EXPECT_EQ(hero->getAimTarget(), nullptr);
  hero->releaseAimTarget();  // nothing to release
  EXPECT_EQ(hero->getAimTarget(), nullptr);

  ovn::WeakHandle handle = target->getSelfHandle();
  ASSERT_TRUE(handle.isAlive());
  hero->setAimTarget(handle, 2);
  EXPECT_EQ(hero->getAimTarget(), target);
  EXPECT_EQ(hero->getAimPart(), 2);
  EXPECT_EQ(handle.block(), nullptr);

  // An empty handle replaces a held target.
  hero->setAimTarget(empty, 0);
  EXPECT_EQ(hero->getAimTarget(), nullptr);
}

TEST_F(HeroMembersTest, AilmentsAreModifierTwoAndFiveToTen) {
  Hero* hero = world_.hero(1, 0);
  ASSERT_NE(hero, nullptr);
  for (std::int32_t k = 1; k <= 11; ++k) {
    hero->getHeroStatus().setAilmentActive(k, true);
    EXPECT_EQ(hero->anyAilmentActive(), k == 2 || (k >= 5 && k <= 10)) << k;
    hero->getHeroStatus().setAilmentActive(k, false);
  }
}

}  // namespace
}  // namespace vask::test::hero_members_test
