// The enemy's small operations: the ray probes around it (how many rays,
// how long, which ray answers), its placement at its own spawn point, its
// difficulty class, whether its defeat is announced, the groups of its
// unit's members and the lock-on entries of a part list.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/collision/physics/collision_manager.h"
#include "engine/collision/physics/collision_object.h"
#include "engine/core/name_id.h"
#include "engine/core/random.h"
#include "game/actor/actor_geometry.h"
#include "game/enemy/actor/actor_enemy_base.h"
#include "game/enemy/area/enemy_area_manager.h"
#include "game/enemy/unit/enemy_unit_base.h"
#include "game/rules/territory_sector.h"
#include "tests/game/chara/control/enemy/enemy_world.h"
#include "tests/game/enemy/actor/stage_walls.h"
#include "tests/game/enemy/area/area_range_fixture.h"
#include "tests/game/enemy/manager/enemy_manager_fixture.h"

namespace vask::test::actor_enemy_placement_test {

using ovn::math::Vector4;

constexpr float kTwoPi = 6.28318530718f;

// Area 0x72's ground stands at 3, every other area's at 0.
std::int32_t raisedAreaGround(std::int32_t area, const ovn::math::Vector4&, float& height) {
  height = area == 0x72 ? 3.0f : 0.0f;
  return 1;
}

class PlacedEnemy final : public Actor_EnemyBase {
public:
  PlacedEnemy(ovn::TaskBase* parent, std::int32_t kind, std::int32_t level) : Actor_EnemyBase(parent, "PLACED") {
    charaId_ = kind;
    level_ = level;
    applyKindFlags();
  }
};

class EnemyPlacementTest : public EnemyManagerFixture {
protected:
  void SetUp() override {
    EnemyManagerFixture::SetUp();
    walls_ = std::make_unique<StageWalls>();
    ovn::setRandomSeed(4321);
  }
  void TearDown() override {
    walls_.reset();
    setAreaHeightSource(nullptr);
    EnemyManagerFixture::TearDown();
    ovn::randomSeed.store(seed_);
  }
  PlacedEnemy* make(std::int32_t kind, std::int32_t level = 0) {
    auto* enemy = new ("PlacedEnemy") PlacedEnemy(manager_->container(0), kind, level);
    enemy->setTeam(1);
    return enemy;
  }
  jux::CollisionObjectStatic* wall(float x, float z, float hx, float hz) { return walls_->wall(x, z, hx, hz); }
  // A post 0.3 wide standing at distance along yaw from the origin.
  jux::CollisionObjectStatic* postAt(float yaw, float distance) {
    return wall(distance * std::sin(yaw), distance * std::cos(yaw), 0.15f, 0.15f);
  }
  // The start angle the next probe draws.
  static float nextStart() {
    std::uint32_t state = ovn::randomSeed.load();
    return ovn::randomFloatRange(&state, -kTwoPi, kTwoPi);
  }
  static Vector4 along(float yaw, float length) {
    return Vector4{length * std::sin(yaw), 0.0f, length * std::cos(yaw), 0.0f};
  }
  static void expectNear(const Vector4& got, const Vector4& want) {
    EXPECT_NEAR(got.x, want.x, 1e-4f);
    EXPECT_NEAR(got.y, want.y, 1e-4f);
    EXPECT_NEAR(got.z, want.z, 1e-4f);
  }

