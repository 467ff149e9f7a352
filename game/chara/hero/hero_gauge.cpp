// The hero's gauges and overdrive: gains to the drive and ultimate gauges,
// the overdrive's request, start and end, its drain, and the permission
// switches the stage rules set.
#include <cstring>

#include "engine/app/message/message_send.h"
#include "engine/core/byte_order.h"
#include "engine/core/name_id.h"
#include "game/actor/effect_request.h"
#include "game/chara/damage/shot_launch_param.h"
#include "game/chara/hero/hero.h"
#include "game/chara/hero/player_work.h"
#include "game/database/hero_data.h"
#include "game/database/hero_db.h"
#include "game/sound/sound_stream.h"
#include "game/stage/battle_state.h"
#include "game/stage/game_task.h"
#include "game/ui/menu_input.h"

namespace vask {
namespace {

// Gates what goes into the hero's gauges and runs the overdrive as a request followed by a step.
// requestOverdrive only checks the conditions and sets overdriveRequest_; the next stepOverdrive
// switches form, music and effect, posts the start message and clears the request. With no request
// pending, stepOverdrive ends the overdrive once the drive gauge is empty and the hero is free to
// change. Gains pass through permission flags and event mode before they reach status_, which
// holds the gauge values.
constexpr std::int32_t kSoundDriveGaugeMax = 26;  // "SYS_DRV_GAUGE_MAX"
constexpr std::uint32_t kStrongResistance = 12;
constexpr std::uint32_t kNormalResistance = 3;
constexpr std::int32_t kClassLanding = 10;
constexpr std::uint32_t kLandingHold = 0x1;  // flags6, with action class 10

bool sceneHoldsActors() {
  // Without a battle state nothing is held.
  const BattleState* scene = BattleState::getInstance();
  return scene && scene->getFreezeWord() != 0;
}

// Scope key 0: the mission scripts' listening triggers take only such posts.
void postByte(std::int32_t category, std::int32_t code, bool value) {
  message::sendMessageWithBool(message::MessageHeader{category, code, 0}, value);
}

// The character's "ClassExParameter" row (through its class index), or null.
const std::uint8_t* classRow(const HeroDB& db, std::int32_t chara) {
  return db.getClassExRecord(db.textRecordInt(chara));
}

// The class row's damage-gauge rate, its overdrive bonus and its drain
// percentage.
constexpr std::uint32_t kClassDamageGaugeRate = 0;
constexpr std::uint32_t kClassDamageGaugeBonus = 4;
constexpr std::uint32_t kClassDrainPercent = 36;

void setOverdriveMusic(bool on) {
  if (SoundStream* stream = SoundStream::getInstance()) {
    if (on) {
      stream->setOverdriveOn();
    } else {
      stream->setOverdriveOff();
    }
  }
  // Posted even when there is no sound stream, so listeners still learn of the change.
  postByte(0x800, Hero::kMessageOverdriveMusic, on);
}

}  // namespace

bool Hero::isDriveEnabled() const {
  const HeroMovementBlock* block = movementBlock();
  return block && block->hasSecondForm != 0;
}

HeroStatusOwner::GaugeRates Hero::gaugeRates() const {
  GaugeRates rates;
  // Without a player record the rates keep the defaults of GaugeRates.
  if (const PlayerWork* work = playerWork_) {
    rates.driveGain = work->driveGainRate;
    rates.driveLoss = work->driveLossRate;
    rates.ultimateGain = work->ultimateGainRate;
    rates.ultimateLoss = work->ultimateLossRate;
  }
  return rates;
}

bool Hero::gaugeOwnerIsPlayer() const {
  const GameTask* game = GameTask::getInstance();
  return game && game->isPlayer(this);
}

// force lifts the event mode block and silences the full-gauge sound. It does not lift the other
// conditions: a blocked, network-driven or drive-less hero gains nothing.
void Hero::addDriveGauge(float amount, bool force) {
  if (ActorManager::inEventMode() && !force) return;
  if (!isDriveEnabled() || (flags5_ & kDriveGainBlocked) || isNetworkDriven()) return;
  bool playerHero = false;
  if (!isInOverdrive()) {
    // Leaving here on a full gauge keeps later gains from announcing it again. playerHero is set
    // only outside overdrive, so a gauge refilled during overdrive plays no sound.
    if (isGaugeFull(HeroStatus::kGaugeDrive)) return;
    playerHero = isPlayerHero();
  }
  if (status_.addGauge(HeroStatus::kGaugeDrive, amount) != HeroStatus::kGaugeFilled) return;
  if (gaugeOwnerIsPlayer()) postByte(0x200, HeroStatus::kMessageDriveGaugeFull, true);
  if (!force && playerHero) playUiSound(kSoundDriveGaugeMax);
}

void Hero::addUltimateGauge(float amount, bool force) {
  // As with the drive gauge, force overrides event mode but not the block flag.
  if ((ActorManager::inEventMode() && !force) || (flags5_ & kUltimateGainBlocked)) return;
  status_.addGauge(HeroStatus::kGaugeUltimate, amount);
}

// Gives 0 while the drain is paused; otherwise the base rate is multiplied by each factor that
// applies. A base of 2 with a class row of 50 percent and no other factor gives 1.
float Hero::overdriveDrainRate() const {
  const HeroDB* db = HeroDB::getInstance();
  if (!db || sceneHoldsActors() || (flags6_ & kActionLock) || (flags4_ & kDrainStopped) || isNetworkDriven()) {
    return 0.0f;
  }
  // A running combo drains at its own rate (common value 16).
  float rate = isComboRunning() ? db->getCommonNeg16() : db->getCommonNeg15();
  // Either flag is enough, and both together still apply the factor once.
  if (flags4_ & (kDrainScaled | kSpecialRunning)) rate *= db->getCommon17();
  if (flags3_ & kMoveFlying) rate *= db->heroTableInt(18);
  if (const std::uint8_t* row = classRow(*db, charaId_)) {
    std::int16_t percent;
    // Copied out as bytes because the row is a plain byte pointer with no promise of alignment.
    std::memcpy(&percent, row + kClassDrainPercent, sizeof percent);
    rate *= static_cast<float>(percent) / 100.0f;
  }
  return rate * skillOverdriveDrainFactor();
}

void Hero::addGaugeFromDamage(float gain) {
  // Damage fills nothing during rush mode.
  if (getCurrentStateId() == kStateRushMode) return;
  float g = gain;
  if (const HeroDB* db = HeroDB::getInstance()) {
    // Each bonus grows on the gain the previous one left.
    const auto bonus = [&](bool on, std::int32_t row) {
      // Bonuses compound: a gain of 100 with rows of 20 and 50 becomes 120 and then 180, not 170.
      if (on) g += g * db->heroTableInt(row) / 100.0f;
    };
    bool anyOfSixToTen = false;
    // Ailments 6 to 10 share one bonus, however many of them are active.
    for (std::int32_t k = 6; k <= 10; ++k) anyOfSixToTen = anyOfSixToTen || status_.ailment(k).active != 0;
    bonus(status_.ailment(5).active != 0, kCommonDamageBonusA);
    bonus(anyOfSixToTen, kCommonDamageBonusB);
    bonus(status_.ailment(11).active != 0 || getTimeScale() < 1.0f, kCommonDamageBonusC);
  }
  status_.addGauge(HeroStatus::kGaugeDamage, g * damageGaugeRate());
}

// The row's rate replaces the default of 1, and the bonuses are added to it, not multiplied. A row
// of 1.2 with an overdrive bonus of 0.5 and a boost of 0.1 gives 1.8.
float Hero::damageGaugeRate() const {
  const HeroDB* db = HeroDB::getInstance();
  const std::uint8_t* row = db ? classRow(*db, charaId_) : nullptr;
  float rate = 1.0f;
  if (row) {
    rate = ovn::loadLittleEndianFloat(row + kClassDamageGaugeRate);
    if (isInOverdrive()) rate += ovn::loadLittleEndianFloat(row + kClassDamageGaugeBonus);
  }
  if (statusEffects_) rate += statusEffects_->boostValue9();
  return rate;
}

bool Hero::isActionLocked() const { return sceneHoldsActors() || (flags6_ & kActionLock) != 0; }

// True means only that the request was accepted; form and gauge stay as they are until
// stepOverdrive runs. A pending request or a running overdrive refuses another.
bool Hero::requestOverdrive(bool requireFullGauge) {
  if (!isDriveEnabled() || (flags5_ & kOverdriveBlocked) || (flags4_ & kSpecialRunning)) return false;
  const BattleState* scene = BattleState::getInstance();
  if ((scene && scene->isUltimateActive(nullptr)) || isBusy() || ActorManager::inEventMode() || isActionLocked()) {
    return false;
  }
  if (overdriveRequest_ != 0 || isInOverdrive()) return false;
  // A free overdrive needs no full gauge. The flag is left set here, because stepOverdrive still
  // has to see it to fill the gauge.
  if (!(flags4_ & kFreeOverdrive) && requireFullGauge && !isGaugeFull(HeroStatus::kGaugeDrive)) return false;
  overdriveRequest_ = 1;
  return true;
}

void Hero::setOverdriveForm(bool on) {
  const std::int32_t form = on ? 1 : 0;
  // A repeated call with the same form returns early and so leaves the armor level untouched.
  if (parameterForm_ == form) return;
  setParameterForm(form);
  setStateArmorLevel(static_cast<std::int32_t>(on ? kStrongResistance : kNormalResistance));
}

// Does not pass through stepOverdrive, so the lock time, music, effect and start message set there
// do not come with it.
void Hero::enterOverdriveFull() {
  setOverdriveForm(true);
  setGaugeValue(HeroStatus::kGaugeDrive, gaugeMax(HeroStatus::kGaugeDrive));
}

void Hero::stepOverdrive(float dt) {
  // Counted down ahead of the early returns, so the lock runs out whether or not an overdrive is
  // active, and it stops at exactly 0.
  if (overdriveLockTime_ > 0.0f) {
    overdriveLockTime_ -= dt;
    if (overdriveLockTime_ < 0.0f) overdriveLockTime_ = 0.0f;
  }
  if (overdriveRequest_ == 0) {
    if ((flags_ & kActorDefeated) || (flags4_ & kOverdriveEndHeld) || !isInOverdrive() ||
        gaugeValue(HeroStatus::kGaugeDrive) > 0.0f) {
      return;
    }
    // The end is put off, not dropped: nothing has changed yet, so the next step tests again until
    // the event, the landing hold or the airborne state is over.
    if (ActorManager::inEventMode() || (getActionMode() == kClassLanding && (flags6_ & kLandingHold)) || isAirborne()) {
      return;
    }
    if (isShownToPlayerSide()) playOverdriveEffect(false);
    if (isPlayerHero()) setOverdriveMusic(false);
    setOverdriveForm(false);
    overdriveRequest_ = 0;
    postByte(0x200, kMessageOverdriveEnded, true);
    return;
  }
  if (isShownToPlayerSide()) playOverdriveEffect(true);
  if (isPlayerHero()) {
    if (playerWork_) playerWork_->countUse(0);
    setOverdriveMusic(true);
  }
  // The overdrive voice joins with the hero's voice player.
  setOverdriveForm(true);
  // A free overdrive may begin with a partly filled gauge, so it is filled here. Clearing the flag
  // makes the waiver good for one start.
  if (flags4_ & kFreeOverdrive) {
    setGaugeValue(HeroStatus::kGaugeDrive, gaugeMax(HeroStatus::kGaugeDrive));
    flags4_ &= ~kFreeOverdrive;
  }
  postByte(0x200, kMessageOverdriveStarted, true);
  overdriveLockTime_ = kOverdriveLockTime;
  // Clearing the request lets the next step take the branch above, which watches for the empty
  // gauge.
  overdriveRequest_ = 0;
}

void Hero::playOverdriveEffect(bool starting) {
  static const std::uint32_t kEffects[2] = {ovn::crc32String("xb_common_ply_003_00"),
                                            ovn::crc32String("xb_common_ply_003_01")};
  // Only the start launches a shot, placed at the hero and owned by it; the end plays just the
  // attached effect.
  if (starting) {
    ShotLaunchParam shot;
    shot.shotId = ovn::crc32String("META_ATTACK");
    shot.owner.assign(getSelfHandle());
    shot.position = getPosition();
    shot.rotation = getRotation();
    shot.extraWord = 10;
    shot.launch();
  }
  EffectRequest request;
  request.effect = kEffects[starting ? 1 : 0];
  request.attach = EffectRequest::kAttachModel;
  request.requestFlags = EffectRequest::kRequestPlay;
  playAttachedEffect(request);
}

// An absent, suspended or inactive hero is never shown. Otherwise the player's hero counts, and so
// does any hero on the player's team.
bool Hero::isShownToPlayerSide() const {
  if (isSuspended() || !isPresent() || !(flags_ & kActorActive)) return false;
  if (isPlayerHero()) return true;
  const GameTask* game = GameTask::getInstance();
  if (!game || !game->getPlayer()) return false;
  return game->isPlayer(this) || game->getPlayer()->getPlayerTeam() == getTeam();
}

float Hero::gaugeRatio(std::int32_t index) const {
  const float value = gaugeValue(index);
  const float max = gaugeMax(index);
  // An empty gauge or a maximum of 0 gives 0, which also avoids dividing by zero; 30 of 120 gives
  // 0.25.
  return value <= 0.0f || max <= 0.0f ? 0.0f : value / max;
}

void Hero::setGaugeValue(std::int32_t index, float value) {
  const float max = gaugeMax(index);
  // Only the maximum is enforced at this point: 150 on a gauge of 100 is stored as 100, while a
  // negative value is handed on unchanged.
  status_.setGauge(index, value < max ? value : max);
}

}  // namespace vask
