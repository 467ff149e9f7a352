/*
 * Gives four soldier kinds their differences as thin overrides around the enemy base. Each
 * constructor writes kind and level before applyKindFlags. The first class thins its work: execute
 * decides whether the frame runs and leaves the answer in executed_, which postExecute and animate
 * read, so execute has to come first. The aura class keeps no flag of its own and asks the effect
 * manager whether the aura plays. The last class carries one saved value from registerStates to
 * defeat.
 */
#include "game/enemy/kind/actor_enemy_generic.h"

#include "engine/core/name_id.h"
#include "engine/effect/effect_manager.h"
#include "game/actor/effect_request.h"
#include "game/enemy/manager/enemy_manager.h"

namespace vask {
namespace {

// The group marks by behaviour 1 to 4: the second-kind variant, the strong
// one (level 200 and above), the plain one.
struct GroupMark {
  const char* secondKind;
  const char* strong;
  const char* plain;
};
// Rows follow the behaviour number, not the name suffix: the third row ends in 30 and the fourth
// in 20.
constexpr GroupMark kGroupMarks[] = {
    {"xb_common_enm_008_00", "xb_common_enm_010_00", "xb_common_enm_007_00"},
    {"xb_common_enm_008_10", "xb_common_enm_010_10", "xb_common_enm_007_10"},
    {"xb_common_enm_008_30", "xb_common_enm_010_30", "xb_common_enm_007_30"},
    {"xb_common_enm_008_20", "xb_common_enm_010_20", "xb_common_enm_007_20"},
};
constexpr std::int32_t kStrongLevel = 200;

bool enemiesFrozen() {
  const EnemyManager* enemies = EnemyManager::getInstance();
  return enemies && enemies->isFrozen();
}

}  // namespace

// ---- Actor_EnemyA1 ------------------------------------------------------------------------------

Actor_EnemyA1::Actor_EnemyA1(ovn::TaskBase* parent, const char* name, std::int32_t level, std::uint64_t spawnPair)
    : Actor_EnemyBase(parent, name, nullptr, spawnPair) {
  charaId_ = kKind;
  level_ = level;
  applyKindFlags();
}

// One test shared by execute, postExecute and animate, so that the three agree on which soldiers
// may skip frames.
bool Actor_EnemyA1::mayThin() const { return !(flags2_ & kNamedUnitA) && isAwakeAndEngaged(); }

void Actor_EnemyA1::execute(float dt) {
  const std::int32_t interval = getUpdateInterval();
  // The interval test also keeps the modulo below from dividing by zero. With interval 4 and
  // serial 6, the soldier runs on frame counters 2, 6 and 10, each time with dt times four.
  if (mayThin() && interval > 0 && !enemiesFrozen()) {
    executed_ = 0;
    // Phase-shifted by the serial, so that neighbours do not all run on the
    // same frame.
    if ((getSerial() + frameCounter) % static_cast<std::uint32_t>(interval) != 0) return;
    executed_ = 1;
    dt *= static_cast<float>(interval);
  }
  Actor_EnemyBase::execute(dt);
}

void Actor_EnemyA1::postExecute(float dt) {
  if (mayThin()) {
    if (!executed_) return;
    // execute scaled only its own copy of dt, so this pass has to apply the factor itself.
    if (getUpdateInterval() > 0) dt *= static_cast<float>(getUpdateInterval());
  }
  Actor_EnemyBase::postExecute(dt);
}

void Actor_EnemyA1::animate(float dt) {
  if (mayThin()) {
    if (!executed_) return;
    if (getUpdateInterval() > 0) dt *= static_cast<float>(getUpdateInterval());
  }
  Actor_EnemyBase::animate(dt);
}

const char* Actor_EnemyA1::groupEffectName(std::int32_t behaviour, bool secondKind, std::int32_t level) {
  // The range test guards the table lookup, where behaviour 1 is row 0. The second kind wins over
  // level: behaviour 3 at level 250 gives xb_common_enm_008_30 with it and xb_common_enm_010_30
  // without.
  if (behaviour < 1 || behaviour > 4) return nullptr;
  const GroupMark& mark = kGroupMarks[behaviour - 1];
  if (secondKind) return mark.secondKind;
  return level >= kStrongLevel ? mark.strong : mark.plain;
}

void Actor_EnemyA1::onCountedByCulling() {
  const char* name = groupEffectName(groupBehaviour_, (flags5_ & kSecondKindFlag) != 0, level_);
  EffectRequest request;
  // An unlisted behaviour asks for name id 0, which finds no effect.
  request.effect = name ? ovn::crc32String(name) : 0;
  request.key = static_cast<std::uint32_t>(kGroupEffectId);
  request.attach = EffectRequest::kAttachModel;
  request.value = 1.0f;
  request.requestFlags = EffectRequest::kRequestPlay;
  playAttachedEffect(request);
  flags4_ |= kEffectSlotFlag;
}

// ---- Actor_EnemyA2 ------------------------------------------------------------------------------

Actor_EnemyA2::Actor_EnemyA2(ovn::TaskBase* parent, const char* name, std::int32_t level, std::uint64_t spawnPair)
    : Actor_EnemyBase(parent, name, nullptr, spawnPair) {
  charaId_ = kKind;
  level_ = level;
  applyKindFlags();
}

void Actor_EnemyA2::updateBody(float dt) {
  Actor_EnemyBase::updateBody(dt);
  updatePlayerOverlap(dt);
}

// ---- Actor_EnemyA3 ------------------------------------------------------------------------------

Actor_EnemyA3::Actor_EnemyA3(ovn::TaskBase* parent, const char* name, std::int32_t level, std::uint64_t spawnPair)
    : Actor_EnemyBase(parent, name, nullptr, spawnPair) {
  charaId_ = kKind;
  level_ = level;
  applyKindFlags();
}

Actor_EnemyA3::~Actor_EnemyA3() {
  ovn::EffectManager* effects = ovn::EffectManager::getInstance();
  // auraEffectId follows the current charaId_ (503 gives 5730), so changing the kind while the
  // aura plays would make this look for the wrong id.
  if (effects && effects->isPlaying(effectOwner(), auraEffectId())) effects->stop(effectOwner(), auraEffectId(), true);
}

const char* Actor_EnemyA3::auraEffectName(std::int32_t level) {
  // Equality, not a threshold: level 201 gets the common aura, unlike the strong group mark.
  return level == kStrongLevel ? "xb_zs0020_act_003_00" : "xb_zs0000_act_000_00";
}

void Actor_EnemyA3::setAwake(bool on) {
  setPartShownAt(on, 0, -1);
  Actor_EnemyBase::setAwake(on);
}

void Actor_EnemyA3::updateBody(float dt) {
  Actor_EnemyBase::updateBody(dt);
  updatePlayerOverlap(dt);
}

void Actor_EnemyA3::onEngaged() {
  const ovn::EffectManager* effects = ovn::EffectManager::getInstance();
  // Engaging again while the aura plays must not start a second one. Without a manager the test is
  // skipped and the request still goes out.
  if (effects && effects->isPlaying(effectOwner(), auraEffectId())) return;
  EffectRequest request;
  request.effect = ovn::crc32String(auraEffectName(level_));
  request.key = static_cast<std::uint32_t>(auraEffectId());
  request.attach = EffectRequest::kAttachPart;
  request.value = 1.0f;
  request.requestFlags = EffectRequest::kRequestPlay;
  playAttachedEffect(request);
}

void Actor_EnemyA3::onDisengaged() {
  if (ovn::EffectManager* effects = ovn::EffectManager::getInstance()) effects->stop(effectOwner(), auraEffectId(), true);
}

// ---- Actor_EnemyB1 ------------------------------------------------------------------------------

Actor_EnemyB1::Actor_EnemyB1(ovn::TaskBase* parent, const char* name, std::int32_t level, std::uint64_t spawnPair)
    : Actor_EnemyBase(parent, name, nullptr, spawnPair) {
  savedKnockbackScale_ = 0.0f;
  charaId_ = kKind;
  level_ = level;
  applyKindFlags();
}

void Actor_EnemyB1::registerStates() {
  Actor_EnemyBase::registerStates();
  // Copied after the base call, so that a scale written there is the one kept. Until this runs the
  // saved value is 0.
  savedKnockbackScale_ = knockbackScale_;
}

void Actor_EnemyB1::defeat(std::uint32_t reasonId, bool effect) {
  // Restored before the base call, so the base's defeat already works with the kept scale.
  knockbackScale_ = savedKnockbackScale_;
  Actor_EnemyBase::defeat(reasonId, effect);
}

void Actor_EnemyB1::reset() {
  Actor_EnemyBase::reset();
  // The lock-on prefers it over the soldiers around it.
  ActorMajor::setTargetPriority(1);
}

}  // namespace vask
