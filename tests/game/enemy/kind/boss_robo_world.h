#pragma once
// The robot boss on its model for tests: the model, damage and move shapes
// of tests/support/boss_robo_fixture.h, the parameter file of the sample
// rows with a distinct damage rate per part, the difficulty table's part
// hit points (arms 300, forearms 200, armour 500 at a strength of 100 %),
// an enemy manager, the boss controller maker and a unit to belong to.
// makeRobo(form) sets a robot up (its states registered, its first spawn
// prepared), active, with 1000 hit points; the robot records the effects it
// plays and the effect slots it stops.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/name_id.h"
#include "game/actor/effect_request.h"
#include "game/chara/control/enemy/enemy_controller_maker.h"
#include "game/database/difficulty_db.h"
#include "game/database/minion_param.h"
#include "game/enemy/kind/actor_boss_robo.h"
#include "game/enemy/manager/enemy_manager.h"
#include "game/enemy/unit/enemy_unit_base.h"
#include "game/resource/animated_model.h"
#include "platform/file/file.h"
#include "tests/game/actor/model_actor_fixture.h"
#include "tests/support/boss_robo_fixture.h"
#include "tests/support/boss_robo_param_writer.h"
#include "tests/support/database_record_writer.h"
#include "tests/support/keyed_table_writer.h"

namespace vask::test {

class TestBossRobo final : public Actor_BossRobo {
public:
  static constexpr const char* kDamageShapes = "robo_damage.json";
  static constexpr const char* kMoveShapes = "robo_move.json";

  // Without shapes the robot stands in plain capsules.
  TestBossRobo(ovn::TaskBase* parent, std::int32_t form, EnemyUnitBase* unit, bool shapes = true)
      : Actor_BossRobo(parent, "BOSS", form), shapes_(shapes) {
    setModelFile("robo.msr", 0);
    setUnit(unit);
  }
  // The shapes are named before the states register.
  void registerStates() override {
    if (shapes_) {
      damageCollisionId_ = ovn::crc32String(kDamageShapes);
      moveCollisionId_ = ovn::crc32String(kMoveShapes);
    }
    Actor_BossRobo::registerStates();
  }
  std::int32_t playAttachedEffect(const EffectRequest& request) override {
    effects.push_back(request);
    return 0;
  }
  void stopEffectSlot(std::int32_t slot) override {
    stopped.push_back(slot);
    Actor_BossRobo::stopEffectSlot(slot);
  }
  // The slots of the effects played so far.
  std::vector<std::uint32_t> effectSlots() const {
    std::vector<std::uint32_t> out;
    for (const EffectRequest& e : effects) out.push_back(e.key);
    return out;
  }
  bool stoppedSlot(std::int32_t slot) const { return std::find(stopped.begin(), stopped.end(), slot) != stopped.end(); }
  // The model's switch of that name is on.
  bool switchOn(const char* name) {
    AnimatedModel* model = getModel(-1);
    return model && model->model().visibilitySwitchState(name);
  }

  std::vector<EffectRequest> effects;
  std::vector<std::int32_t> stopped;

private:
  bool shapes_;
};

class BossRoboFixture : public ModelActorFixture {
protected:
  static constexpr float kArmHp = 300.0f;
  static constexpr float kForearmHp = 200.0f;
  static constexpr float kArmourHp = 500.0f;

  // The sample rows with the first form's parts 1 to 5 at 10 % to 50 % and
  // the second form's armour at 60 %.
  static ovn::test::BossRoboParamRows paramRows() {
    using C = ovn::test::KeyedCell;
    ovn::test::BossRoboParamRows rows = ovn::test::sampleBossRoboParamRows();
    rows.partsDamage.clear();
    for (std::int32_t part = 0; part < BossBattleParam::kPartCount; ++part) {
      rows.partsDamage.push_back({C::integer(100), C::integer(part), C::number(10.0f * static_cast<float>(part))});
    }
    rows.partsDamage.push_back({C::integer(101), C::integer(0), C::number(60.0f)});
    rows.partsDamage.push_back({C::integer(101), C::integer(1), C::number(100.0f)});
    return rows;
  }

