// Every special shot kind at once through the real task tree: a fan of 20
// shots of each kind (orbits, strikes, sweeps, chains, soldiers, volleys,
// weapon gates, rays) against 60 enemies for 300 frames, the draw phase on
// the distribution threads, over pooled models with joints and motions
// (fewer than the shots ask for, so some run short). Every shot ends and
// every pooled model is back in the pool afterwards. Meant for the ASan
// and TSan builds too.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/collision/physics/collision_object.h"
#include "engine/collision/physics/collision_shape.h"
#include "engine/core/name_id.h"
#include "game/chara/shot/shot_launcher.h"
#include "tests/game/chara/shot/shot_crowd_fixture.h"
#include "tests/game/chara/shot/shot_model_files.h"

namespace vask::test {
namespace {

using ovn::math::Vector4;
using ovn::test::ShotRowFields;

constexpr int kKindsFan = 20;
constexpr int kKindsEnemies = 60;
constexpr int kKindsFrames = 300;

// One fan row of each special kind, with parameters that let it run its
// whole course within the 300 frames.
std::vector<ShotRowFields> kindRows() {
  std::vector<ShotRowFields> rows;
  rows.reserve(16);  // the rows fan() hands back stay put
  auto fan = [&rows](const char* name, std::int8_t kind, float speed, float lifetime, std::vector<float> params) {
    ShotRowFields f{.name = name, .kind = kind, .childShot = "KID", .count = kKindsFan, .spread = 18.0f,
                    .speed = speed, .lifetime = lifetime, .hitCount = 3, .radiusStart = 0.4f, .radiusEnd = 0.4f,
                    .flightEffect = "fx_flight", .endEffect = "fx_end", .hitEffect = "fx_hit", .reaction = "HIT"};
    for (std::size_t i = 0; i < params.size() && i < 5; ++i) f.kindParams[i] = params[i];
    rows.push_back(f);
    return &rows.back();
  };
  fan("FOLLOW", 2, 3.0f, 2.0f, {2.0f});
  fan("LIGHTNING", 7, 8.0f, 1.0f, {0.2f, 1.0f, 0.5f, 0.5f});
  fan("SPEAR", 8, 30.0f, 1.0f, {2.0f, 5.0f, 5.0f, 2.0f, 0.3f});
  fan("BOOMERANG", 9, 12.0f, 0.5f, {2.0f * ovn::math::kPi, 3.0f, 5.0f, 1.0f});
  fan("LASER", 13, 10.0f, 1.0f, {6.0f, 0.0f, 0.2f})->launchAngles[1] = 30.0f;
  fan("CRAWL", 16, 0.0f, 5.0f, {4.0f, 2.0f, 0.3f});
  ShotRowFields* counter = fan("COUNTER", 17, 0.0f, 2.0f, {});
  counter->flightModel = "shot/counter.mdl";
  counter->modelCount = 8;
  fan("VOLLEY", 5, 2.0f, 1.0f, {4.0f, 2.0f, 5.0f});
  fan("DOME", 12, 0.0f, 2.0f, {1.0f, 5.0f, 1.0f, 50.0f});
  fan("GATLING", 14, 0.0f, 2.0f, {0.2f, 8.0f});
  fan("RAY", 18, 0.3f, 1.5f, {2.0f, 0.2f, 1.0f, 2.0f});
  rows.push_back({.name = "KID", .speed = 2.0f, .lifetime = 0.2f, .hitCount = 1, .radiusStart = 0.3f,
                  .radiusEnd = 0.3f, .reaction = "HIT"});
  // Pool rows: the models the kinds take by name.
  rows.push_back({.name = "SOLDIERS", .flightModel = "ch014_w53_00_s.chr", .modelCount = 40});
  rows.push_back({.name = "SEGMENTS", .flightModel = "ch021_w13_00_atk4.chr", .modelCount = 40});
  rows.push_back({.name = "FEW_WEAPONS", .flightModel = "ch008_w32_00.mdl", .modelCount = 10});
  rows.push_back({.name = "MANY_WEAPONS", .flightModel = "ch008_w33_00.mdl", .modelCount = 10});
  return rows;
}

class ShotKindsCrowdTest : public ShotCrowdFixture {
protected:
  void SetUp() override {
    startWorld({"fx_flight", "fx_hit", "fx_end", "xb_ch007_act_005_02", "xb_ch014_act_005_00",
                "xb_ch014_act_005_02", "xb_ch014_act_005_01", "xb_ch021_act_004_01", "xb_ch021_act_004_02"});
    floorShape_ = new ("TestFloor") jux::CollisionShapeBox(200.0f, 1.0f, 200.0f);
    floor_ = new ("TestFloor") jux::CollisionObjectStatic(floorShape_, jux::CollisionFilter{1, 0xffff, 7}, nullptr);
    floor_->setPosition(Vector4{0.0f, -0.5f, 0.0f, 0.0f});
    jux::CollisionManager::instance_->addObject(floor_);

    ShotParameterDB::setModelSource(&JointedShotModelSource::instance());
    std::vector<ShotModelJoint> joints(8);
    for (int j = 2; j < 8; ++j) {
      joints[j].translation = Vector4{static_cast<float>(j) - 4.5f, 4.0f, 0.0f, 0.0f};
      joints[j].rotation = Vector4{0.2588190f, 0.0f, 0.0f, 0.9659258f};  // 30 degrees down
    }
    addResolvedFile("shot/counter.mdl", jointedShotModel(joints));
    addResolvedFile("shot/two.mdl", jointedShotModel(2));
    addResolvedFile("shot/motion.mtb", emptyMotion(0.5f));
    addResolvedFile("ch014_w53_00_s.chr", shotChr("shot/two.mdl", {"shot/motion.mtb", "shot/motion.mtb",
                                                                   "shot/motion.mtb"}));
    addResolvedFile("ch021_w13_00_atk4.chr", shotChr("shot/two.mdl", {"shot/motion.mtb"}));
    addResolvedFile("ch008_w32_00.mdl", jointedShotModel(21));
    addResolvedFile("ch008_w33_00.mdl", jointedShotModel(59));
    std::vector<ovn::test::DbRecord> rows;
    for (const ShotRowFields& f : kindRows()) rows.push_back(ovn::test::shotRow(f));
    startShots(rows, &launchShot);
  }
  void TearDown() override {
    jux::CollisionManager::instance_->removeObject(floor_);
    delete floor_;
    delete floorShape_;
    ShotCrowdFixture::TearDown();
    ShotParameterDB::setModelSource(nullptr);
  }

