/*
 * Runs one portal's life: the constructor takes destination and start state from the placement
 * record, query() sets it in the stage, and messages change warpState_ afterwards. Each frame
 * execute() keeps the loop effect in step with that state and broadcasts it, while postExecute()
 * times the player's stay and asks for the warp. The two share warpState_ and dwellTime_:
 * execute() clears the time whenever the hole is not active, and postExecute() adds to it only
 * when it is. An arrival marks the hole used, which keeps it from firing until the player has
 * stepped out.
 */
#include "game/stage/gadget/parmanent_warp_hole.h"

#include <cmath>
#include <limits>

#include "engine/app/message/message_send.h"
#include "engine/app/message/message_subscription.h"
#include "engine/core/name_id.h"
#include "engine/effect/effect_manager.h"
#include "game/actor/enemy_side.h"
#include "game/database/gadget_db.h"
#include "game/event/runtime/event_manager.h"
#include "game/resource/effect_file_container.h"
#include "game/resource/effect_pool.h"
#include "game/sound/sound_manager.h"
#include "game/stage/game_task.h"
#include "game/stage/gadget/gadget_kind.h"
#include "game/stage/gadget/gadget_manager.h"
#include "game/stage/gadget/warp_lock.h"

namespace vask {

namespace {

using ovn::math::Vector4;

// Null without a game task, without a player, or when the player is not an ActorBase, so each
// caller tests the result.
ActorBase* playerActor() {
  const GameTask* game = GameTask::getInstance();
  return game ? dynamic_cast<ActorBase*>(game->getPlayer()) : nullptr;
}

}  // namespace

Parmanent_WarpHole::Parmanent_WarpHole(ovn::TaskBase* parent, const char* name, std::int32_t category,
                                       std::uint32_t groupId, const std::uint8_t* record, std::uint32_t dataId)
    : GimmickGadgetBase(parent, name, category, groupId, dataId),
      subscription_(std::make_unique<message::MessageSubscription>(
          kCategoryMask, [this](const message::messageData& m) { onMessage(m); })) {
  readCommonRecord(record);
  if (!record) return;
  const char* destination = gadgetRecordText(record, kDestinationText);
  // 0 stands for a placement that names no destination.
  destinationId_ = destination ? ovn::crc32String(destination) : 0;
  warpState_ = stateOfText(gadgetRecordText(record, kStateText));
}

// The handler captures this and the loop effect is tied to effectOwner(), so both are released
// before the object goes.
Parmanent_WarpHole::~Parmanent_WarpHole() {
  stopLoopEffect();
  subscription_.reset();
}

std::int32_t Parmanent_WarpHole::stateOfText(const char* text) {
  if (!text) return kInvisible;
  const std::uint32_t id = ovn::crc32String(text);
  if (id == ovn::crc32String("SLEEP")) return kSleeping;
  if (id == ovn::crc32String("ACTIVE")) return kActive;
  return kInvisible;
}

bool Parmanent_WarpHole::pushOut(const Vector4& centre, Vector4& p) {
  const float dx = p.x - centre.x;
  const float dy = p.y - centre.y;
  const float dz = p.z - centre.z;
  if (dx * dx + dy * dy + dz * dz > kClearance * kClearance) return false;
  const float length = std::sqrt(dx * dx + dz * dz);
  const float d = kClearance - length;
  // A point on the vertical through the centre has no way out; the
  // threshold also keeps the division away from 0.
  if (d < std::numeric_limits<float>::epsilon() || length <= 0.0f) return false;
  p.x += dx / length * d;
  p.z += dz / length * d;
  p.y += kPushLift;
  return true;
}

// When the base's query fails, the radius stays 0 and the hole is neither placed nor made ready.
bool Parmanent_WarpHole::query() {
  if (!GimmickGadgetBase::query()) return false;
  kindFlag_ = 1;
  checkRadius_ = getParamFloat("check_radius");
  placementSetUp();
  return true;
}

void Parmanent_WarpHole::placementSetUp() {
  setUpPlacement();
  ready_ = 1;
  enabled_ = 1;
  if (warpState_ == kInvisible) {
    setCollisionEnabled(false);
  } else if (warpState_ == kActive) {
    wakeUp();
  }
  dwellTime_ = 0.0f;
  if (GadgetManager* manager = GadgetManager::getInstance()) manager->addGadgetState(*this, enabled_ && areaActive_);
}

// Only an invisible hole reacts, so a repeated request cannot replay the wake-up effect or push
// characters again.
void Parmanent_WarpHole::wake() {
  if (warpState_ != kInvisible) return;
  appear();
  warpState_ = kSleeping;
}

void Parmanent_WarpHole::wakeUp() { activate(); }

// Appearing belongs to the step out of kInvisible; a sleeping hole is already visible and just
// changes state. Active and used holes are left as they are.
void Parmanent_WarpHole::activate() {
  if (warpState_ == kInvisible) {
    appear();
    warpState_ = kActive;
  } else if (warpState_ == kSleeping) {
    warpState_ = kActive;
  }
}

void Parmanent_WarpHole::appear() {
  if (gadgetData_ && gadgetData_->wakeup_effect[0]) playEffect(gadgetData_->wakeup_effect, 0, 1.0f, 0);
  if (gadgetData_ && gadgetData_->wakeup_SE[0]) playWakeUpSound(gadgetData_->wakeup_SE);
  // Characters are moved off before the collision comes on, otherwise they would be caught inside
  // it. A hole without collision has nothing to clear.
  if (hasCollision()) clearSpot();
  setCollisionEnabled(true);
  blockSpawnPoints();
}

void Parmanent_WarpHole::playWakeUpSound(const char* cue) {
  SoundManager* sound = SoundManager::getInstance();
  if (!sound) return;
  const Vector4& p = getPosition();
  sound->playStageSe(soundHandle_, cue, &p.x, 0, 1.0f);
}

void Parmanent_WarpHole::clearSpot() {
  const Vector4& centre = getPosition();
  const EnemySide* side = getEnemySide();
  // The enemy side gets pushOut as a callback, so enemies and the player are moved by the same
  // rule.
  if (side && side->clearSpot) side->clearSpot(static_cast<std::int32_t>(groupId_), centre, &pushOut);
  ActorBase* player = playerActor();
  if (!player || player->getAreaId() != static_cast<std::int32_t>(groupId_)) return;
  // Works on a copy, so the player is warped only when pushOut really moved the point.
  Vector4 p = player->getPosition();
  if (pushOut(centre, p)) player->warpTo(p);
}

void Parmanent_WarpHole::blockSpawnPoints() const {
  const EnemySide* side = getEnemySide();
  if (side && side->blockSpawnPoints) side->blockSpawnPoints(getPosition(), kClearance);
}

// Does nothing when no effect is recorded, which lets execute() call it every frame. The id is
// cleared even without an effect manager, so a later active frame can start the effect afresh.
void Parmanent_WarpHole::stopLoopEffect() {
  if (loopEffectId_ == 0) return;
  if (ovn::EffectManager* effects = ovn::EffectManager::getInstance()) {
    effects->stop(effectOwner(), static_cast<std::int32_t>(loopEffectId_), false);
  }
  loopEffectId_ = 0;
}

std::uint32_t Parmanent_WarpHole::playLoopEffect() {
  if (!gadgetData_ || !gadgetData_->wait_effect[0]) return 0;
  const EffectPool* pool = EffectPool::getInstance();
  EffectPool::Found found;
  if (!pool || !pool->findByName(gadgetData_->wait_effect, found) || !found.container) return 0;
  const std::int32_t id =
      found.container->playForActor(static_cast<std::uint32_t>(found.index), this, getModel(), 0, 1, 1.0f);
  // A negative id means the effect did not start; it becomes 0, which execute() reads as not
  // playing and tries again next frame.
  return id < 0 ? 0 : static_cast<std::uint32_t>(id);
}

void Parmanent_WarpHole::execute(float dt) {
  // Comes before the halt test, so the manager's entry stays current for a halted hole too.
  if (GadgetManager* manager = GadgetManager::getInstance()) {
    manager->updateGadgetState(*this, enabled_ && areaActive_);
  }
  if (isHalted()) {
    stopLoopEffect();
    return;
  }
  GimmickGadgetBase::execute(dt);
  if (warpState_ == kActive) {
    if (loopEffectId_ == 0) loopEffectId_ = playLoopEffect();
    blockSpawnPoints();
  } else {
    dwellTime_ = 0.0f;
    stopLoopEffect();
  }
  message::appendData data;
  // True for sleeping, active and used holes alike; only an invisible one reports false.
  data.bools.push(warpState_ != kInvisible ? 1 : 0);
  data.vectors.push(getPosition());
  data.intsA.push(message::idToInt(groupId_));
  message::sendMessage({kCategoryMask, kCodeState, -1}, message::ROUTE_LOCAL, false, data);
}

void Parmanent_WarpHole::postExecute(float dt) {
  const GadgetManager* manager = GadgetManager::getInstance();
  // During a fade, or while disabled, out of area or halted, the stay starts over and cooldown_
  // stands still.
  if ((manager && manager->isFadeBusy()) || !enabled_ || !areaActive_ || isHalted()) {
    dwellTime_ = 0.0f;
    return;
  }
  if (cooldown_ > 0.0f) {
    cooldown_ -= dt;
    return;
  }
  GimmickGadgetBase::postExecute(dt);
  if (!isPlayerValid() || !isPlayerInside()) {
    dwellTime_ = 0.0f;
    // The player has left after arriving, so the hole may fire again. This is reached only once
    // cooldown_ has run out.
    if (warpState_ == kUsed) warpState_ = kActive;
    return;
  }
  if (warpState_ != kActive) return;
  dwellTime_ += dt;
  // At 60 frames a second the first frame gives about 0.017, below 0.02, and the second about
  // 0.033, so the warp is asked for on the second frame inside.
  if (dwellTime_ < kDwellTime) return;
  WarpLock* pause = WarpLock::getInstance();
  // dwellTime_ is kept while the lock is set, so a player still inside warps on the first frame
  // after it is lifted.
  if (pause && pause->isWarpLocked()) return;
  message::sendMessageWithInt({kCategoryMask, kCodeWarp, -1}, message::ROUTE_LOCAL, false,
                              message::idToInt(destinationId_));
  cooldown_ = kCooldown;
  dwellTime_ = 0.0f;
  if (pause) pause->setWarpFlag(true);
}

bool Parmanent_WarpHole::isPlayerValid() const {
  const ActorBase* player = playerActor();
  if (!player) return false;
  if (player->hasActorFlag(kActorDefeated) || player->isActorSuspended()) return false;
  if (!player->hasActorFlag(kActorPresent)) return false;
  // A player without kActorActive counts as action 0 and so passes the test on 12 and 13.
  const std::uint32_t action = player->hasActorFlag(kActorActive) ? player->getCurrentStateId() : 0;
  return action != 12 && action != 13 && !isHalted();
}

bool Parmanent_WarpHole::isPlayerInside() const {
  const ActorBase* player = playerActor();
  if (!EventManager::getInstance() || !player) return false;
  if (player->getAreaId() != static_cast<std::int32_t>(groupId_)) return false;
  Vector4 c = getPosition();
  // The lift narrows the reach at the hole's own height. With a radius of 1.5, a player 1.0 to the
  // side gives 1 + 1 = 2, below 2.25 and inside; at 1.2 it is 2.44 and outside.
  if (hasCollision()) c.y += kArrivalLift;
  const Vector4& p = player->getPosition();
  const float dx = p.x - c.x;
  const float dy = p.y - c.y;
  const float dz = p.z - c.z;
  return dx * dx + dy * dy + dz * dz < checkRadius_ * checkRadius_;
}

void Parmanent_WarpHole::draw(float dt) {
  // Runs before the early return, so holes that are not drawn get their area test as well.
  updateAreaTest();
  if (isHalted() || warpState_ == kInvisible) return;
  GimmickGadgetBase::draw(dt);
}

void Parmanent_WarpHole::onMessage(const message::messageData& message) {
  const message::appendData& data = message.data;
  // A hole without a label has id 0 and answers nobody, even a message that carries 0.
  const bool addressed = labelId_ != 0 && message::intToId(data.intsA.at(0)) == labelId_;
  switch (message.code) {
    case kCodeWake:
      if (addressed) wake();
      break;
    case kCodeActivate:
      if (addressed && data.bools.at(0) != 0) activate();
      break;
    case kCodePlace: {
      // A filter of 0 accepts a hole of any group; another value must equal this hole's group.
      const std::uint32_t filter = message::intToId(data.intsA.at(2));
      if (!addressed || (filter != 0 && filter != groupId_)) break;
      message::appendData place;
      place.intsA.push(data.intsA.at(1));
      Vector4 at = getPosition();
      at.y += kArrivalLift;
      place.vectors.push(at);
      place.vectors.push(getRotation());
      // The category bit follows from the code: 180016 / 20000 is 9 in whole numbers, so the mask
      // is 1 << 9 = 512.
      message::sendMessage({1 << (kCodePlaceCharacter / 20000), kCodePlaceCharacter, -1}, message::ROUTE_LOCAL,
                           false, place);
      if (data.bools.size() > 0 && data.bools.at(0) != 0) {
        message::sendMessageData({kCategoryMask, kCodeArrived, -1}, message::ROUTE_LOCAL, false);
      }
      // Without this state the arriving player, now standing inside, would be sent on again after
      // the dwell time.
      warpState_ = kUsed;
      break;
    }
    default:
      break;
  }
}

}  // namespace vask
