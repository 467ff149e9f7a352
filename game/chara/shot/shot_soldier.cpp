/*
 * Adds a flight effect and one timed child launch to the straight shot. move steps phase_ from
 * start to waiting to released, one step per call at most, and then hands over to
 * Shot_Normal::move in every phase.
 */
#include "game/chara/shot/shot_soldier.h"

#include "engine/core/name_id.h"
#include "engine/effect/effect_manager.h"
#include "game/actor/actor_geometry.h"
#include "game/resource/animated_model.h"
#include "game/resource/effect_pool.h"

namespace vask {

using ovn::math::Vector4;

namespace {

const std::uint32_t kSoldierFlightEffect = ovn::crc32String("xb_ch014_act_006_00");
const std::uint32_t kSoldierReleaseJoint = ovn::crc32String("Null_R");

}  // namespace

Shot_Soldier::Shot_Soldier(ovn::TaskBase* parent, const char* tag, const ShotLaunchParam& request)
    : Shot_Normal(parent, tag, request) {
  setOwner(this);
}

Shot_Soldier::~Shot_Soldier() = default;

void Shot_Soldier::move(float dt) {
  AnimatedModel* m = model();
  if (phase_ == kPhaseStart) {
    EffectPool* pool = EffectPool::getInstance();
    EffectPool::Found found;
    if (m && pool && pool->find(kSoldierFlightEffect, found)) {
      effectSerial_ = static_cast<std::int32_t>(nextEffectId());
      const ActorBase* owner = ownerActor();
      const std::int32_t played = found.container->play(
          static_cast<std::uint32_t>(found.index), this, m, effectSerial_, static_cast<std::uint32_t>(effectFlags_),
          1.0f, owner ? owner->soundEffectBank() : -1, owner ? owner->voiceBank() : -1);
      effectHandle_ = played > 0 ? static_cast<std::uint32_t>(played) : 0;
    }
    // The phase advances even when no effect was played, so the lookup is made once.
    phase_ = kPhaseWaiting;
  } else if (phase_ == kPhaseWaiting && m && dt != 0.0f && m->getMotionFrame(0) >= kindParam(0)) {
    // Preset to the shot's position, which stands if the joint lookup writes nothing.
    Vector4 at = position_;
    Vector4 angles;
    getModelNodePosAnglesByHash(m, kSoldierReleaseJoint, at, angles);
    // The child takes the shot's own rotation; the joint supplies only the place.
    launchChild(at, rotation_);
    childShotId_ = 0;
    phase_ = kPhaseReleased;
  }
  Shot_Normal::move(dt);
}

void Shot_Soldier::onOwnedTaskDeleted(ovn::TaskBase* task) {
  // Handle 0 means nothing was played. The stop itself goes by the serial the effect was started
  // under.
  if (task != this || !effectHandle_) return;
  if (ovn::EffectManager* effects = ovn::EffectManager::getInstance()) effects->stop(this, effectSerial_, false);
}

}  // namespace vask
