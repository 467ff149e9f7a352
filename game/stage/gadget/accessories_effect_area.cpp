/*
 * Plays one effect for a whole area, on the gadget itself or, when onPlayer_ is set, on the player
 * actor. query sets up the footprint corners once loading is done, and execute tests the camera's
 * target against them: outside it stops and re-arms, inside it plays once or at random intervals.
 * effectId_ links the steps, stored by execute from playAreaEffect and cleared by stopEffect. The
 * two owners need different calls to start and stop an effect, so the branches on onPlayer_ must
 * stay matched.
 */
#include "game/stage/gadget/accessories_effect_area.h"

#include <cstring>

#include "engine/app/message/message_data.h"
#include "engine/app/message/message_subscription.h"
#include "engine/core/name_id.h"
#include "engine/core/random.h"
#include "engine/effect/effect_manager.h"
#include "game/actor/actor_add_effect.h"
#include "game/actor/actor_major.h"
#include "game/camera/camera_controller.h"
#include "game/database/gadget_db.h"
#include "game/resource/effect_pool.h"
#include "game/stage/gadget/accessories_effect.h"
#include "game/stage/gadget/gadget_kind.h"

namespace vask {

Accessories_Effect_Area::Accessories_Effect_Area(ovn::TaskBase* parent, const char* name, std::int32_t category,
                                                 std::uint32_t groupId, const std::uint8_t* record,
                                                 std::uint32_t dataId)
    : AccessoryGadgetBase(parent, name, category, groupId, dataId),
      subscription_(std::make_unique<message::MessageSubscription>(
          kCategoryMask, [this](const message::messageData& m) { onMessage(m); })) {
  corners_.reserve(8);
  kindFlag_ = 0;
  readRecordHead(record);
  if (!record) return;
  effectNames_ = Accessories_Effect::splitEffectNames(gadgetRecordText(record, 72));
  std::memcpy(&minInterval_, record + 80, sizeof minInterval_);
  std::memcpy(&maxInterval_, record + 84, sizeof maxInterval_);
  onPlayer_ = record[88];
}

Accessories_Effect_Area::~Accessories_Effect_Area() {
  if (onPlayer_) {
    // A player effect was added to the actor, so it is removed through ActorMajor, and only if
    // there is a player and an id is held.
    if (ActorBase* player = playerActor(); player && effectId_ != 0) {
      ActorMajor::removeActorAddEffect(player, kAddEffectKind, effectId_, true);
    }
  } else {
    stopAllEffects();
  }
  subscription_.reset();
}

bool Accessories_Effect_Area::query() {
  if (!setupDone_) {
    if (!AccessoryGadgetBase::query()) return false;
    for (const std::string& name : effectNames_) registerEffects(name.c_str(), 1);
    kindFlag_ = 1;
    setUpAreaPlacement();
    setupDone_ = 1;
  }
  return true;
}

void Accessories_Effect_Area::setUpAreaPlacement() {
  setUpPlacement();
  appendFootprintCorners(corners_);
  playing_ = 1;
  ready_ = 1;
}

// The event flag from onMessage acts through here: while it is set the gadget counts as inactive
// whatever the base says.
bool Accessories_Effect_Area::isActive() const { return AccessoryGadgetBase::isActive() && !eventFlag_; }

std::int32_t Accessories_Effect_Area::playAreaEffect(const char* name, std::int32_t effectId) {
  const EffectPool* pool = EffectPool::getInstance();
  if (!name || !name[0] || !pool) return 0;
  // Stopping clears the member effectId_, but the parameter is a copy and still holds the old id,
  // so the new play can be started under it. Taking it by reference would pass 0 instead.
  stopEffect();
  EffectPool::Found found;
  if (!pool->findByName(name, found) || !found.container) return effectId;
  if (onPlayer_) {
    ActorBase* player = playerActor();
    return player ? ActorMajor::addActorAddEffect(player, kAddEffectKind, ActorAddEffect::kPlaysEffect, name,
                                                  effectId)
                  : effectId;
  }
  const std::int32_t id =
      found.container->playForActor(static_cast<std::uint32_t>(found.index), this, nullptr, effectId, 1, 1.0f);
  return id < 0 ? 0 : id;
}

void Accessories_Effect_Area::stopEffect() {
  // Without an effect manager the id is kept, so a later call can still stop the effect.
  if (effectId_ == 0 || !ovn::EffectManager::getInstance()) return;
  if (onPlayer_) {
    if (ActorBase* player = playerActor()) {
      ActorMajor::removeActorAddEffect(player, kAddEffectKind, effectId_, false);
    }
  } else {
    stopEffects(ovn::EffectManager::kAllIds, true);
  }
  effectId_ = 0;
}

void Accessories_Effect_Area::rearm() {
  playing_ = 1;
  fired_ = 0;
  timer_ = 0.0f;
}

void Accessories_Effect_Area::execute(float dt) {
  if (isGroupLoading() || !enabled_ || !areaActive_) {
    rearm();
    stopEffect();
    return;
  }
  AccessoryGadgetBase::execute(dt);
  const CameraController* camera = CameraController::getInstance();
  // Without a camera the box test is skipped and the shown area alone decides.
  if (!isGroupAreaShown() || (camera && !isInBox(corners_, camera->getViewTarget(0)))) {
    stopEffect();
    rearm();
    return;
  }
  if (onPlayer_) {
    const ActorBase* player = playerActor();
    if (!player || !player->hasFlags(ovn::TaskBase::kFlagActive)) {
      // The player's task is not ready: the effect is forgotten, not stopped.
      fired_ = 0;
      effectId_ = 0;
      return;
    }
  }
  if (!playing_ || fired_) return;
  // Reduced before the test, so the effect plays on the call that runs the timer out: 0.02 left
  // with dt 0.016 gives 0.004, which waits, then -0.012, which plays.
  if (timer_ > 0.0f) timer_ -= dt;
  const bool interval = minInterval_ >= 0.0f && maxInterval_ >= 0.0f;
  if (!interval) {
    // A negative limit means one play per visit; fired_ holds off the later frames until rearm
    // clears it.
    fired_ = 1;
  } else {
    fired_ = 0;
    if (timer_ >= 0.001f) return;
  }
  if (effectNames_.empty()) return;
  const auto count = static_cast<std::int32_t>(effectNames_.size());
  const std::string& name = effectNames_[count < 2 ? 0 : ovn::randomRange(0, count - 1)];
  effectId_ = playAreaEffect(name.c_str(), effectId_);
  if (onPlayer_ && effectId_ == 0) {
    // The player refused the effect (it may hold another of its kind, e.g.
    // a player-effect zone's): nothing plays, so ask again next frame
    // rather than count the visit as played.
    fired_ = 0;
    timer_ = 0.0f;
    return;
  }
  timer_ = interval ? ovn::randomFloatRange(minInterval_, maxInterval_) : 0.0f;
}

void Accessories_Effect_Area::onMessage(const message::messageData& message) {
  const message::appendData& data = message.data;
  const std::int32_t code = message.code;
  if (applyEffectRequest(*this, code, data)) return;
  // Both codes carry a group name id, and other groups' messages are ignored. One code sets
  // eventFlag_ and the other clears it, so the last message received wins.
  if ((code == kCodeGroupEventShowEffect || code == kCodeGroupEventShowEffectFlag) &&
      data.intsB.at(0) == message::idToInt(groupId_)) {
    eventFlag_ = code == kCodeGroupEventShowEffectFlag ? 1 : 0;
  }
}

}  // namespace vask
