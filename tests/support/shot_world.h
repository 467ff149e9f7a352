#pragma once
// A small battle for shots, for fuzz targets and benchmarks: a physics world
// with a floor (stage group 1, top at y 0), the actor manager (with its shot
// container and the shape pool), the damage reactions "HIT" and "HIT_AIR",
// the shot launcher installed, an owner hero of camp 0 at the origin facing
// +z and enemies of camp 1 with damage spheres that count the hits they
// take. The shot table is loaded from bytes by loadShots; frame() runs the
// shot container's tasks (shots and burst launchers) and steps the physics;
// clearShots() lets every shot and launcher go. The error list and the
// loader must exist before the world is made.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "engine/app/task_base.h"
#include "engine/collision/physics/collision_manager.h"
#include "engine/collision/physics/collision_object.h"
#include "engine/collision/physics/collision_shape.h"
#include "engine/core/load/loader.h"
#include "game/actor/actor_major.h"
#include "game/actor/actor_manager.h"
#include "game/chara/shot/shot_base.h"
#include "game/chara/shot/shot_launcher.h"
#include "game/database/shot_parameter_db.h"
#include "platform/file/file.h"
#include "tests/support/loaded_damage_reactions.h"

namespace vask::test {

// A fighting character that counts the hits it takes.
class ShotWorldFighter final : public ActorMajor {
public:
  ShotWorldFighter(ovn::TaskBase* parent, const char* name, std::int32_t camp, std::int32_t category)
      : ActorMajor(parent, name, camp, category, 0, nullptr) {
    classBits_ |= category == kCategoryHero ? kClassHero : kClassEnemy;
    flags3_ |= 0x80000;  // an enemy is hit only while its get-up request bit is set
  }
  ~ShotWorldFighter() override {
    if (body_ && jux::CollisionManager::instance_) jux::CollisionManager::instance_->removeObject(body_);
    delete body_;
    delete shape_;
  }
  void registerStates() override {}
  void onDamage(const HitInfo& /*hit*/, HitResult& /*result*/) override { ++hitsTaken; }
  // A damage sphere of radius at the actor, in its camp's damage group.
  void addBody(float radius) {
    shape_ = new ("ShotWorldBody") jux::CollisionShapeSphere(radius);
    body_ = new ("ShotWorldBody") jux::CollisionObjectPhantom(
        shape_, jux::CollisionFilter{0x80u << (team_ & 3), 0, 0}, const_cast<CollisionOwnerRef*>(&getAttackOwner()));
    body_->setPosition(position_);
    jux::CollisionManager::instance_->addObject(body_);
  }

  std::int64_t hitsTaken = 0;

private:
  jux::CollisionShapeBase* shape_ = nullptr;
  jux::CollisionObjectBase* body_ = nullptr;
};

class ShotWorld {
public:
  // enemies stand in rows of ten from z 4 on, one apart.
  explicit ShotWorld(std::int32_t enemies) {
    jux::CollisionManager::create();
    floorShape_ = new ("ShotWorldFloor") jux::CollisionShapeBox(400.0f, 1.0f, 400.0f);
    floor_ =
        new ("ShotWorldFloor") jux::CollisionObjectStatic(floorShape_, jux::CollisionFilter{1, 0xffff, 7}, nullptr);
    floor_->setPosition(ovn::math::Vector4{0.0f, -0.5f, 0.0f, 0.0f});
    jux::CollisionManager::instance_->addObject(floor_);
    root_ = new ("Root") ovn::TaskBase(nullptr, "Root", 0, 0);
    manager_ = ActorManager::createInstance(root_);
    reactions_ = std::make_unique<LoadedDamageReactions>(
        std::vector<ovn::test::DbRecord>{ovn::test::damageReactionRow("HIT", 1),
                                         ovn::test::damageReactionRow("HIT_AIR", 5)});
    owner_ = new ("ShotWorldFighter") ShotWorldFighter(root_, "OWNER", 0, ActorBase::kCategoryHero);
    owner_->setPosition(ovn::math::Vector4{0.0f, 0.0f, 0.0f, 0.0f});
    owner_->setActive(true);
    for (std::int32_t i = 0; i < enemies; ++i) {
      // Hit records know their targets by name: each enemy has its own.
      char name[16];
      std::snprintf(name, sizeof(name), "ENEMY%d", i);
      auto* enemy = new ("ShotWorldFighter") ShotWorldFighter(root_, name, 1, ActorBase::kCategoryEnemy);
      const float x = static_cast<float>(i % 10) - 4.5f;
      enemy->setPosition(ovn::math::Vector4{x, 1.0f, 4.0f + static_cast<float>(i / 10), 0.0f});
      enemy->setActive(true);
      enemy->addBody(0.4f);
      enemies_.push_back(enemy);
    }
    ShotLaunchParam::setLauncher(&launchShot);
  }
  ~ShotWorld() {
    ShotLaunchParam::setLauncher(nullptr);
    clearShots();
    root_->destroyNow();
    reactions_.reset();
    ShotParameterDB::shutdown();
    ShotParameterDB::resetLoadState();
    jux::CollisionManager::instance_->removeObject(floor_);
    delete floor_;
    delete floorShape_;
    jux::CollisionManager::destroy();
  }
  ShotWorld(const ShotWorld&) = delete;
  ShotWorld& operator=(const ShotWorld&) = delete;

