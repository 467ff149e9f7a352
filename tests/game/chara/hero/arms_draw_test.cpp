// The weapon part drawer: the part set each kind builds for a model slot
// (with short part lists), and the rest forms and drawing rules.
#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "game/actor/actor_mob.h"
#include "game/actor/weapon_part_drawer.h"
#include "game/chara/hero/arms_draw.h"
#include "game/chara/parts/parts_guardian_bits.h"
#include "game/chara/parts/parts_mirror.h"
#include "game/chara/parts/kinds/parts_effect_kinds.h"
#include "game/chara/parts/kinds/parts_weapon_kinds.h"
#include "tests/game/chara/hero/hero_manager_fixture.h"

namespace vask::test {
namespace {

class ArmsDrawTest : public ::testing::Test {
protected:
  // A hero of kind with one part definition per id, in order, built.
  Hero* heroWithParts(std::int32_t kind, const std::vector<std::int32_t>& ids) {
    Hero* hero = world_.hero(kind, 0);
    EXPECT_NE(hero, nullptr);
    if (hero) withParts(hero, kind, ids);
    return hero;
  }
  static void withParts(ActorSimpleModel* actor, std::int32_t kind, const std::vector<std::int32_t>& ids) {
    ActorSimpleModel::modelPattern* slot = actor->slotAt(0);
    for (const std::int32_t id : ids) {
      PartsDescriptor definition;
      definition.id = id;
      slot->attachments.push(definition);
    }
    actor->createPartsFor(kind, 0);
  }
  static std::vector<std::int32_t> idsUpTo(std::int32_t count) {
    std::vector<std::int32_t> ids;
    for (std::int32_t id = 0; id < count; ++id) ids.push_back(id);
    return ids;
  }
  // Ids 0 to count - 1.
  Hero* heroWithIds(std::int32_t kind, std::int32_t count) { return heroWithParts(kind, idsUpTo(count)); }
  static std::vector<std::int32_t> partIds(ActorSimpleModel* actor) {
    std::vector<std::int32_t> ids;
    for (std::uint32_t i = 0; i < actor->getPartCount(0); ++i) ids.push_back(actor->getPartAt(static_cast<std::int32_t>(i), 0)->getId());
    return ids;
  }
  static std::vector<std::int32_t> drawnIds(ActorSimpleModel* actor) {
    std::vector<std::int32_t> ids;
    for (std::uint32_t i = 0; i < actor->getPartCount(0); ++i) {
      CharaPartsModel* part = actor->getPartAt(static_cast<std::int32_t>(i), 0);
      if (part->isVisible()) ids.push_back(part->getId());
    }
    return ids;
  }
  // A mob of charaId with part ids 0 to count - 1.
  Actor_Mob* mobWithIds(std::int32_t charaId, std::int32_t count) {
    ovn::WeakHandle handle;
    world_.manager->createMobForChara(handle, "MOB", charaId, 0, 0, nullptr, 0);
    auto* mob = dynamic_cast<Actor_Mob*>(handle.get<ActorBase>());
    EXPECT_NE(mob, nullptr);
    if (mob) withParts(mob, charaId, idsUpTo(count));
    return mob;
  }

