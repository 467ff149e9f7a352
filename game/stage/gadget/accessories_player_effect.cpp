/*
 * Compares the player's distance with a radius each frame and keeps an effect on the player while
 * it is inside. execute, the destructor and the message handler change the effect only through
 * attachEffect and detachEffect, which share effectId_ as the key it is held under. Both allow for
 * repeated calls, so execute can simply call one of them every frame.
 */
#include "game/stage/gadget/accessories_player_effect.h"

#include <cstring>

#include "engine/app/message/message_data.h"
#include "engine/app/message/message_subscription.h"
#include "game/actor/actor_add_effect.h"
#include "game/actor/actor_major.h"
#include "game/stage/gadget/gadget_kind.h"

namespace vask {

Accessories_PlayerEffect::Accessories_PlayerEffect(ovn::TaskBase* parent, const char* name, std::int32_t category,
                                                   std::uint32_t groupId, const std::uint8_t* record,
                                                   std::uint32_t dataId)
    : AccessoryGadgetBase(parent, name, category, groupId, dataId),
      subscription_(std::make_unique<message::MessageSubscription>(
          kCategoryMask, [this](const message::messageData& m) { onMessage(m); })) {
  kindFlag_ = 0;
  readRecordHead(record);
  if (!record) return;
  const char* effect = gadgetRecordText(record, 64);
  // A missing name is stored as an empty one, which execute never attaches.
  effectName_.assignCStr(effect ? effect : "");
  std::memcpy(&radius_, record + 72, sizeof radius_);
}

Accessories_PlayerEffect::~Accessories_PlayerEffect() {
  detachEffect();
  subscription_.reset();
}

bool Accessories_PlayerEffect::query() {
  if (!setupDone_) {
    if (!AccessoryGadgetBase::query()) return false;
    setUpPlacement();
    setupDone_ = 1;
  }
  return true;
}

void Accessories_PlayerEffect::attachEffect(ActorBase& player) {
  // If the player has lost the effect by other means, the id is still set but this test fails, and
  // the effect is added again under the same id.
  if (effectId_ != 0 && ActorMajor::hasActorAddEffect(&player, kAddEffectKind, effectId_)) return;
  effectId_ = ActorMajor::addActorAddEffect(&player, kAddEffectKind, ActorAddEffect::kPlaysEffect,
                                            effectName_.c_str(), effectId_);
}

void Accessories_PlayerEffect::detachEffect() {
  if (ActorBase* player = playerActor(); player && effectId_ != 0) {
    ActorMajor::removeActorAddEffect(player, kAddEffectKind, effectId_, false);
  }
  // Cleared even when there is no player to take the effect from, so no old id is carried over to
  // a later one.
  effectId_ = 0;
}

void Accessories_PlayerEffect::execute(float dt) {
  if (enabled_ && areaActive_) {
    AccessoryGadgetBase::execute(dt);
    ActorBase* player = playerActor();
    bool inRange = false;
    if (player) {
      const ovn::math::Vector4& p = player->getPosition();
      const ovn::math::Vector4& g = getPosition();
      const float dx = p.x - g.x;
      const float dz = p.z - g.z;
      // Comparing squares avoids a square root. With radius 5 and offsets 3 and 4, 25 >= 25 holds,
      // so the player is inside.
      inRange = radius_ * radius_ >= dx * dx + dz * dz;
    }
    if (!outOfArea_ && inRange && effectName_.c_str()[0]) {
      attachEffect(*player);
      // This is the one path that keeps the effect; all others in this method end in detachEffect.
      return;
    }
  }
  detachEffect();
}

void Accessories_PlayerEffect::onMessage(const message::messageData& message) {
  if (isHideRequest(message.code)) {
    if (playerActor()) detachEffect();
    enabled_ = 0;
  } else if (isShowRequest(message.code)) {
    if (ActorBase* player = playerActor()) attachEffect(*player);
    enabled_ = 1;
  }
}

}  // namespace vask