  // Loads the shot table from the bytes of its file (no pooled models are
  // made); false when the load never ends.
  bool loadShots(const std::uint8_t* data, std::size_t size) {
    platform::file::addMemoryFile(ShotParameterDB::kPath, data, size);
    ShotParameterDB::shutdown();
    ShotParameterDB::setModelSource(nullptr);
    ShotParameterDB::resetLoadState();
    ovn::Loader* loader = ovn::Loader::getInstance();
    for (int frame = 0; frame < 100000; ++frame) {
      if (!ShotParameterDB::updateLoading()) return true;
      for (int pass = 0; pass < 10000 && loader->activeCount() > 0; ++pass) loader->update();
    }
    return false;
  }

  // The owner's request for the shot of name id at the owner's hand, yaw.
  ShotLaunchParam request(std::uint32_t shotId, float yaw = 0.0f) const {
    ShotLaunchParam r;
    r.shotId = shotId;
    r.owner = owner_->getSelfHandle();
    r.position = ovn::math::Vector4{0.0f, 1.0f, 0.0f, 0.0f};
    r.rotation = ovn::math::Vector4{0.0f, yaw, 0.0f, 0.0f};
    r.hitMask = owner_->getHostileTeams();
    r.hitFloat4 = 1.0f;
    return r;
  }

  // One frame of dt for the shot container's tasks (execute, post-execute,
  // draw, as the task tree runs them but with dt given: the actors' time
  // channel is the game timer's), then the delete pass.
  void runShots(float dt) {
    ovn::TaskBase* shots = manager_->shotContainer();
    for (ovn::TaskBase* t = shots->firstChild(); t; t = t->nextSibling()) {
      if (!t->isDead()) t->execute(dt);
    }
    for (ovn::TaskBase* t = shots->firstChild(); t; t = t->nextSibling()) {
      if (!t->isDead()) t->postExecute(dt);
    }
    for (ovn::TaskBase* t = shots->firstChild(); t; t = t->nextSibling()) {
      if (!t->isDead()) t->draw(dt);
    }
    shots->deleteDeadChildren();
  }
  // The physics step: the overlaps of the attacks' new places.
  static void step(float dt) { jux::CollisionManager::instance_->step(dt); }
  void frame(float dt) {
    runShots(dt);
    step(dt);
  }
  // Every shot and launcher goes at once.
  void clearShots() {
    ovn::TaskBase* shots = manager_->shotContainer();
    for (ovn::TaskBase* t = shots->firstChild(); t; t = t->nextSibling()) {
      if (auto* shot = dynamic_cast<ShotBase*>(t)) {
        manager_->removeActor(shot);
      } else {
        t->kill();
      }
    }
    for (int pass = 0; pass <= ovn::TaskBase::kDeleteCountdown; ++pass) shots->deleteDeadChildren();
  }
  std::int32_t shotCount() const { return manager_->getActorCount(ActorBase::kCategoryShot); }
  ShotBase* shot(std::int32_t i) const {
    return static_cast<ShotBase*>(manager_->getActor(ActorBase::kCategoryShot, i, true));
  }
  std::int64_t hitsTaken() const {
    std::int64_t n = 0;
    for (const ShotWorldFighter* e : enemies_) n += e->hitsTaken;
    return n;
  }

  ActorManager* manager() const { return manager_; }
  ShotWorldFighter* owner() const { return owner_; }
  const std::vector<ShotWorldFighter*>& enemies() const { return enemies_; }

private:
  jux::CollisionShapeBase* floorShape_ = nullptr;
  jux::CollisionObjectBase* floor_ = nullptr;
  ovn::TaskBase* root_ = nullptr;
  ActorManager* manager_ = nullptr;
  std::unique_ptr<LoadedDamageReactions> reactions_;
  ShotWorldFighter* owner_ = nullptr;
  std::vector<ShotWorldFighter*> enemies_;
};

}  // namespace vask::test
