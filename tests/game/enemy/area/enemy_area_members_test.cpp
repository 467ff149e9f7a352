// The member actors of a unit: the unit flags object's table, an actor left
// untouched without one, and the placement of a hero unit record's member
// (from the pool, by the area's transform; refused while its hero is there
// or it is unloaded).
#include <gtest/gtest.h>

#include <string>

#include "engine/core/json.h"
#include "engine/core/matrix.h"
#include "engine/core/name_id.h"
#include "game/actor/actor_base.h"
#include "game/enemy/area/enemy_area_manager.h"
#include "game/enemy/manager/enemy_manager.h"
#include "tests/game/actor/actor_fixture.h"
#include "tests/game/enemy/manager/enemy_manager_fixture.h"
#include "tests/support/unit_flags_writer.h"

namespace vask {
namespace enemy_area_members_test {

using ovn::test::UnitFlags;

// An actor of a character id that keeps the item it drops, as heroes do.
class MemberActor final : public test::RecordingActor {
public:
  MemberActor(ovn::TaskBase* parent, std::int32_t charaId)
      : RecordingActor(parent, "member", kCategoryNone, log) {
    charaId_ = charaId;
  }
  void setDropItemId(std::int32_t item) override { drop = item; }
  std::int32_t getDropItemId() const override { return drop; }
  std::int32_t drop = 77;
  test::Log log;
};

class UnitFlagsTest : public test::ActorFixture {
protected:
  // The actor after the object of text, every flag word's bits of the
  // table set first so that a clear shows.
  struct Result {
    bool noDamage, undead, boss, entersScene, classChange, initialChange;
    std::int32_t item;
  };
  Result apply(const std::string& text, std::int32_t charaId, bool startSet) {
    MemberActor* actor = new ("member") MemberActor(root_, charaId);
    if (startSet) {
      actor->addActorFlags(ActorBase::kActorNoDamage | ActorBase::kActorUndead);
      actor->addFlags3(EnemyAreaManager::kMemberEntersScene);
      actor->addFlags4(EnemyAreaManager::kMemberClassChange | EnemyAreaManager::kMemberInitialChange);
    }
    ovn::JsonDocument document;
    document.parse(text.c_str());
    EXPECT_FALSE(document.error()) << text;
    EnemyAreaManager::applyUnitFlags(*actor, document.root());
    const Result result{actor->hasActorFlag(ActorBase::kActorNoDamage),
                        actor->hasActorFlag(ActorBase::kActorUndead),
                        (actor->getFlags2() & EnemyAreaManager::kMemberBoss) != 0,
                        (actor->getFlags3() & EnemyAreaManager::kMemberEntersScene) != 0,
                        (actor->getFlags4() & EnemyAreaManager::kMemberClassChange) != 0,
                        (actor->getFlags4() & EnemyAreaManager::kMemberInitialChange) != 0,
                        actor->drop};
    actor->destroyNow();
    return result;
  }
};

TEST_F(UnitFlagsTest, EachKeyFollowsItsRowOfTheTable) {
  struct Case {
    const char* name;
    UnitFlags flags;
    std::int32_t charaId;
    bool startSet;
    Result expected;
  };
  UnitFlags all;
  all.noDamage = all.undead = all.boss = all.enterScene = all.classChange = all.initialChange = "true";
  all.itemDrop = "12";
  UnitFlags allFalse;
  allFalse.noDamage = allFalse.undead = allFalse.boss = allFalse.enterScene = "false";
  allFalse.classChange = allFalse.initialChange = "false";
  UnitFlags fraction;
  fraction.itemDrop = "1.5";
  UnitFlags huge;
  huge.itemDrop = "4294967296";
  UnitFlags wrongKind;  // a number where a bool belongs reads as false
  wrongKind.noDamage = wrongKind.enterScene = wrongKind.classChange = "1";
  const Case cases[] = {
      {"all true, hero 1", all, 1, false, {true, true, true, true, true, true, 12}},
      {"all true, hero 2", all, 2, false, {true, true, true, true, true, true, 12}},
      {"all true, other id", all, 3, false, {true, true, true, true, false, false, 12}},
      {"all false clear", allFalse, 1, true, {false, false, false, false, false, false, -1}},
      // Absent: the damage flags untouched, enter scene set, changes cleared.
      {"empty object, set", {}, 1, true, {true, true, false, true, false, false, -1}},
      {"empty object, clear", {}, 1, false, {false, false, false, true, false, false, -1}},
      {"item with a fraction", fraction, 1, false, {false, false, false, true, false, false, 0}},
      {"item past 32 bits", huge, 1, false, {false, false, false, true, false, false, -1}},
      {"wrong kinds", wrongKind, 1, true, {false, true, false, false, false, false, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Result got = apply(ovn::test::writeUnitFlags(c.flags), c.charaId, c.startSet);
    EXPECT_EQ(got.noDamage, c.expected.noDamage);
    EXPECT_EQ(got.undead, c.expected.undead);
    EXPECT_EQ(got.boss, c.expected.boss);
    EXPECT_EQ(got.entersScene, c.expected.entersScene);
    EXPECT_EQ(got.classChange, c.expected.classChange);
    EXPECT_EQ(got.initialChange, c.expected.initialChange);
    EXPECT_EQ(got.item, c.expected.item);
  }
}

TEST_F(UnitFlagsTest, WithoutAnObjectNothingIsTouched) {
  for (const char* text : {"[true]", "[]"}) {
    SCOPED_TRACE(text);
    const Result got = apply(text, 1, true);
    EXPECT_TRUE(got.noDamage && got.undead && got.entersScene && got.classChange && got.initialChange);
    EXPECT_FALSE(got.boss);
    EXPECT_EQ(got.item, 77);
  }
  MemberActor* actor = new ("member") MemberActor(root_, 1);
  EnemyAreaManager::applyUnitFlags(*actor, nullptr);
  EXPECT_EQ(actor->drop, 77);
  EXPECT_FALSE(actor->getFlags3() & EnemyAreaManager::kMemberEntersScene);
  actor->destroyNow();
}

class UnitMembersTest : public test::EnemyManagerFixture {
protected:
  void SetUp() override {
    EnemyManagerFixture::SetUp();
    areas = EnemyAreaManager::createInstance(root_);
    ASSERT_NE(areas, nullptr);
    EnemyManager::HeroUnitRecord record;
    record.charaId = 1;
    std::snprintf(record.unitName, sizeof record.unitName, "rival");
    record.nameId = ovn::crc32String("rival");
    record.areaId = 7;
    record.subAreaIndex = 3;
    record.position = ovn::math::Vector4{1.0f, 2.0f, 0.0f, 0.0f};
    record.rotation = ovn::math::Vector4{0.0f, 1.5f, 0.0f, 0.0f};
    record.isBoss = true;
    index = manager->registerHeroRecord(record);
  }
  void TearDown() override {
    EnemyAreaManager::destroy();
    EnemyManagerFixture::TearDown();
  }
  // A hero of character id 1 that finished its set-up, kept in the pool.
  MemberActor* poolOne() {
    MemberActor* hero = new ("member") MemberActor(root_, 1);
    hero->addFlags2(0x20);
    EXPECT_TRUE(manager->poolHero(hero));
    return hero;
  }

  EnemyAreaManager* areas = nullptr;
  std::int32_t index = -1;
  const ovn::math::Matrix4 transform = ovn::math::translationMatrix(ovn::math::Vector4{10.0f, 0.0f, 5.0f, 0.0f});
};

TEST_F(UnitMembersTest, ARecordsMemberComesFromThePoolPlacedByTheTransform) {
  MemberActor* hero = poolOne();
  areas->spawnUnitMembersNow(index, transform);
  EXPECT_EQ(manager->getHeroRecord(index)->createFlags, EnemyAreaManager::kMemberRequestNow);
  EXPECT_EQ(manager->getPooledHeroCount(), 0);
  ASSERT_EQ(manager->getHeroActorCount(), 1);
  EXPECT_EQ(manager->getHeroActor(0), hero);
  EXPECT_STREQ(hero->getName(), "rival");
  EXPECT_EQ(hero->getAreaId(), 7);
  EXPECT_EQ(hero->getAreaMask(), 1u << 3);
  EXPECT_FLOAT_EQ(hero->getPosition().x, 11.0f);
  EXPECT_FLOAT_EQ(hero->getPosition().y, 2.0f);
  EXPECT_FLOAT_EQ(hero->getPosition().z, 5.0f);
  EXPECT_FLOAT_EQ(hero->getRotation().y, 1.5f);
  EXPECT_TRUE(hero->getFlags2() & EnemyAreaManager::kMemberBoss);
  EXPECT_TRUE(hero->hasActorFlag(EnemyAreaManager::kMemberPlaced));
  EXPECT_EQ(hero->getTeam(), 1);  // no battle scene: the other side
  EXPECT_EQ(hero->drop, 77);      // no unit flags object
  // Its hero is listed now: a second call is refused and takes no other.
  MemberActor* second = poolOne();
  areas->spawnUnitMembersNow(index, transform);
  EXPECT_EQ(manager->getPooledHeroCount(), 1);
  EXPECT_EQ(manager->getHeroActorCount(), 1);
  for (MemberActor* actor : {second, hero}) {
    manager->removeHeroActor(actor);
    actor->destroyNow();
  }
}

TEST_F(UnitMembersTest, NothingForAnUnloadedOrUnknownRecord) {
  MemberActor* hero = poolOne();
  manager->getHeroRecord(index)->notLoaded = true;
  areas->spawnUnitMembersNow(index, transform);
  areas->spawnUnitMembersNow(index + 1, transform);
  EXPECT_EQ(manager->getPooledHeroCount(), 1);
  EXPECT_EQ(manager->getHeroActorCount(), 0);
  EXPECT_EQ(manager->getHeroRecord(index)->createFlags, 0);
  // Set up by hand with unit flags: they apply after the record's boss flag,
  // and an index outside 0 to 31 adds no sub-area bit.
  manager->getHeroRecord(index)->subAreaIndex = 40;
  manager->getHeroRecord(index)->isBoss = false;
  ovn::JsonDocument flags;
  flags.parse("{\"boss\": true, \"item_drop\": 5}");
  areas->setUpMember(index, *hero, transform, flags.root());
  EXPECT_EQ(hero->getAreaMask(), 0u);
  EXPECT_TRUE(hero->getFlags2() & EnemyAreaManager::kMemberBoss);
  EXPECT_EQ(hero->drop, 5);
  areas->setUpMember(index, *hero, transform, nullptr);  // listed once only
  EXPECT_EQ(manager->getHeroActorCount(), 1);
  manager->removeHeroActor(hero);
  hero->destroyNow();
}

// Calling back an unloaded hero places it again by its area's transform;
// one whose area has no record stays out of play.
TEST_F(UnitMembersTest, ACalledBackHeroIsPlacedByItsAreasTransform) {
  MemberActor* hero = poolOne();
  EnemyManager::HeroUnitRecord* record = manager->getHeroRecord(index);
  record->notLoaded = true;
  manager->callNoLoadHeroes(record->nameId);
  EXPECT_FALSE(manager->getHeroRecord(index)->notLoaded);
  EXPECT_EQ(manager->getHeroActorCount(), 0);  // area 7 has no record yet
  areas->setSubArea(7);
  areas->setAreaTransform(7, transform);
  manager->getHeroRecord(index)->notLoaded = true;
  manager->callNoLoadHeroes(ovn::crc32String("rival"));
  ASSERT_EQ(manager->getHeroActorCount(), 1);
  EXPECT_EQ(manager->getHeroActor(0), hero);
  EXPECT_FLOAT_EQ(hero->getPosition().x, 11.0f);
  EXPECT_FLOAT_EQ(hero->getPosition().z, 5.0f);
  manager->removeHeroActor(hero);
  hero->destroyNow();
}

}  // namespace enemy_area_members_test
}  // namespace vask
