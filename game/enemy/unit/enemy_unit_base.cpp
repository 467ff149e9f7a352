#include "game/enemy/unit/enemy_unit_base.h"

#include <cmath>
#include <cstdio>

#include "engine/core/name_id.h"
#include "engine/core/random.h"
#include "game/actor/actor_base.h"
#include "game/enemy/actor/actor_enemy_base.h"

namespace vask {

EnemyUnitBase::~EnemyUnitBase() {
  for (std::int32_t i = 0; i < getMemberCount(); ++i) {
    auto* enemy = dynamic_cast<Actor_EnemyBase*>(getMember(i));
    if (enemy && enemy->getUnit() == this) enemy->setUnit(nullptr);
  }
}

bool EnemyUnitBase::canAccept(const ActorBase* actor) const {
  if (!actor) return false;
  // An enemy whose kind and level have no parameter row would fight with
  // nothing read (0 hit points): no unit takes it.
  const auto* enemy = dynamic_cast<const Actor_EnemyBase*>(actor);
  return !(enemy && enemy->isSetupMissed());
}

void EnemyUnitBase::setName(const char* name) {
  std::snprintf(name_, sizeof name_, "%s", name ? name : "");
  nameId_ = name_[0] ? ovn::crc32String(name_) : 0;
}

void EnemyUnitBase::addMember(ActorBase* actor) {
  if (!actor || !actor->getSelfHandle().block() || !canAccept(actor)) return;
  for (const ovn::WeakHandle& member : members_) {
    if (member.block() == actor->getSelfHandle().block()) return;
  }
  members_.push(actor->getSelfHandle());
  if (auto* enemy = dynamic_cast<Actor_EnemyBase*>(actor)) {
    enemy->setUnit(this);
    setDefaultController(*enemy);
  }
}

void EnemyUnitBase::removeMember(ActorBase* actor) {
  if (!actor) return;
  auto* enemy = dynamic_cast<Actor_EnemyBase*>(actor);
  if (enemy && enemy->getUnit() == this) enemy->setUnit(nullptr);
  for (std::uint32_t i = 0; i < members_.count(); ++i) {
    if (members_[i].block() == actor->getSelfHandle().block()) {
      members_.eraseAt(i);
      // The vacated last slot lets go of its copy too.
      members_.data()[members_.count()].release();
      return;
    }
  }
}

bool EnemyUnitBase::getTarget(ovn::WeakHandle& out) const {
  if (target_.isAlive()) {
    out = target_;
    return true;
  }
  out.release();
  return false;
}

void EnemyUnitBase::addNamedParam(const char* name, float value) {
  namedParams_.push(NamedParam{ovn::crc32String(name), value});
}

const float* EnemyUnitBase::findNamedParam(const char* name) const {
  const std::uint32_t id = ovn::crc32String(name);
  for (const NamedParam& param : namedParams_) {
    if (param.nameId == id) return &param.value;
  }
  return nullptr;
}

float EnemyUnitBase::randomWait() const { return ovn::randomFloatRange(waitRange.low, waitRange.high); }
float EnemyUnitBase::randomAttackTime() const {
  return ovn::randomFloatRange(attackTimeRange.low, attackTimeRange.high);
}

void EnemyUnitBase::place(const ovn::math::Vector4& point, const ovn::math::Vector4& direction) {
  anchor_ = point;
  const bool facing = direction.x != 0.0f || direction.z != 0.0f;
  for (std::int32_t i = 0; i < getMemberCount(); ++i) {
    ActorBase* member = getMember(i);
    if (!member) continue;
    member->warpTo(point);
    if (facing) {
      ovn::math::Vector4 rotation = member->getRotation();
      rotation.y = std::atan2(direction.x, direction.z);
      member->setRotation(rotation);
    }
  }
}

Actor_EnemyBase* EnemyUnitBase::getLeader() const {
  for (std::int32_t i = 0; i < getMemberCount(); ++i) {
    auto* enemy = dynamic_cast<Actor_EnemyBase*>(getMember(i));
    if (enemy && enemy->isUnitLeader()) return enemy;
  }
  return nullptr;
}

ActorBase* EnemyUnitBase::getMember(std::int32_t index) const {
  if (index < 0 || index >= getMemberCount()) return nullptr;
  const ovn::WeakHandle& member = members_[static_cast<std::uint32_t>(index)];
  return member.isAlive() ? member.get<ActorBase>() : nullptr;
}

}  // namespace vask