  static std::int32_t pooledModelsInUse() {
    std::int32_t n = 0;
    const auto& pool = ShotParameterDB::instance().pool();
    for (std::uint32_t i = 0; i < pool.count(); ++i) n += pool[i].inUse ? 1 : 0;
    return n;
  }

  jux::CollisionShapeBase* floorShape_ = nullptr;
  jux::CollisionObjectBase* floor_ = nullptr;
};

TEST_F(ShotKindsCrowdTest, TwentyShotsOfEveryKindAgainstSixtyEnemiesEndAndGiveEveryModelBack) {
  makeCrowd(kKindsEnemies);
  owner_->changeState(20, false, 0);  // the attack the gatling fires in
  std::vector<std::string> kinds;
  for (const ShotRowFields& f : kindRows()) {
    if (f.count == kKindsFan) kinds.push_back(f.name);
  }
  std::int32_t mostShots = 0;
  std::int32_t mostModels = 0;
  for (int frame = 0; frame < kKindsFrames; ++frame) {
    // A fan of each kind, one kind a frame, turning.
    if (frame < static_cast<int>(kinds.size())) {
      launch(kinds[static_cast<std::size_t>(frame)].c_str(), 0.9f * static_cast<float>(frame));
    }
    runFrame();
    mostShots = std::max(mostShots, manager_->getActorCount(ActorBase::kCategoryShot));
    mostModels = std::max(mostModels, pooledModelsInUse());
  }
  EXPECT_GE(mostShots, kKindsFan * 3);
  // The pool ran dry: the soldiers and segments asked for more.
  EXPECT_EQ(mostModels, static_cast<std::int32_t>(ShotParameterDB::instance().pool().count()));
  EXPECT_GT(damageTaken(), 0u);
  EXPECT_EQ(manager_->getActorCount(ActorBase::kCategoryShot), 0);
  EXPECT_EQ(pooledModelsInUse(), 0);
}

}  // namespace
}  // namespace vask::test
