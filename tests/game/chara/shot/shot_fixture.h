#pragma once
// Shots over the real pieces: the physics world, the actor manager with its
// shot container, the damage reactions "HIT" and "HIT_AIR", the effect pool
// (one resident "ShotFx" holding the effects the tests name), the shot
// table loaded from written "ShotData" rows and static stage boxes. An
// owner fighter launches; frame() runs one frame of every listed shot
// (execute, post-execute, draw), a physics step and the effects' step.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/collision/physics/collision_object.h"
#include "engine/collision/physics/collision_shape.h"
#include "engine/effect/effect_manager.h"
#include "game/chara/damage/shot_launch_param.h"
#include "game/chara/shot/shot_base.h"
#include "game/database/shot_parameter_db.h"
#include "tests/game/chara/damage/attack_fixture.h"
#include "tests/game/resource/effect_pool_fixture.h"
#include "tests/support/shot_table_writer.h"

namespace vask::test {

// A written row whose attacks use the fixture's "HIT" reaction unless the
// fields name another.
inline ovn::test::DbRecord shotRowOf(ovn::test::ShotRowFields f) {
  if (f.reaction == "DAMAGE_S") f.reaction = "HIT";
  return ovn::test::shotRow(f);
}

// A kind that flies straight along its forward at its speed.
class StraightShot final : public ShotBase {
public:
  StraightShot(ovn::TaskBase* parent, const ShotLaunchParam& request) : ShotBase(parent, "Shot_Test", request) {}
  std::int32_t getType() const override { return 8; }
  void move(float dt) override { setDisplacement(getForward() * (getSpeed() * dt)); }
};

class ShotFixture : public AttackFixture, protected EffectPoolFixture {
protected:
  // The effects the resident "ShotFx" holds (packages of these names).
  static std::vector<std::string> effectNames() {
    return {"fx_launch", "fx_flight", "fx_end",    "fx_land",
            "fx_wall",   "fx_hit",    "fx_beam_S", "fx_beam_L",
            "fx_beam_E", "xb_ch014_act_006_00",  // the soldier's carried effect
            "xb_ch007_act_005_02",               // the sweeping laser's trail mark
            "xb_ch014_act_005_00", "xb_ch014_act_005_02", "xb_ch014_act_005_01",  // the counter's soldiers
            // the weapon gates' flight, gate and muzzle effects, the ray's strike effects
            "xb_sv1600_act_000_40", "xb_sv1600_act_000_01", "xb_ch008_act_105_00", "xb_ch024_act_100_10",
            "xb_ch024_act_103_01"};
  }

  void SetUp() override {
    setUpPool();
    AttackFixture::SetUp();
    std::vector<ovn::test::KeyedCell> cells;
    for (const std::string& name : effectNames()) cells.push_back(ovn::test::KeyedCell::string(name + ".efp"));
    writeTables({effectTable("ShotFx", cells)});
    pool_ = boot();
    ASSERT_NE(pool_, nullptr);
    addLoaded(*pool_, "ShotFx");
    ShotParameterDB::resetLoadState();
    fixture = this;
    ShotLaunchParam::setLauncher(&launchStraight);
    owner_ = fighter("OWNER", 0, ActorBase::kCategoryHero, ovn::math::Vector4{});
  }
  void TearDown() override {
    for (auto& block : blocks_) {
      jux::CollisionManager::instance_->removeObject(block.first);
      delete block.first;
      delete block.second;
    }
    blocks_.clear();
    ShotLaunchParam::setLauncher(nullptr);
    fixture = nullptr;
    AttackFixture::TearDown();
    ShotParameterDB::shutdown();
    ShotParameterDB::resetLoadState();
    tearDownPool();
  }

  // Loads the shot table of rows; false when it never loads.
  bool loadShots(const std::vector<ovn::test::DbRecord>& rows) {
    addMemoryFile(ShotParameterDB::kPath, ovn::test::writeKeyedRecordFile(10, {ovn::test::shotTable(rows)}).bytes);
    for (int frame = 0; frame < 1000; ++frame) {
      if (!ShotParameterDB::updateLoading()) return ShotParameterDB::instance().rowCount() > 0;
      settle();
    }
    return false;
  }

