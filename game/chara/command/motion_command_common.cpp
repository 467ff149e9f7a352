/*
 * Helpers for motion commands that act on the actor owning a motion. The owner arrives as an
 * ActorBase and is narrowed through its class bits, which also decide how effects are stopped and
 * which landing flags are cleared. Effects, collision, actors and rendering are reached through
 * singletons, and a missing one makes the helper skip that work or return false. Numeric arguments
 * are stored as words and decoded to floats on reading.
 */
#include "game/actor/enemy_side.h"
#include "game/chara/command/motion_command_common.h"

#include "engine/collision/physics/collision_hit.h"
#include "engine/collision/physics/collision_manager.h"
#include "engine/core/matrix.h"
#include "engine/effect/effect_manager.h"
#include "engine/render/config/render_config.h"
#include "game/actor/actor_major.h"
#include "game/actor/actor_manager.h"
#include "game/actor/actor_simple_model.h"
#include "game/chara/control/motion_command.h"
#include "game/chara/hero/hero.h"
#include "game/net/net_task.h"
#include "game/resource/effect_pool.h"

namespace vask {
namespace {

using ovn::math::Vector4;

constexpr std::int32_t kLockedActionMode = 18;
constexpr std::uint32_t kEffectHidden = 0x2;  // flag 2 of an owner's key
// The ray effect's stage test and the level-ground limit.
constexpr std::uint16_t kStageMask = 3;
// Compared with the dot product of the surface normal and straight down: -1 is level ground, and
// -0.999 allows about 2.6 degrees of tilt.
constexpr float kUpFacing = -0.999f;
constexpr std::uint32_t kModelAirborne = 0x2;  // flags2
constexpr std::uint32_t kHeroLandClear3 = 0x4000u | 0x800u;
constexpr std::uint32_t kHeroLandClear4 = 0x4u;

}  // namespace

float MotionCommandArgs::real(std::int32_t i) const { return decodeMotionReal(word(i)); }

bool isHeroActor(const ActorBase* actor) { return actor && (actor->getClassBits() & ActorBase::kClassHero); }

// The class bit is tested first, and the dynamic_cast can still yield null, so callers must check
// the result.
Hero* heroOwner(ActorBase* actor) { return isHeroActor(actor) ? dynamic_cast<Hero*>(actor) : nullptr; }

ActorMajor* majorOwner(ActorBase* actor) {
  return actor && (actor->getClassBits() & ActorBase::kClassMajor) ? static_cast<ActorMajor*>(actor) : nullptr;
}

ActorSimpleModel* modelOwnerOf(ActorBase* actor) {
  return actor && (actor->getClassBits() & ActorBase::kClassModel) ? static_cast<ActorSimpleModel*>(actor) : nullptr;
}

// Once an actor is in the locked mode, this helper cannot move it out; a null actor is ignored.
void setActionModeUnlessLocked(ActorBase* actor, std::int32_t mode) {
  if (actor && actor->getActionMode() != kLockedActionMode) actor->setActionMode(mode);
}

// Model actors stop the key through their own synced call; others go straight to the manager, with
// the hidden flag cleared before the stop. Any nonzero stopMode counts as true.
void stopOwnerEffectKey(ActorBase* actor, std::int32_t key, std::int32_t stopMode) {
  ovn::EffectManager* effects = ovn::EffectManager::getInstance();
  if (!actor || !effects) return;
  if (actor->getClassBits() & ActorBase::kClassModel) {
    actor->stopEffectSynced(key, stopMode != 0);
    return;
  }
  effects->clearFlags(actor->effectOwner(), key, kEffectHidden);
  effects->stop(actor->effectOwner(), key, stopMode != 0);
}

// Fills the request only on a hit; on false it is left untouched, so callers can keep their own
// placement.
bool placeRayEffect(ActorSimpleModel& model, float heightOffset, EffectRequest& request) {
  jux::CollisionManager* collision = jux::CollisionManager::instance_;
  if (!collision) return false;
  const Vector4 from = ovn::math::clearW(model.getPosition());
  // The sign of heightOffset picks the ray's direction: from y 10, an offset of -5 tests down to y
  // 5.
  const Vector4 to{from.x, from.y + heightOffset, from.z, 0.0f};
  jux::CollisionHitList hits;
  if (!collision->rayTestNearest(from, to, kStageMask, nullptr, &hits) || hits.count() == 0) return false;
  const jux::CollisionHit& hit = hits.at(0);
  const Vector4 down{0.0f, -1.0f, 0.0f, 0.0f};
  const Vector4 normal = ovn::math::clearW(hit.normal);
  // On level ground the cross product with down shrinks to nearly zero and gives no usable
  // heading, so the model's forward is used. Elsewhere the double cross gives the downhill
  // direction: normal (0.6, 0.8, 0) yields (0.48, -0.36, 0), normalized to (0.8, -0.6, 0).
  Vector4 direction = ovn::math::dot3Scalar(normal, down) <= kUpFacing
                          ? model.getForward()
                          : ovn::math::cross3(ovn::math::cross3(normal, down), normal);
  direction = ovn::math::normalize3(ovn::math::clearW(direction));
  // Converts in place, so from here x and y hold angles rather than a vector.
  ovn::math::directionToAngles(direction);
  request.offset = Vector4{hit.position.x, hit.position.y, hit.position.z, 0.0f};
  request.direction = Vector4{direction.x, direction.y, 0.0f, 0.0f};
  request.attach = EffectRequest::kAttachNone;
  return true;
}

bool playResidentEffect(ActorBase& actor, std::uint32_t effect, std::int32_t key) {
  EffectPool* pool = EffectPool::getInstance();
  EffectPool::Found found;
  if (!pool || !pool->find(effect, found) || !found.container) return false;
  found.container->playForActor(static_cast<std::uint32_t>(found.index), &actor, nullptr, key,
                                static_cast<std::uint32_t>(actor.getEffectFlags()), 1.0f);
  return true;
}

// Outside a session the player flag is enough; during one, the actor must also be the manager's
// own player actor.
bool isLocalPlayerActor(const ActorBase* actor) {
  if (!actor || !actor->hasActorFlag(ActorBase::kActorPlayer)) return false;
  if (!NetTask::isSessionActive()) return true;
  const ActorManager* actors = ActorManager::getInstance();
  return actors && actors->getPlayerActor(false) == actor;
}

void setMotionEnemyStop(const ActorBase* actor, bool on) {
  enemyManagerSetEnemiesHold(on);
  if (ActorManager* manager = ActorManager::getInstance()) {
    manager->setBulletHoldBit(on, 0);
    manager->setAlliesFrozen(actor, on);
  }
}

void startMotionRadialBlur(const MotionCommandArgs& args) {
  ovn::RenderConfig* config = ovn::RenderConfig::getInstance();
  if (!config) return;
  // Switched off while the values change and back on last, with elapsed time reset so the blur
  // starts from zero.
  config->radialBlurEnable = false;
  config->radialBlurElapsed = 0.0f;
  config->radialBlurPower = 0.0f;
  config->radialBlurCenter[0] = args.real(0);
  config->radialBlurCenter[1] = args.real(1);
  config->radialBlurMaxPower = args.real(2);
  config->radialBlurStopMagTime = args.real(3);
  config->radialBlurStopMinTime = args.real(4);
  config->radialBlurStartMinTime = args.real(5);
  config->radialBlurEnable = true;
}

void clearLandingFlags(ActorSimpleModel& model) {
  model.removeFlags2(kModelAirborne);
  // The flags3 and flags4 bits are cleared for heroes only; other models keep theirs.
  if (model.getClassBits() & ActorBase::kClassHero) {
    model.removeFlags3(kHeroLandClear3);
    model.removeFlags4(kHeroLandClear4);
  }
}

}  // namespace vask
