/*
 * Queues requests to strike a point, plays them out one at a time and answers them. The message
 * handler resolves the named characters to positions and appends to requests_; execute takes the
 * front entry through idle, starting, striking and ending, and strike advances phase_ within the
 * striking state. currentTarget_ and kind_ are copies made when a strike starts, so they stay
 * usable after finishRequest has dropped the queue entry, while an empty targets_ marks a request
 * as already answered. The last step of query fills params_, which supplies every kind's effect
 * names, times and blast radius.
 */
#include "game/stage/gadget/gimmick_support_barrage.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/app/message/message_send.h"
#include "engine/app/message/message_subscription.h"
#include "engine/collision/physics/collision_manager.h"
#include "engine/core/name_id.h"
#include "engine/core/text_parse.h"
#include "engine/effect/effect_manager.h"
#include "game/actor/actor_manager.h"
#include "game/chara/damage/hit_info.h"
#include "game/database/gadget_db.h"
#include "game/resource/animated_model.h"
#include "game/sound/sound_manager.h"
#include "game/stage/game_task.h"

namespace vask {

namespace {

using ovn::math::Vector4;

// A code's category bit is 1 << (code / 20000): 40065 / 20000 is 2, so the bit is 4, the mask the
// constructor subscribes with. A code moved out of 40000 to 59999 would need another mask there.
constexpr std::int32_t kRequestCode = 40065;
constexpr std::int32_t kFireCode = 40066;
constexpr std::int32_t kAnswerCode = 40067;
constexpr const char* kAimCue = "BG_TEBB_CANNON_TARGET";
constexpr const char* kBombCue = "BG_TEBB_CANNON_BOMB";
constexpr const char* kTentacleCommand = "tentacle_attack";
// Entry i names tentacleModels_[i]; getModelAlias relies on the two sharing their order.
constexpr const char* kTentacleNames[Gimmick_SupportBarrage::kTentacleCount] = {
    "UVAN_TENTACLE_001", "UVAN_TENTACLE_002", "UVAN_TENTACLE_003",
    "UVAN_TENTACLE_004", "UVAN_TENTACLE_005", "UVAN_TENTACLE_006",
};
// The blow-off the blast hands every character in range.
constexpr const char* kBlastReaction = "fakeBlowOff";
constexpr std::uint32_t kBlastFlags = 33;
constexpr std::uint8_t kBlastKind = 4;
constexpr float kBlastTilt = 20.0f;
constexpr float kBlastSpeed = 120.0f;
// The ground below the aim point: from 0.1 above to 20 below, against the
// stage (mask 3).
constexpr float kGroundAbove = 0.1f;
constexpr float kSupportBarrageGroundBelow = 20.0f;
constexpr std::uint16_t kSupportBarrageGroundMask = 3;

// A record angle of 90 becomes about 1.5708 radians.
constexpr float kSupportBarrageDegreesToRadians = 6.2831855f / 360.0f;

// Copies name, cut to the field's capacity less its terminator.
void copyName(char (&out)[SupportBarrageParams::kNameCapacity], const std::string& name) {
  // The name goes through "%s" so that a percent sign in it is copied, not read as a format.
  // sizeof sees the whole field because the array is passed by reference.
  std::snprintf(out, sizeof out, "%s", name.c_str());
}

// A hero wins when both categories hold the name; null means neither does.
ActorBase* findCharacter(const ActorManager& actors, std::uint32_t nameId) {
  if (ActorBase* hero = actors.findActorByNameHash(ActorBase::kCategoryHero, nameId)) return hero;
  return actors.findActorByNameHash(ActorBase::kCategoryEnemy, nameId);
}

}  // namespace

// The handler captures this, which ties the subscription's life to the gadget's.
Gimmick_SupportBarrage::Gimmick_SupportBarrage(ovn::TaskBase* parent, const char* name, std::int32_t category,
                                               std::uint32_t groupId, const SupportBarrageRecord& record,
                                               std::uint32_t dataId)
    : GimmickGadgetBase(parent, name, category, groupId, dataId),
      subscription_(std::make_unique<message::MessageSubscription>(
          4, [this](const message::messageData& m) { onMessage(m); })) {
  setGadgetName(record.name ? record.name : "");
  Vector4 position = record.position;
  // The data row's offset is added along the stage's axes, untouched by the record's rotation and
  // scale. Without a row the record's position stands.
  if (gadgetData_) {
    position.x += gadgetData_->mdl_offset[0];
    position.y += gadgetData_->mdl_offset[1];
    position.z += gadgetData_->mdl_offset[2];
  }
  setPosition(position);
  scale_ = record.scale;
  setRotation({record.rotation.x * kSupportBarrageDegreesToRadians, record.rotation.y * kSupportBarrageDegreesToRadians,
               record.rotation.z * kSupportBarrageDegreesToRadians, 0.0f});
  label_.assignCStr(record.label ? record.label : "");
  // Id 0 means no label, so an empty text is not hashed.
  labelId_ = label_.c_str()[0] ? ovn::crc32String(label_.c_str()) : 0;
  placementValue_ = record.value;
  hiddenAtStart_ = record.hiddenAtStart;
  areaMode_ = record.areaMode;
}

// The subscription goes first, so no message can reach onMessage while the rest is torn down.
Gimmick_SupportBarrage::~Gimmick_SupportBarrage() {
  subscription_.reset();
  stopStrikeEffects();
}

// Moves on by at most one step a call, so setup takes at least five calls even when every load is
// finished at once. The order matters: motions go onto loaded models, and the motion commands are
// loaded after the motion set.
bool Gimmick_SupportBarrage::query() {
  switch (setupStep_) {
    case 0:
      if (!GimmickGadgetBase::query()) return false;
      for (std::shared_ptr<AnimatedModel>& model : tentacleModels_) {
        model = std::make_shared<AnimatedModel>(kTentacleModelFlags);
        model->load(kTentacleModel);
      }
      setupStep_ = 1;
      return false;
    case 1:
      if (isModelLoading()) return false;
      loadMotionSet();
      setupStep_ = 2;
      return false;
    case 2:
      if (motionSetHandle_.isLoading()) return false;
      // One motion set serves all the tentacles.
      for (const std::shared_ptr<AnimatedModel>& model : tentacleModels_) motionSetHandle_.applyMotions(*model);
      loadMotionCommands();
      setupStep_ = 3;
      return false;
    case 3:
      if (isMotionCommandLoading()) return false;
      setupStep_ = 4;
      return false;
    case 4:
      // The parameters are read before ready_ and enabled_ go up, so a gadget marked ready already
      // has its times and effect names.
      readParameters();
      setUpPlacement();
      ready_ = 1;
      enabled_ = 1;
      setupStep_ = 5;
      return true;
    default:
      return true;
  }
}

// Item i of each list belongs to kind i. With "2,3" for aim_time, kind 0 aims for 2 s, kind 1 for
// 3 s and kind 2 keeps 0; items past the third are ignored. Missing items leave the empty name or
// zero the struct starts with.
void Gimmick_SupportBarrage::readParameters() {
  struct NameList {
    const char* param;
    char (SupportBarrageParams::*field)[SupportBarrageParams::kNameCapacity];
  };
  // Each row pairs a parameter's name with the member it fills, so one loop serves all four; a new
  // list needs only its row.
  const NameList names[] = {
      {"aim_eff", &SupportBarrageParams::aimEffect_},
      {"fall_bullet_eff", &SupportBarrageParams::fallBulletEffect_},
      {"bullet_smoke_eff", &SupportBarrageParams::bulletSmokeEffect_},
      {"explosion_eff", &SupportBarrageParams::explosionEffect_},
  };
  for (const NameList& list : names) {
    const char* text = getParamText(list.param);
    const std::vector<std::string> items = splitGadgetNameList(text);
    for (std::size_t i = 0; i < items.size() && i < kKindCount; ++i) copyName(params_[i].*list.field, items[i]);
    // The whole text is registered, not the copies that copyName may have cut to 63 characters.
    registerEffects(text, 1);
  }
  struct TimeList {
    const char* param;
    float SupportBarrageParams::*field;
  };
  const TimeList times[] = {
      {"aim_time", &SupportBarrageParams::aimTime_},
      {"fall_time", &SupportBarrageParams::fallTime_},
      {"explosion_delay_time", &SupportBarrageParams::explosionDelayTime_},
      {"standard_rad", &SupportBarrageParams::standardRadius_},
  };
  for (const TimeList& list : times) {
    const std::vector<std::string> items = splitGadgetNameList(getParamText(list.param));
    for (std::size_t i = 0; i < items.size() && i < kKindCount; ++i) {
      params_[i].*list.field = ovn::parseFloat(items[i].c_str());
    }
  }
}

// The answer follows kind_, which is -1 until the first request and afterwards keeps the last
// request's value. Callers therefore get null before any strike and for a kind outside 0 to 2.
AnimatedModel* Gimmick_SupportBarrage::getModel(std::int32_t /*slot*/) {
  if (kind_ == 0 || kind_ == 1) return GadgetBase::getModel();
  if (kind_ == 2) return tentacleModels_[0].get();
  return nullptr;
}

// Every model is updated on each call instead of stopping at the first busy one, so the loads
// advance side by side.
bool Gimmick_SupportBarrage::isModelLoading() {
  bool loading = false;
  for (const std::shared_ptr<AnimatedModel>& model : tentacleModels_) {
    if (model && model->update()) loading = true;
  }
  return loading;
}

AnimatedModel* Gimmick_SupportBarrage::getModelAlias(std::uint32_t nameId) const {
  for (std::int32_t i = 0; i < kTentacleCount; ++i) {
    if (nameId == ovn::crc32String(kTentacleNames[i])) return tentacleModels_[i].get();
  }
  return nullptr;
}

// A request carries the kind in intsB[0], pairs of area id and character name id in intsA, and one
// float per pair. The float is only kept and sent back in the answer.
void Gimmick_SupportBarrage::onMessage(const message::messageData& message) {
  const message::appendData& data = message.data;
  if (message.code == kFireCode) {
    // A fire signal counts only during a strike; one that comes while the request still waits in
    // the queue is dropped.
    if (state_ == kStriking) fireTrigger_ = true;
    return;
  }
  if (message.code != kRequestCode) return;
  if (requests_.count() >= kMaxRequests) return;
  SupportBarrageRequest request;
  request.kind_ = data.intsB.at(0);
  const ActorManager* actors = ActorManager::getInstance();
  // Four ints make two targets: i = 0 takes floats[0] and i = 2 takes floats[1]. A trailing int
  // without a partner is skipped.
  for (std::uint32_t i = 0; i + 1 < data.intsA.size(); i += 2) {
    SupportBarrageTarget target;
    target.areaId_ = data.intsA.at(i);
    target.actorNameId_ = message::intToId(data.intsA.at(i + 1));
    target.value_ = data.floats.at(i / 2);
    if (ActorBase* actor = actors ? findCharacter(*actors, target.actorNameId_) : nullptr) {
      // The position is fixed here, when the request arrives. The strike lands on this spot even
      // if the character has moved by the time its turn comes.
      target.position_ = actor->getPosition();
      target.found_ = true;
    }
    request.targets_.push(target);
  }
  requests_.push(request);
}

// Picks the one target to strike out of the request's list. The first target whose character was
// found is the default, but one in the player's area replaces it. With found targets in areas 3
// and 5, a player in 5 draws the strike there, while a player in 9 leaves it at 3. If the target
// taken from the player's area was not found, the result is false and execute answers the request
// without a strike.
bool Gimmick_SupportBarrage::startRequest() {
  const SupportBarrageRequest& request = requests_[0];
  // Cleared first, so a request with no targets does not inherit the previous strike's found_.
  currentTarget_.found_ = false;
  kind_ = request.kind_;
  targets_.clear();
  const GameTask* game = GameTask::getInstance();
  const PlayerActor* player = game ? game->getPlayer() : nullptr;
  bool chosen = false;
  for (const SupportBarrageTarget& target : request.targets_) {
    // Every target is copied, not just the chosen one, because finishRequest answers them all.
    targets_.push(target);
    if (!chosen && target.found_) {
      currentTarget_ = target;
      chosen = true;
    }
    if (player && target.areaId_ == player->getPlayerAreaId()) currentTarget_ = target;
  }
  // A signal or waiting time left from the previous strike must not set this one off early.
  fireTrigger_ = false;
  waitTimer_ = 0.0f;
  stopStrikeEffects();
  return currentTarget_.found_;
}

// Must run once per request, as it erases whatever stands first in the queue; a second call would
// drop the next request unplayed.
void Gimmick_SupportBarrage::finishRequest() {
  for (const SupportBarrageTarget& target : targets_) {
    message::sendMessageWithIntFloat({1 << (kAnswerCode / 20000), kAnswerCode, -1}, message::ROUTE_LOCAL, false,
                                     target.areaId_, target.value_);
  }
  // The empty list is what tells phase 3 that the answer has gone out.
  targets_.clear();
  if (requests_.count() > 0) requests_.eraseAt(0);
}

void Gimmick_SupportBarrage::stopStrikeEffects() {
  for (std::int32_t number : {kEffectAim, kEffectShell, kEffectSmoke, kEffectExplosion}) stopEffects(number, false);
}

// Each state change takes a call of its own, so a request taken in one call starts striking two
// calls later.
void Gimmick_SupportBarrage::execute(float dt) {
  GimmickGadgetBase::execute(dt);
  switch (state_) {
    case kIdle:
      if (requests_.count() == 0) break;
      // A kind without a strike is answered at once, not left blocking every
      // later request.
      if (startRequest() && kind_ >= 0 && kind_ < kKindCount) {
        state_ = kStarting;
      } else {
        // The state stays idle here, so the next call can take the next request.
        finishRequest();
      }
      break;
    case kStarting:
      state_ = kStriking;
      phase_ = 0;
      break;
    case kStriking:
      strike(dt);
      break;
    case kEnding:
      stopStrikeEffects();
      state_ = kIdle;
      break;
    default:
      break;
  }
}

// Runs before the phase work, because leaving the target's area ends the strike whatever its kind.
void Gimmick_SupportBarrage::strike(float dt) {
  if (!isCameraInArea(static_cast<std::uint32_t>(currentTarget_.areaId_))) {
    // Phases 0 and 1 are tested without exploded_, since in phase 0 that flag may still be true
    // from the previous strike. After the explosion the request is already answered and must not
    // be finished again.
    if (phase_ == 0 || phase_ == 1 || (phase_ == 2 && !exploded_)) finishRequest();
    stopStrikeEffects();
    // The kind's own function then runs in this same call, finds phase 3 and sets kEnding.
    phase_ = 3;
  }
  if (kind_ == 2) {
    strikeTentacles(dt);
  } else {
    strikeShell(dt);
  }
}

// Phase 0 waits and marks the point, 1 aims, 2 covers both fall and explosion, and 3 hands over to
// kEnding. phaseTimer_ restarts at each change, so every time is counted from the start of its own
// phase.
void Gimmick_SupportBarrage::strikeShell(float dt) {
  const SupportBarrageParams& p = currentParams();
  switch (phase_) {
    case 0:
      // Kind 1 skips the wait and aims on its first striking call.
      if (kind_ == 0) {
        waitTimer_ += dt;
        if (waitTimer_ > kFireTimeout) fireTrigger_ = true;
        if (!fireTrigger_) return;
      }
      playCueAtAim(kAimCue);
      playAtAim(p.aimEffect_, kEffectAim);
      exploded_ = false;
      phase_ = 1;
      phaseTimer_ = 0.0f;
      return;
    case 1:
      phaseTimer_ += dt;
      if (phaseTimer_ > p.aimTime_) {
        stopEffects(kEffectAim, false);
        playAtAim(p.fallBulletEffect_, kEffectShell);
        if (kind_ == 0) playCueAtAim(kBombCue);
        phase_ = 2;
        phaseTimer_ = 0.0f;
      }
      return;
    case 2:
      phaseTimer_ += dt;
      // Both times run from the start of phase 2. With a delay of 0.5 and a fall time of 2.0, the
      // shell explodes on the first call past 0.5 s and the effects stop on the first past 2.0 s.
      // With a delay of 3.0 instead, the phase normally ends at 2.0 s without an explosion.
      if (phaseTimer_ > p.explosionDelayTime_ && !exploded_) {
        explode();
      } else if (phaseTimer_ > p.fallTime_) {
        stopEffects(kEffectShell, false);
        stopEffects(kEffectExplosion, false);
        phase_ = 3;
        phaseTimer_ = 0.0f;
      }
      return;
    default:
      // A strike that ends without its explosion is answered here: left
      // first in the queue it would be struck again and again.
      if (!exploded_ && targets_.count() > 0) finishRequest();
      state_ = kEnding;
      return;
  }
}

// Same phases as strikeShell, but without a wait for the fire signal, and the end of the motion
// sets off the explosion instead of explosionDelayTime_.
void Gimmick_SupportBarrage::strikeTentacles(float dt) {
  const SupportBarrageParams& p = currentParams();
  switch (phase_) {
    case 0:
      playCueAtAim(kAimCue);
      playAtAim(p.aimEffect_, kEffectAim);
      exploded_ = false;
      phase_ = 1;
      phaseTimer_ = 0.0f;
      return;
    case 1:
      phaseTimer_ += dt;
      if (phaseTimer_ > p.aimTime_) {
        stopEffects(kEffectAim, false);
        // The models are moved to the target before the motion starts; their scale is 1 whatever
        // the record says.
        for (const std::shared_ptr<AnimatedModel>& model : tentacleModels_) {
          applyModelTransform(model.get(), currentTarget_.position_, getRotation(), {1.0f, 1.0f, 1.0f, 0.0f});
        }
        playMotionCommand(kTentacleCommand, 0, true);
        phase_ = 2;
        phaseTimer_ = 0.0f;
      }
      return;
    case 2:
      phaseTimer_ += dt;
      if (isMotionCommandDone(kTentacleCommand) && !exploded_) {
        // fallTime_ still bounds the phase: if it runs out while the motion is playing, the strike
        // ends without exploding.
        explode();
      } else if (phaseTimer_ > p.fallTime_) {
        stopEffects(kEffectShell, false);
        stopEffects(kEffectExplosion, false);
        phase_ = 3;
        phaseTimer_ = 0.0f;
      }
      return;
    default:
      if (!exploded_ && targets_.count() > 0) finishRequest();
      state_ = kEnding;
      return;
  }
}

// blast reads currentTarget_ and kind_, which finishRequest leaves alone. Setting exploded_ keeps
// phase 2 from coming here again and makes draw stop showing the tentacles.
void Gimmick_SupportBarrage::explode() {
  playAtAim(currentParams().explosionEffect_, kEffectExplosion);
  blast();
  finishRequest();
  exploded_ = true;
}

// For an aim point at height 5 the ray runs from 5.1 down to -15. Starting a little above lets it
// cross a floor that lies exactly at the character's feet.
Vector4 Gimmick_SupportBarrage::groundPoint() const {
  const Vector4& aim = currentTarget_.position_;
  jux::CollisionManager* collision = jux::CollisionManager::instance_;
  if (!collision) return aim;
  jux::CollisionHitList hits;
  const Vector4 from{aim.x, aim.y + kGroundAbove, aim.z, 0.0f};
  const Vector4 to{aim.x, aim.y - kSupportBarrageGroundBelow, aim.z, 0.0f};
  // Over a gap, or with no collision manager, effects play at the aim point itself.
  if (!collision->rayTestNearest(from, to, kSupportBarrageGroundMask, nullptr, &hits) || hits.count() == 0) return aim;
  return hits.at(0).position;
}

// An empty name, as for a kind its list does not reach, plays nothing and costs no ray test.
void Gimmick_SupportBarrage::playAtAim(const char* effect, std::int32_t number) {
  if (!effect[0]) return;
  playEffectAt(effect, groundPoint(), {}, 1.0f, number, getEffectFlags());
}

// Sounds come from the target's own position, not from the ground point that the effects use.
void Gimmick_SupportBarrage::playCueAtAim(const char* cue) {
  playSound(SoundManager::kStageSheet, ovn::crc32String(cue), &currentTarget_.position_, 1.0f, 0);
}

// Hits nobody unless the player is in the target's area. The player is hit first through his own
// pointer, then the heroes and enemies of that area.
void Gimmick_SupportBarrage::blast() const {
  const GameTask* game = GameTask::getInstance();
  const PlayerActor* player = game ? game->getPlayer() : nullptr;
  const ActorManager* actors = ActorManager::getInstance();
  if (!player || !actors || player->getPlayerAreaId() != currentTarget_.areaId_) return;
  const auto* playerActor = static_cast<const ActorBase*>(player);
  const float radius = currentParams().standardRadius_;
  const Vector4& aim = currentTarget_.position_;
  const auto hit = [&](const ActorBase* actor) {
    if (actor->getAreaId() != currentTarget_.areaId_) return;
    // Only the horizontal distance counts, so height does not protect. Offsets of 3 and 4 give 5,
    // which a radius of 5 still includes.
    const float dx = actor->getPosition().x - aim.x;
    const float dz = actor->getPosition().z - aim.z;
    if (std::sqrt(dx * dx + dz * dz) > radius) return;
    HitInfo request;
    // The actor lists hand out const pointers, while a hit request needs a target it can change.
    request.target = const_cast<ActorBase*>(actor);
    request.hitPoint = actor->getPosition();
    request.attackPosition = actor->getPosition();
    request.ownerRotation = actor->getRotation();
    request.reactionId = ovn::crc32String(kBlastReaction);
    request.altReactionId = request.reactionId;
    request.hitByte3 = kBlastKind;
    request.attackFlags = kBlastFlags;
    request.tiltRange = kBlastTilt;
    request.speedPercent = kBlastSpeed;
    actors->deliverHitRequest(request);
  };
  hit(playerActor);
  for (std::int32_t category : {ActorBase::kCategoryHero, ActorBase::kCategoryEnemy}) {
    const std::int32_t count = actors->getActorCount(category);
    for (std::int32_t i = 0; i < count; ++i) {
      const ActorBase* actor = actors->getActor(category, i, true);
      // The player stands among the heroes: one blow-off is enough.
      if (actor && actor != playerActor) hit(actor);
    }
  }
}

// The tentacles show only between the end of aiming and the explosion; in any other state or kind
// nothing is drawn.
void Gimmick_SupportBarrage::draw(float dt) {
  if (state_ != kStriking || kind_ != 2 || phase_ != 2 || exploded_ || !currentTarget_.found_) return;
  for (const std::shared_ptr<AnimatedModel>& model : tentacleModels_) {
    applyModelTransform(model.get(), currentTarget_.position_, {}, {1.0f, 1.0f, 1.0f, 0.0f});
    drawModelFaded(dt, model.get());
  }
}

}  // namespace vask