  std::unique_ptr<StageWalls> walls_;
  std::uint32_t seed_ = ovn::randomSeed.load();
};

TEST_F(EnemyPlacementTest, TheNearestWallProbeClampsItsRaysAndStopsAtTheFirstFreeOne) {
  // A post on the first ray: the second one, a step of 2 pi / n further,
  // is free and answers, at the probe's length (2 when none is given).
  struct Case {
    std::int32_t count;
    float length;
    std::int32_t rays;
    float reach;
  };
  const Case cases[] = {{1, 0.0f, 3, 2.0f}, {20, 3.0f, 10, 3.0f}, {6, -1.0f, 6, 2.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    PlacedEnemy* enemy = make(501);
    const float start = nextStart();
    jux::CollisionObjectStatic* post = postAt(start, 1.0f);
    Vector4 out;
    bool allHit = true;
    EXPECT_EQ(&enemy->probeNearestWall(out, c.count, c.length, allHit), &out);
    EXPECT_FALSE(allHit);
    expectNear(out, along(start + kTwoPi / static_cast<float>(c.rays), c.reach));
    jux::CollisionManager::instance_->removeObject(post);
  }
}

TEST_F(EnemyPlacementTest, WalledInTheNearestWallProbeAnswersTheNearestHit) {
  PlacedEnemy* enemy = make(501);
  wall(3.0f, 0.0f, 0.25f, 6.0f);
  wall(-3.0f, 0.0f, 0.25f, 6.0f);
  wall(0.0f, 1.5f, 6.0f, 0.25f);  // the nearest: 1.25 away along +z
  wall(0.0f, -3.0f, 6.0f, 0.25f);
  Vector4 out;
  bool allHit = false;
  enemy->probeNearestWall(out, 10, 6.0f, allHit);
  EXPECT_TRUE(allHit);
  // No ray runs shorter than one that meets the near wall square on.
  const float d = std::sqrt(out.x * out.x + out.z * out.z);
  EXPECT_GE(d, 1.25f - 1e-3f);
  EXPECT_NEAR(out.z, 1.25f, 1e-3f);
  EXPECT_LE(d, 1.25f / std::cos(kTwoPi / 20.0f) + 1e-3f);
}

TEST_F(EnemyPlacementTest, TheFreeDirectionProbeCastsEveryRayAndKeepsTheLastFreeOne) {
  PlacedEnemy* enemy = make(501);
  Actor_EnemyBase::FreeDirectionProbe probe;
  // Nothing around: 20 asks for 10 rays, the last of them 36 degrees short
  // of the first.
  float start = nextStart();
  EXPECT_EQ(&enemy->probeFreeDirection(probe, 20, 0.0f), &probe);
  EXPECT_FALSE(probe.anyHit);
  expectNear(probe.direction, along(start + 9.0f * kTwoPi / 10.0f, 1.0f));
  // A post on the last of 3 rays: the one before it answers.
  start = nextStart();
  postAt(start + 2.0f * kTwoPi / 3.0f, 1.0f);
  enemy->probeFreeDirection(probe, 1, 0.0f);
  EXPECT_TRUE(probe.anyHit);
  expectNear(probe.direction, along(start + kTwoPi / 3.0f, 1.0f));
  // Walled in: the nearest hit's direction, as a unit vector.
  wall(0.0f, 1.5f, 6.0f, 0.25f);
  wall(0.0f, -1.5f, 6.0f, 0.25f);
  wall(1.5f, 0.0f, 0.25f, 6.0f);
  wall(-1.5f, 0.0f, 0.25f, 6.0f);
  enemy->probeFreeDirection(probe, 8, 4.0f);
  EXPECT_TRUE(probe.anyHit);
  EXPECT_NEAR(std::hypot(probe.direction.x, probe.direction.z), 1.0f, 1e-4f);
  EXPECT_FLOAT_EQ(probe.direction.y, 0.0f);
}

TEST_F(EnemyPlacementTest, PlacingAtTheOwnSpawnPointPutsTheEnemyOnTheGroundFacingItsLookAt) {
  setAreaHeightSource(&flatGround);
  for (const std::int32_t kind : {501, 605}) {
    SCOPED_TRACE(kind);
    PlacedEnemy* enemy = make(kind);
    enemy->setOwnSpawnPoint(Vector4{4.0f, 7.0f, -2.0f, 0.0f}, 3.0f);
    enemy->setOwnSpawnLookAt(Vector4{4.0f, 20.0f, 5.0f, 0.0f});
    enemy->placeAtSpawnPoint();
    // Without a unit of several members there is no scatter.
    EXPECT_FLOAT_EQ(enemy->getPosition().x, 4.0f);
    EXPECT_FLOAT_EQ(enemy->getPosition().z, -2.0f);
    // The floating kind keeps the height given; others stand on the ground
    // (the manager's probe puts them 0.1 above it).
    EXPECT_FLOAT_EQ(enemy->getPosition().y, kind == 605 ? 7.0f : 0.1f);
    EXPECT_FLOAT_EQ(enemy->homePosition().y, enemy->getPosition().y);
    // Facing +z, level, whatever the look-at's height.
    EXPECT_NEAR(enemy->getRotation().y, 0.0f, 1e-5f);
    EXPECT_NEAR(enemy->getRotation().x, 0.0f, 1e-5f);
  }
  // In a unit of several members the point is scattered by the enemy's own
  // radius; a look-at on the spawn point leaves the facing as it was.
  EnemyUnitBase* unit = manager->createBattleUnit(1, 1, 1);
  PlacedEnemy* member = make(501);
  unit->addMember(member);
  unit->addMember(make(501));
  member->setRotation(Vector4{0.0f, 1.0f, 0.0f, 0.0f});
  member->setOwnSpawnPoint(Vector4{0.0f, 0.0f, 0.0f, 0.0f}, 0.5f);
  member->setOwnSpawnLookAt(Vector4{0.0f, 3.0f, 0.0f, 0.0f});
  bool moved = false;
  for (int draw = 0; draw < 8; ++draw) {
    member->placeAtSpawnPoint();
    EXPECT_LE(std::fabs(member->getPosition().x), 0.5f);
    EXPECT_LE(std::fabs(member->getPosition().z), 0.5f);
    moved = moved || member->getPosition().x != 0.0f;
  }
  EXPECT_TRUE(moved);
  EXPECT_FLOAT_EQ(member->getRotation().y, 1.0f);
  EXPECT_FLOAT_EQ(member->getRotation().x, 0.0f);
}

TEST_F(EnemyPlacementTest, TheSpawnPointStandsOnTheGroundOfTheAreaThatHoldsIt) {
  setAreaHeightSource(&raisedAreaGround);
  EnemyAreaManager* areas = EnemyAreaManager::createInstance(root_);
  ASSERT_NE(areas, nullptr);
  addAreaCircle(*areas, 0x72, 0, Vector4{20.0f, 0.0f, 0.0f, 0.0f}, 5.0f);
  PlacedEnemy* enemy = make(501);
  enemy->setArea(0x71, 1);
  // Outside every range the enemy's own area's ground; inside one, that
  // area's.
  enemy->setOwnSpawnPoint(Vector4{0.0f, 1.0f, 0.0f, 0.0f}, -1.0f);
  enemy->placeAtSpawnPoint();
  EXPECT_FLOAT_EQ(enemy->getPosition().y, 0.1f);
  enemy->setOwnSpawnPoint(Vector4{21.0f, 1.0f, 0.0f, 0.0f}, -1.0f);
  enemy->placeAtSpawnPoint();
  EXPECT_FLOAT_EQ(enemy->getPosition().y, 3.1f);
  EnemyAreaManager::destroy();
}

TEST_F(EnemyPlacementTest, TheDifficultyClassWordFollowsKindLevelTeamAndFlags) {
  struct Case {
    std::int32_t kind;
    std::int32_t level;
    std::int32_t team;  // 0: the player's (no player actor)
    bool column27;
    bool boss;
    std::uint16_t word;
  };
  const Case cases[] = {
      {501, 1, 1, false, false, 0x8},    {501, 1, 0, false, false, 0xC},   {501, 1, 1, true, false, 0xA},
      {501, 1, 1, false, true, 0x18},    {505, 300, 1, false, false, 0x28}, {505, 301, 1, false, false, 0x28},
      {505, 302, 1, false, false, 0x8},  {701, 1, 1, false, false, 0x18},  {701, 100, 1, false, false, 0x98},
      {701, 101, 1, false, false, 0x418}, {601, 100, 1, false, false, 0x8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.kind << " level " << c.level);
    PlacedEnemy* enemy = make(c.kind, c.level);
    enemy->setTeam(c.team);
    if (c.column27) enemy->addFlags4(Actor_EnemyBase::kColumn27Flag);
    if (c.boss) enemy->addFlags2(ActorMajor::kBoss);
    std::uint16_t word = 0xFFFF;
    EXPECT_EQ(&enemy->difficultyClassFlags(word), &word);
    EXPECT_EQ(word, c.word);
  }
}

TEST_F(EnemyPlacementTest, ADefeatIsAnnouncedForTheFloatingKindAndAGadgetRunningOutOfEntries) {
  EXPECT_TRUE(make(605)->isDefeatAnnounced());
  PlacedEnemy* soldier = make(501);
  EXPECT_FALSE(soldier->isDefeatAnnounced());

  TerritoryRecord record;
  TerritorySector gadget;
  gadget.record = &record;
  EnemyUnitBase* unit = manager->createBattleUnit(1, 1, 1);
  unit->setSector(&gadget);
  unit->addMember(soldier);
  const auto entry = [](std::int32_t value, bool alive, float gauge) {
    TerritoryRecord::Entry e;
    e.value = value;
    e.alive = alive;
    e.gauge = gauge;
    return e;
  };
  // Two entries of value 2 alive with gauge: not yet.
  for (const auto& e : {entry(2, true, 1.0f), entry(2, true, 0.5f), entry(2, false, 1.0f), entry(2, true, 0.0f),
                        entry(1, true, 1.0f)}) {
    record.entries.push(e);
  }
  // Not bound to the gadget: never.
  unit->setOptionBits(0);
  EXPECT_FALSE(soldier->isDefeatAnnounced());
  unit->setOptionBits(EnemyUnitBase::kOptionGadgetBound);
  EXPECT_FALSE(soldier->isDefeatAnnounced());
  // One of them spent: fewer than two are left.
  record.entries[1].gauge = 0.0f;
  EXPECT_TRUE(soldier->isDefeatAnnounced());
  // A gadget without a record announces nothing.
  gadget.record = nullptr;
  EXPECT_FALSE(soldier->isDefeatAnnounced());
  unit->setSector(nullptr);
}

TEST_F(EnemyPlacementTest, FiveMembersInGroupsOfTwoMakeThreeGroups) {
  EnemyUnitBase* unit = manager->createBattleUnit(1, 1, 1);
  ASSERT_EQ(unit->getQueryGroupSize(), 2);
  std::vector<PlacedEnemy*> members;
  for (int i = 0; i < 5; ++i) {
    members.push_back(make(501));
    members.back()->setActive(true);
    unit->addMember(members.back());
  }
  EXPECT_EQ(unit->groupCount(), 3);
  EXPECT_EQ(unit->memberOfGroup(1, 1), members[3]);
  EXPECT_EQ(unit->memberOfGroup(2, 0), members[4]);
  EXPECT_EQ(unit->memberOfGroup(2, 1), nullptr);
  EXPECT_EQ(unit->memberOfGroup(3, 0), nullptr);
  EXPECT_EQ(unit->memberOfGroup(0, 2), nullptr);
  // The first member of a group that is active and not defeated.
  members[2]->addActorFlags(ActorBase::kActorDefeated);
  EXPECT_EQ(unit->firstActiveInGroup(1), members[3]);
  members[3]->setActive(false);
  EXPECT_EQ(unit->firstActiveInGroup(1), nullptr);
  EXPECT_EQ(unit->firstActiveInGroup(0), members[0]);
  EXPECT_EQ(unit->firstActiveInGroup(3), nullptr);
}

TEST(LockonPartEntries, AnEntryIsOnWithTheNamesIdAndPositionAndANullNameAddsNone) {
  ovn::SimpleVector<AttachPoint> parts;
  addLockonPartEntry(parts, nullptr, Vector4{});
  EXPECT_EQ(parts.count(), 0u);
  addLockonPartEntry(parts, "Spine", Vector4{1.0f, 2.0f, 3.0f, 0.0f});
  ASSERT_EQ(parts.count(), 1u);
  EXPECT_EQ(parts[0].used, 1);
  EXPECT_EQ(parts[0].jointHash, ovn::crc32String("Spine"));
  EXPECT_FLOAT_EQ(parts[0].offset.y, 2.0f);
  EXPECT_EQ(parts[0].flags[0], 0);
  EXPECT_EQ(parts[0].flags[1], 0);
}

}  // namespace vask::test::actor_enemy_placement_test