  // A static stage box (group 1), its top face centred at top.
  void stage(const ovn::math::Vector4& top, float width, float height, float depth) {
    auto* shape = new ("TestStage") jux::CollisionShapeBox(width, height, depth);
    auto* object = new ("TestStage") jux::CollisionObjectStatic(shape, jux::CollisionFilter{1, 0xffff, 7}, nullptr);
    object->setPosition(ovn::math::Vector4{top.x, top.y - height * 0.5f, top.z, 0.0f});
    jux::CollisionManager::instance_->addObject(object);
    blocks_.push_back({object, shape});
    physics();
  }

  // A request of the owner for the shot named name at position, yaw.
  ShotLaunchParam request(const char* name, const ovn::math::Vector4& position = {}, float yaw = 0.0f) const {
    ShotLaunchParam r;
    r.shotId = ovn::crc32String(name);
    r.owner = owner_->getSelfHandle();
    r.position = position;
    r.rotation = ovn::math::Vector4{0.0f, yaw, 0.0f, 0.0f};
    r.hitMask = owner_->getHostileTeams();
    r.hitSerial = 7;
    r.hitFloat4 = 1.0f;
    return r;
  }
  // A straight shot made from r and fired.
  StraightShot* fire(const ShotLaunchParam& r) {
    auto* shot = new ("Shot_Test") StraightShot(manager_->shotContainer(), r);
    shot->fire();
    return shot;
  }
  // The installed launcher: a straight shot of every request whose row
  // exists, recorded.
  static ShotBase* launchStraight(const ShotLaunchParam& r) {
    if (!fixture || !shotParameterByNameId(r.shotId)) return nullptr;
    fixture->launched_.push_back(r);
    return fixture->fire(r);
  }

  // The listed shots, in list order.
  std::vector<ShotBase*> shots() const {
    std::vector<ShotBase*> out;
    const std::int32_t count = manager_->getActorCount(ActorBase::kCategoryShot);
    for (std::int32_t i = 0; i < count; ++i) {
      out.push_back(static_cast<ShotBase*>(manager_->getActor(ActorBase::kCategoryShot, i, true)));
    }
    return out;
  }
  // One frame of dt for every listed shot, then a physics step.
  void frame(float dt = 0.1f) {
    for (ShotBase* shot : shots()) {
      if (!shot->isDead()) shot->execute(dt);
    }
    for (ShotBase* shot : shots()) {
      if (!shot->isDead()) shot->postExecute(dt);
    }
    for (ShotBase* shot : shots()) shot->draw(dt);
    physics();
    ovn::EffectManager::getInstance()->update(dt);
  }
  // The shot is still listed by the manager.
  bool listed(const ShotBase* shot) const {
    for (const ShotBase* s : shots()) {
      if (s == shot) return true;
    }
    return false;
  }

  // The package of the pool's effect name.
  const void* packageOf(const char* name) const {
    EffectPool::Found found;
    if (!pool_->findByName(name, found)) return nullptr;
    return &found.container->entry(static_cast<std::uint32_t>(found.index)).file->package();
  }
  // The package that (owner, id) plays; null when none plays.
  static const void* playing(const void* owner, std::uint32_t id) {
    const ovn::EffectPlayRequest* r =
        ovn::EffectManager::getInstance()->findRequest(owner, static_cast<std::int32_t>(id));
    return r ? r->package : nullptr;
  }

  static inline ShotFixture* fixture = nullptr;
  EffectPool* pool_ = nullptr;
  Fighter* owner_ = nullptr;
  std::vector<ShotLaunchParam> launched_;
  std::vector<std::pair<jux::CollisionObjectBase*, jux::CollisionShapeBase*>> blocks_;
};

}  // namespace vask::test