  void SetUp() override {
    ModelActorFixture::SetUp();
    Actor_EnemyBase::setControllerMaker(&makeEnemyController);
    addFile("robo.mdl", ovn::test::bossRoboModel());
    ovn::test::ModelSetupSpec setup;
    setup.modelFile = "robo.mdl";
    setup.motions = {{"m0.mtb", "MOT_0001"}};
    setup.radius = 2.0f;
    setup.height = 6.0f;
    addFile("robo.msr", ovn::test::writeModelSetup(setup));
    damageShapes_ = ovn::test::bossRoboDamageShapes();
    moveShapes_ = ovn::test::bossRoboMoveShapes();
    platform::file::addMemoryFile(TestBossRobo::kDamageShapes, damageShapes_.data(), damageShapes_.size());
    platform::file::addMemoryFile(TestBossRobo::kMoveShapes, moveShapes_.data(), moveShapes_.size());
    param_ = ovn::test::writeBossRoboParamFile(paramRows()).bytes;
    platform::file::addMemoryFile(BossBattleParam::kPath, param_.data(), param_.size());
    loadDifficulty();
    enemies_ = EnemyManager::create(root_);
    ASSERT_NE(enemies_, nullptr);
    enemies_->requestCollisionData(TestBossRobo::kDamageShapes);
    enemies_->requestCollisionData(TestBossRobo::kMoveShapes);
    settle();
  }
  void TearDown() override {
    for (TestBossRobo* robo : robos_) robo->setUnit(nullptr);
    destroyActors();
    EnemyManager::destroy();
    DifficultyDB::setStageRowQuery(nullptr);
    DifficultyDB::destroyInstance();
    Actor_EnemyBase::setControllerMaker(nullptr);
    ModelActorFixture::TearDown();
  }

  TestBossRobo* makeRobo(std::int32_t form, bool shapes = true) {
    auto* robo = new ("TestBossRobo") TestBossRobo(root_, form, &unit_, shapes);
    robo->createModels(1, -1);
    EXPECT_TRUE(setUp(robo));
    robo->setActive(true);
    robo->setUpStatus(1000.0f, 0);
    if (AnimatedModel* model = robo->getModel(-1)) model->computeJointMatrices();
    robos_.push_back(robo);
    return robo;
  }

  EnemyManager* enemies_ = nullptr;
  EnemyUnitBase unit_{1};
  std::vector<TestBossRobo*> robos_;

private:
  void loadDifficulty() {
    ovn::test::DbRecord row(192);
    row.text(0, "B").f32(36, 100.0f);
    // Base hit points by parameter class (4 bytes each): the boss's classes
    // of groups 0x100, 0x200 and 0x800 are 15, 16 and 18.
    ovn::test::DbRecord base(236);
    base.f32(15 * 4, kArmHp).f32(16 * 4, kForearmHp).f32(18 * 4, kArmourHp);
    difficulty_ = ovn::test::writeKeyedRecordFile(10, {ovn::test::dbRecordTable("DIFFICULTY", 192, {0, 16}, {row}),
                                                       ovn::test::dbRecordTable("BASE_PARAM", 236, {}, {base})})
                      .bytes;
    platform::file::addMemoryFile(DifficultyDB::kPath, difficulty_.data(), difficulty_.size());
    DifficultyDB* db = DifficultyDB::createInstance();
    ASSERT_NE(db, nullptr);
    for (int frame = 0; frame < 1000 && db->updateLoading(); ++frame) settle();
    ASSERT_TRUE(db->isReady());
    DifficultyDB::setStageRowQuery([] { return 0; });
  }

  std::string damageShapes_;
  std::string moveShapes_;
  std::vector<std::uint8_t> param_;
  std::vector<std::uint8_t> difficulty_;
};

}  // namespace vask::test
