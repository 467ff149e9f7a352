// The hero's special-action triggers: the ultimate and the maneuver attack
// asked for by commands 9 and 10, with the rules that refuse them; the end
// of the ultimate; the knock-down request, the fake blow-off a peer asks
// for and the respawn countdown.
#include "engine/app/message/message_send.h"
#include "engine/core/byte_order.h"
#include "engine/core/name_id.h"
#include "game/actor/actor_manager.h"
#include "game/actor/battle_hud_side.h"
#include "game/chara/control/motion_command_runtime.h"
#include "game/chara/hero/hero.h"
#include "game/net/net_matching.h"
#include "game/net/net_task.h"
#include "game/stage/battle_state.h"
#include "game/stage/game_task.h"
#include "game/ui/team_information.h"

namespace vask {
namespace {

// The status modifier that seals every attack.
constexpr std::int32_t kSealModifier = 4;
// These ids must agree with the hero's state table, where 16 is State_SPECIALATTACK, 21
// State_Km_ATTACK, 36 State_DOWN and 42 State_Respawn.
constexpr std::uint32_t kTriggersStateSpecialAttack = 16;
constexpr std::uint32_t kStateManeuver = 21;
constexpr std::uint32_t kTriggersStateDown = 36;
constexpr std::uint32_t kStateRespawn = 42;
constexpr std::int32_t kMessageUltimateStarted = 220033;
constexpr std::int32_t kMessageUltimateEnded = 220034;
constexpr std::int32_t kMessageManeuverStarted = 220035;
// The fake blow-off: a float hit on the hero from where it stands.
constexpr const char* kFakeBlowOffName = "fakeBlowOff";
constexpr std::uint32_t kFakeBlowOffFlags = 0x10021;
constexpr std::uint8_t kFakeBlowOffKind = 4;
constexpr float kFakeBlowOffTilt = 20.0f;
constexpr float kFakeBlowOffSpeed = 120.0f;
// The low 16 bits hold one bit per member, and the bit just above them holds the kind, so both fit
// in one word.
constexpr std::uint32_t kHeroRespawnMembers = 0xFFFF;
constexpr std::uint32_t kHeroRespawnKind = 0x10000;

void postNotice(std::int32_t code) {
  message::sendMessage({0x800, code, -1}, message::ROUTE_LOCAL, false, message::appendData());
}

// Without a battle state nothing holds the scene, so the action is not refused for it.
bool triggersSceneHolds() {
  const BattleState* scene = BattleState::getInstance();
  return scene && scene->isHolding();
}

bool deadCameraRuns() {
  const BattleState* scene = BattleState::getInstance();
  return scene && scene->isDeadCameraActive();
}

}  // namespace

bool Hero::isSealed() const { return status_.ailment(kSealModifier).active != 0; }

// The overdrive lock refuses both actions. The other tests apply to the maneuver only;
// startUltimate makes its own, because it must answer a sealed hero before it looks at the scene.
bool Hero::specialActionRefused(bool maneuver) const {
  if (overdriveLockTime_ > 0.0f) return true;
  if (!maneuver) return false;
  return triggersSceneHolds() || (flags6_ & kActionLock) || (flags4_ & kSpecialRunning) || isBusy() || deadCameraRuns();
}

bool Hero::standsInHomeArea() const {
  const TeamInformation* teams = TeamInformation::getInstance();
  return teams && teams->isTeamTarget(getTeam(), areaId_);
}

// True means the request was dealt with, not that the ultimate started: a sealed hero gets its
// feedback and also returns true. A refusal returns false and leaves the forced mark set.
bool Hero::startUltimate() {
  if (specialActionRefused(false)) return false;
  if (isAirborne() || isBusy() || (flags5_ & kSpecialAttackBlocked) || !isUltimateGaugeFull() || isActionLocked() ||
      (flags4_ & kSpecialRunning)) {
    return false;
  }
  // Tested after the gauge and the hero's condition, so the feedback comes only when those would
  // have allowed the ultimate.
  if (isSealed()) {
    playSealFeedback();
    flags4_ &= ~kForcedUltimate;
    return true;
  }
  if (standsInHomeArea() || deadCameraRuns() || triggersSceneHolds()) return false;
  flags4_ &= ~kForcedUltimate;
  // Taken before the state change, while the hero still stands where it asked for the ultimate,
  // and raised by one unit.
  npStartPosition_ = position_;
  npStartPosition_.y += 1.0f;
  changeState(kTriggersStateSpecialAttack, false, 0);
  postNotice(kMessageUltimateStarted);
  return true;
}

bool Hero::startManeuverAttack(bool force) {
  if (specialActionRefused(true)) return false;
  // Outside overdrive the command becomes a request for overdrive, and its result is returned.
  // With force set the maneuver goes on without it.
  if (!isInOverdrive() && !force) return requestOverdrive(true);
  if (isAirborne() || (flags5_ & kUltimateBlocked)) return false;
  if (isSealed()) {
    playSealFeedback();
    return true;
  }
  if (standsInHomeArea() || isGaugeEmpty(HeroStatus::kGaugeDrive)) return false;
  // A character without its maneuver motion keeps its gauge.
  const MotionCommandRuntime* motion = getMotionCommand();
  // Tested before the state change, so a missing motion leaves the hero in its present state and
  // posts no notice.
  if (!motion || !motion->rowHasList(maneuverLabelId(), 0)) return false;
  changeState(kStateManeuver, false, 0);
  postNotice(kMessageManeuverStarted);
  return true;
}

std::uint32_t Hero::maneuverLabelId() { return ovn::crc32String("NP_1"); }

void Hero::endUltimate() {
  // A late or repeated call finds another state and does nothing, so the end notice is not posted
  // twice.
  if (getCurrentStateId() != kTriggersStateSpecialAttack) return;
  // The ultimate component's performance ends with the event runtime.
  setHudVisible(false, 1.0f);
  resetToIdle(false);
  postNotice(kMessageUltimateEnded);
}

// Only a pad-controlled hero that is the game task's player touches the HUD; for others the call
// has no effect.
void Hero::setHudVisible(bool shown, float time) {
  const GameTask* game = GameTask::getInstance();
  if (getControllerKind() != CON_PAD || !(game && game->isPlayer(this))) return;
  battleHudShowPlayerHud(shown, time);
}

void Hero::processKnockDownRequest() {
  if (ActorManager::inEventMode()) {
    // The request bit stays set during an event, so the knock-down is carried out on the first
    // call after it.
    flags6_ |= kKnockDownHeld;
    return;
  }
  if (flags6_ & kKnockDownRequest) {
    flags6_ &= ~kKnockDownRequest;
    if (!NetTask::isOnlineActive()) {
      changeState(kTriggersStateDown, false, 0);
    } else {
      // A revivable hero gets up in place with the hero's recovery; until
      // that joins it respawns like the others, keeping its mark.
      flags4_ |= kRespawnPending;
      respawnDelayKind_ = 1;
    }
  }
  flags6_ &= ~kKnockDownHeld;
}

// Returns true only on the step that starts the respawn. Events stop the countdown without losing
// the time already counted.
bool Hero::stepRespawnDelay(float dt) {
  if (!(flags4_ & kRespawnPending) || ActorManager::inEventMode()) return false;
  // Only kind 0 waits. Kinds 1 and 2 respawn on the first step outside an event.
  if (respawnDelayKind_ == 0) {
    respawnWait_ += dt;
    if (respawnWait_ < kRespawnWait) return false;
  }
  changeState(kStateRespawn, false, 0);
  flags4_ &= ~kRespawnPending;
  return true;
}

// Kinds 1 and 2 mark a respawn, and kind 0 sends a hit instead. Other values only restart the
// wait.
void Hero::requestFakeBlowOff(std::int32_t kind) {
  respawnWait_ = 0.0f;
  if (kind == 1 || kind == 2) {
    flags4_ |= kRespawnPending;
    respawnDelayKind_ = kind;
    return;
  }
  if (kind != 0) return;
  respawnDelayKind_ = 0;
  const ActorManager* actors = ActorManager::getInstance();
  if (!actors) return;
  HitInfo hit;
  // The hero is its own attacker, so the hit needs no other actor.
  hit.attacker = this;
  hit.target = this;
  hit.ownerRotation = rotation_;
  hit.hitPoint = position_;
  hit.attackPosition = position_;
  hit.attackFlags = kFakeBlowOffFlags;
  hit.hitByte3 = kFakeBlowOffKind;
  hit.reactionId = ovn::crc32String(kFakeBlowOffName);
  hit.altReactionId = hit.reactionId;
  hit.tiltRange = kFakeBlowOffTilt;
  hit.speedPercent = kFakeBlowOffSpeed;
  hit.attackerId = static_cast<std::int32_t>(nameHash_);
  actors->deliverHitRequest(hit);
}

// On a null buffer or a wrong length it returns false and leaves both outputs untouched. A word of
// 0x10005 gives mask 5, members 0 and 2, and kind 1.
bool Hero::readHeroRespawnPacket(const std::uint8_t* data, std::uint32_t length, std::uint32_t& mask,
                                 std::int32_t& kind) {
  if (!data || length != kHeroRespawnPacketSize) return false;
  const std::uint32_t word = ovn::loadLittleEndian32(data);
  mask = word & kHeroRespawnMembers;
  kind = (word & kHeroRespawnKind) ? 1 : 0;
  return true;
}

// The packet carries a single kind bit, so kind 2 does not arrive by this way.
void Hero::receiveRespawnPacket(std::int32_t /*sender*/, const void* payload, std::uint32_t length) {
  std::uint32_t mask = 0;
  std::int32_t kind = 0;
  const NetMatching* matching = NetMatching::getInstance();
  if (!matching || !readHeroRespawnPacket(static_cast<const std::uint8_t*>(payload), length, mask, kind)) return;
  for (std::int32_t member = 0; member < 16; ++member) {
    if (!(mask & (1u << member))) continue;
    const ovn::WeakHandle handle = matching->playerActor(member);
    ActorBase* actor = handle.isAlive() ? handle.get<ActorBase>() : nullptr;
    // The class bits are tested first because static_cast makes no check of its own.
    if (actor && (actor->getClassBits() & kClassHero)) static_cast<Hero*>(actor)->requestFakeBlowOff(kind);
  }
}

}  // namespace vask
