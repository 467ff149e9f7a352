#pragma once
// Attacks and hits over a real physics world: the collision manager, the
// actor manager (which makes the shape pool and installs the actors' hit
// operations), a reaction table ("HIT" kind code 1, "HIT_AIR" kind code 5)
// and fighters: major actors with a damage capsule of their camp that
// record what the hit slots received.

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include "engine/collision/physics/collision_manager.h"
#include "engine/collision/physics/collision_object.h"
#include "engine/collision/physics/collision_shape.h"
#include "engine/core/error_message.h"
#include "engine/core/name_id.h"
#include "game/actor/actor_major.h"
#include "game/chara/damage/attack_set.h"
#include "game/chara/damage/collision_shape_pool.h"
#include "tests/game/actor/actor_fixture.h"
#include "tests/support/loaded_damage_reactions.h"

namespace vask::test {

inline const std::uint32_t kHit = ovn::crc32String("HIT");
inline const std::uint32_t kHitAir = ovn::crc32String("HIT_AIR");

class Fighter final : public ActorMajor {
public:
  Fighter(ovn::TaskBase* parent, const char* name, std::int32_t camp, std::int32_t category)
      : ActorMajor(parent, name, camp, category, 0, nullptr) {
    classBits_ |= category == kCategoryHero ? kClassHero : category == kCategoryEnemy ? kClassEnemy : 0u;
    // An enemy is hit only while its get-up request bit is set.
    flags3_ |= 0x80000;
  }
  ~Fighter() override { dropBody(); }
  void registerStates() override {}
  void setActionMode(std::int32_t mode) override { actionMode_ = mode; }
  void setClassBits(std::uint32_t bits) { classBits_ = bits; }
  void setCharaId(std::int32_t id) { charaId_ = id; }
  // A lock-on point; without a model every point sits at the actor.
  void addPoint(bool enabled = true) {
    AttachPoint point;
    point.used = enabled ? 1 : 0;
    locators_.push(point);
  }
  ActorBase* getLockOnTarget() const override { return lockOn; }
  float getExtraAttackBonus() const override { return extraAttackBonus; }
  void onDamage(const HitInfo& hit, HitResult& result) override {
    taken.push_back(hit);
    reactions.push_back(result.reactionId);
    if (onTaken) onTaken(hit);
  }
  bool onHit(const DamageInfo& damage, HitResult&) override {
    landed.push_back(damage.reactionId);
    return true;
  }
  bool onHitCheck(const DamageInfo& damage, HitResult&) override {
    gadgetLanded.push_back(damage.reactionId);
    return true;
  }
  bool onImpact(const DamageInfo& damage, HitResult&) override {
    decoyLanded.push_back(damage.reactionId);
    return true;
  }

  // A damage sphere of radius at the actor's position plus lift, in the
  // damage group of the actor's camp; named name.
  void addBody(float radius, float lift = 0.0f, const char* name = "") {
    auto* shape = new ("TestBody") jux::CollisionShapeSphere(radius);
    const std::uint32_t group = 0x80u << (team_ & 3);
    auto* object = new ("TestBody") jux::CollisionObjectPhantom(shape, jux::CollisionFilter{group, 0, 0},
                                                                 const_cast<CollisionOwnerRef*>(&getAttackOwner()));
    std::snprintf(object->name_, sizeof(object->name_), "%s", name);
    ovn::math::Vector4 at = position_;
    at.y += lift;
    object->setPosition(at);
    jux::CollisionManager::instance_->addObject(object);
    bodies.push_back({object, shape});
  }
  void dropBody() {
    for (auto& body : bodies) {
      if (jux::CollisionManager::instance_) jux::CollisionManager::instance_->removeObject(body.first);
      delete body.first;
      delete body.second;
    }
    bodies.clear();
  }

  std::vector<HitInfo> taken;
  std::vector<std::uint32_t> reactions;
  std::vector<std::uint32_t> landed;
  std::vector<std::uint32_t> gadgetLanded;
  std::vector<std::uint32_t> decoyLanded;
  std::function<void(const HitInfo&)> onTaken;
  ActorBase* lockOn = nullptr;
  float extraAttackBonus = 0.0f;
  std::vector<std::pair<jux::CollisionObjectBase*, jux::CollisionShapeBase*>> bodies;
};

class AttackFixture : public ActorFixture {
protected:
  void SetUp() override {
    jux::CollisionManager::create();
    ActorFixture::SetUp();
    reactions_ = std::make_unique<LoadedDamageReactions>(std::vector<ovn::test::DbRecord>{
        ovn::test::damageReactionRow("HIT", 1), ovn::test::damageReactionRow("HIT_AIR", 5)});
  }
  void TearDown() override {
    reactions_.reset();
    ActorFixture::TearDown();
    jux::CollisionManager::destroy();
  }

  // Active, at position, in camp (0 to 2) and category.
  Fighter* fighter(const char* name, std::int32_t camp, std::int32_t category, const ovn::math::Vector4& position) {
    auto* f = new ("Fighter") Fighter(root_, name, camp, category);
    f->setPosition(position);
    f->setActive(true);
    return f;
  }
public:
  // A request of f's camp and hit mask with the reaction, radius and serial.
  static AttackRequest requestOf(const ActorBase& f, std::int32_t slot, float radius, std::uint32_t serial = 7) {
    AttackRequest r;
    r.slot = static_cast<std::int8_t>(slot);
    r.radius = radius;
    r.reactionId = kHit;
    r.altReactionId = kHitAir;
    r.hitSerial = serial;
    r.campIndex = f.getTeam();
    r.hitMask = f.getHostileTeams();
    return r;
  }
protected:
  // One physics step: the overlaps of the attacks' last placement.
  static void physics() { jux::CollisionManager::instance_->step(1.0f / 30.0f); }

  std::unique_ptr<LoadedDamageReactions> reactions_;
};

// The damage-state tests: an error list for the notices and the major
// actors' tuning set for the test's life.
class DamageStateFixture : public AttackFixture {
protected:
  void SetUp() override {
    ovn::ErrorMessage::create();
    AttackFixture::SetUp();
    ActorMajor::setTuningSource([] { return MajorActorTuning{10.0f, 320.0f, 3.5f, 0.2f, 540.0f}; });
  }
  void TearDown() override {
    ActorMajor::setTuningSource(nullptr);
    AttackFixture::TearDown();
    ovn::ErrorMessage::destroy();
  }
};

}  // namespace vask::test