  HeroManagerWorld world_;
};

using Ids = std::vector<std::int32_t>;

TEST_F(ArmsDrawTest, KindsMapToTheirRowsAndAliasesShareThem) {
  struct Case {
    std::int32_t kind;
    std::int32_t row;
  };
  const Case cases[] = {{1, 0}, {291, 0}, {5, 5}, {293, 6}, {292, 10}, {11, 13}, {294, 15}, {27, 20},
                        {28, 24}, {24, 29}, {17, 30}, {18, -1}, {20, -1}, {290, -1}, {295, -1}, {0, -1}};
  for (const Case& c : cases) EXPECT_EQ(ARMSDRAW::rowOfKind(c.kind), c.row) << c.kind;
}

TEST_F(ArmsDrawTest, EachKindBuildsItsPartSetInOrder) {
  // Kind 11: no part objects at all.
  EXPECT_EQ(heroWithIds(11, 4)->getPartCount(0), 0u);
  // Kind 14 with ten definitions: positions 0 to 3, 6 and 7; the second is
  // the ride.
  Hero* rider = heroWithIds(14, 10);
  EXPECT_EQ(partIds(rider), (Ids{0, 1, 2, 3, 6, 7}));
  EXPECT_NE(dynamic_cast<PartsChargeRide*>(rider->getPart(1, 0)), nullptr);
  // Kind 5: the thrown weapons and their partners come last, 9, 16, 10, 17.
  Hero* mirrors = heroWithIds(5, 18);
  const Ids ids = partIds(mirrors);
  ASSERT_EQ(ids.size(), 18u);
  EXPECT_EQ(Ids(ids.end() - 4, ids.end()), (Ids{9, 16, 10, 17}));
  auto* thrown = dynamic_cast<PartsThrownWeapon*>(mirrors->getPart(9, 0));
  ASSERT_NE(thrown, nullptr);
  EXPECT_EQ(thrown->partner(), mirrors->getPart(16, 0));
  EXPECT_EQ(mirrors->getPart(16, 0)->followModel(), &thrown->model());
  EXPECT_NE(dynamic_cast<PartsMirror*>(mirrors->getPart(12, 0)), nullptr);
  // Kind 24: the bits' carrier first; plain parts 3 to 14 and the bits hang
  // on its model, parts 0, 1 and 15 on the hero's.
  Hero* guardian = heroWithIds(24, 23);
  auto* carrier = dynamic_cast<GuardianBitController*>(guardian->getPartAt(0, 0));
  ASSERT_NE(carrier, nullptr);
  EXPECT_EQ(carrier->getId(), 2);
  EXPECT_EQ(guardian->getPartCount(0), 23u);
  EXPECT_NE(dynamic_cast<GuardianBit*>(guardian->getPart(20, 0)), nullptr);
  EXPECT_EQ(guardian->getPart(3, 0)->followModel(), &carrier->model());
  EXPECT_EQ(guardian->getPart(20, 0)->followModel(), &carrier->model());
  EXPECT_NE(guardian->getPart(15, 0)->followModel(), &carrier->model());
  // Kind 27: the eighth keeps its clip distance squared.
  auto* clip = dynamic_cast<CameraClipPart*>(heroWithIds(27, 9)->getPartAt(7, 0));
  ASSERT_NE(clip, nullptr);
  EXPECT_FLOAT_EQ(clip->clipDistanceSq(), 1.8f * 1.8f);
  // Kind 12: ids 0 and 1 are chains, a negative id is plain.
  Hero* chains = heroWithParts(12, {0, 1, -1, 2});
  EXPECT_NE(dynamic_cast<ChainPart*>(chains->getPart(1, 0)), nullptr);
  EXPECT_EQ(dynamic_cast<ChainPart*>(chains->getPart(-1, 0)), nullptr);
  // Kind 18 has no row: one plain part per definition.
  EXPECT_EQ(partIds(heroWithParts(18, {4, 2, 7})), (Ids{4, 2, 7}));
}

TEST_F(ArmsDrawTest, AShortPartListBuildsWhatExists) {
  EXPECT_EQ(partIds(heroWithIds(14, 3)), (Ids{0, 1, 2}));
  EXPECT_EQ(partIds(heroWithIds(27, 5)), (Ids{0, 1, 2, 3, 4}));
  EXPECT_EQ(heroWithIds(3, 0)->getPartCount(0), 0u);
  // Kind 5 with ten definitions: the first thrown weapon, without partner.
  Hero* mirrors = heroWithIds(5, 10);
  EXPECT_EQ(partIds(mirrors), (Ids{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
  EXPECT_EQ(static_cast<PartsThrownWeapon*>(mirrors->getPart(9, 0))->partner(), nullptr);
  // Kind 24 without the carrier's row: the rest hang on the hero.
  Hero* guardian = heroWithParts(24, {0, 1});
  EXPECT_EQ(partIds(guardian), (Ids{0, 1}));
}

TEST_F(ArmsDrawTest, RestFormsDrawTheirPartsAndSetTheMask) {
  struct Case {
    std::int32_t kind;
    std::int32_t parts;
    bool variant;
    Ids drawn;
    std::uint32_t mask;
  };
  const Case cases[] = {
      {1, 4, false, {0, 1}, 3},
      {27, 9, false, {0, 1, 3}, 11},
      {22, 7, false, {0, 2}, 5},
      {5, 18, false, {0, 1, 12, 9, 16, 10, 17}, 0x1003},
      {5, 18, true, {0, 1, 12}, 0x1003},
      {24, 19, false, {2, 0, 1}, 7},
      {11, 4, false, {}, 0},
  };
  for (const Case& c : cases) {
    Hero* hero = heroWithIds(c.kind, c.parts);
    // Everything shown first, so the clears show.
    for (std::uint32_t i = 0; i < hero->getPartCount(0); ++i) hero->getPartAt(static_cast<std::int32_t>(i), 0)->setVisible(true, true, 0);
    hero->queryPartsShown(c.variant ? 1 : 0);
    EXPECT_EQ(drawnIds(hero), c.drawn) << c.kind;
    EXPECT_EQ(hero->getPartVisibleMask(), c.mask) << c.kind;
  }
  // A kind without a row hides every part.
  Hero* other = heroWithIds(18, 3);
  other->setPartShownById(true, 1, -1);
  other->queryPartsShown(0);
  EXPECT_EQ(drawnIds(other), Ids{});
  EXPECT_FALSE(other->getWeaponPartDrawer()->resetWeaponMotion());
}

TEST_F(ArmsDrawTest, AHeroInAnotherFormFollowsThatFormsRules) {
  Hero* mimic = heroWithIds(23, 9);
  mimic->requestModelChange(27, nullptr, 1, 1);
  EXPECT_EQ(mimic->getCharaKind(), 27);
  EXPECT_EQ(mimic->getCharaId(), 23);
  mimic->queryPartsShown(0);
  EXPECT_EQ(drawnIds(mimic), (Ids{0, 1, 3}));
  mimic->setPartShown(true, 4);
  EXPECT_EQ(drawnIds(mimic), (Ids{0, 1, 4}));
}

TEST_F(ArmsDrawTest, Kind27DrawsItsThirdToFifthPartsOneAtATime) {
  Hero* hero = heroWithIds(27, 9);
  hero->setPartShown(true, 3);
  hero->setPartShown(true, 5);
  EXPECT_EQ(drawnIds(hero), (Ids{5}));
  hero->setPartShown(true, 4);
  EXPECT_EQ(drawnIds(hero), (Ids{4}));
  hero->setPartShown(true, 3);
  hero->setPartShown(false, 4);
  EXPECT_EQ(drawnIds(hero), (Ids{3}));
}

TEST_F(ArmsDrawTest, AHeldPartKeepsItsStateThroughRestFormsAndDrawParts) {
  Hero* hero = heroWithIds(27, 9);
  CharaPartsModel* held = hero->getPart(6, 0);
  held->showForMotion();
  CharaPartsModel* cleared = hero->getPart(0, 0);
  cleared->setHeld(true);
  hero->queryPartsShown(0);
  hero->setPartShown(false, 6);
  hero->setPartShown(true, 0);
  EXPECT_TRUE(held->isVisible());
  EXPECT_FALSE(cleared->isVisible());
  // Placed free, a part follows its joint again once drawn.
  CharaPartsModel* placed = hero->getPart(1, 0);
  placed->placeFree(1, {}, {}, {}, {});
  hero->setPartShown(true, 1);
  EXPECT_TRUE(placed->flags() & CharaPartsModel::kFlagFollowsJoint);
  EXPECT_TRUE(placed->facesMovement());
}

TEST_F(ArmsDrawTest, MobsOfAHeroKindDrawThroughTheInstalledDrawer) {
  // Without the game's maker a mob has no drawer and sets its parts itself.
  Actor_Mob* plain = mobWithIds(27, 9);
  EXPECT_EQ(plain->getWeaponPartDrawer(), nullptr);
  plain->setPartShown(true, 3);
  plain->setPartShown(true, 4);
  EXPECT_EQ(drawnIds(plain), (Ids{3, 4}));

  WeaponPartDrawer::setMaker([](ActorSimpleModel& owner) -> WeaponPartDrawer* { return new ARMSDRAW(&owner); });
  struct MakerReset {
    ~MakerReset() { WeaponPartDrawer::setMaker(nullptr); }
  } reset;
  // Kind 27: its own part set, and drawing part 4 clears 3 and 5.
  Actor_Mob* mob = mobWithIds(27, 9);
  ASSERT_NE(mob->getWeaponPartDrawer(), nullptr);
  EXPECT_NE(dynamic_cast<CameraClipPart*>(mob->getPartAt(7, 0)), nullptr);
  mob->setPartShown(true, 3);
  mob->setPartShown(true, 4);
  EXPECT_EQ(drawnIds(mob), (Ids{4}));
  mob->queryPartsShown(0);
  EXPECT_EQ(drawnIds(mob), (Ids{0, 1, 3}));
  EXPECT_EQ(mob->getPartVisibleMask(), 11u);
  // Not a hero kind: no drawer, plain parts.
  Actor_Mob* other = mobWithIds(100, 3);
  EXPECT_EQ(other->getWeaponPartDrawer(), nullptr);
  other->setPartShown(true, 1);
  EXPECT_EQ(drawnIds(other), (Ids{1}));
}

}  // namespace
}  // namespace vask::test
