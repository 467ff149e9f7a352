// What a hero achieves and how it shows it: the level-up and bond level-up
// presentations, charm skills with the bond points their uses earn, the
// registration of its hits and defeats, the defence bonus before damage and
// the hit points a placement gives it.
#include <algorithm>
#include <bit>
#include <cstring>

#include "engine/app/message/message_send.h"
#include "engine/core/name_id.h"
#include "game/chara/hero/hero.h"
#include "game/chara/hero/player_work.h"
#include "game/database/kizuna_level_db.h"
#include "game/net/event_packet_manager.h"
#include "game/net/net_task.h"
#include "game/rules/values/message_observable.h"
#include "game/sound/sound_manager.h"
#include "game/stage/battle_state.h"
#include "game/stage/game_task.h"
#include "game/ui/install_skills.h"
#include "game/ui/mdl_enemy_hp.h"

namespace vask {
namespace {

constexpr std::int32_t kMessageItemNotice = 73;
constexpr std::int32_t kLevelUpNoticeKind = 13;
constexpr std::int32_t kMessageBondLevelUp = 160024;
constexpr std::int32_t kMessageCharmSkillSlotUsed = 220085;
constexpr std::int32_t kMessageCharmSkillUsed = 180036;
constexpr std::uint32_t kCharmSkillSlots = 4;
constexpr std::int32_t kProgressAllMembers = 8;
// flags4: a use of a charm skill is refused while either is set.
constexpr std::uint32_t kCharmSkillHeld = 0x1000 | 0x2000;
constexpr std::uint32_t kRespawnPending = 0x8000000;
constexpr std::uint32_t kRespawnHeld = 0x10000000;
// flags: the presentations wait while it is set.
constexpr std::uint32_t kPresentationHeld = 0x1000;
// Hit classes: critical, and a defeat counted for the player's side.
constexpr std::int32_t kProgressHitCritical = 0x20;
constexpr std::int32_t kHitGivesUltimate = 0x8;
constexpr std::int32_t kHitPlayerOnly = 0x40;
constexpr float kBloodRise = 0.5f;
// The resistance a hero spawns with (the overdrive raises it).
constexpr std::int32_t kSpawnResistance = 3;
// HP bar kinds: a hero of the player's camp, any other.
constexpr std::int32_t kHpBarOwnCamp = 1;
constexpr std::int32_t kHpBarOtherCamp = 4;

Hero::CharmSkillCast charmSkillCaster = nullptr;

// The presentations play on the hero's model.
void playOnModel(Hero& hero, const char* name) {
  EffectRequest request;
  request.effect = ovn::crc32String(name);
  request.attach = EffectRequest::kAttachModel;
  request.requestFlags = EffectRequest::kRequestPlay;
  hero.playAttachedEffect(request);
}

}  // namespace

// ---- Presentations --------------------------------------------------------------------------

void Hero::playLevelUpPresentation() {
  playOnModel(*this, "xb_common_ply_006_00");
  if (SoundManager* sound = SoundManager::getInstance()) {
    ovn::sound::SoundHandle cue = sound->playCueByName(0, "SYS_LEVELUP", nullptr, 0, 1.0f);
    cue.release();
  }
  message::appendData notice;
  notice.intsB.push(kLevelUpNoticeKind);
  message::sendMessage({1, kMessageItemNotice, -1}, message::ROUTE_LOCAL, false, notice);
}

void Hero::playBondUpPresentation() { playOnModel(*this, "xb_common_ply_007_00"); }

void Hero::runPendingPresentations() {
  if (ActorManager::inEventMode() || (flags_ & kPresentationHeld)) return;
  if (flags4_ & kLevelUpShow) {
    flags4_ &= ~kLevelUpShow;
    playLevelUpPresentation();
  }
  if (flags4_ & kBondUpShow) {
    flags4_ &= ~kBondUpShow;
    playBondUpPresentation();
  }
}

// ---- Charm skills ---------------------------------------------------------------------------

void Hero::setCharmSkillCaster(CharmSkillCast cast) { charmSkillCaster = cast; }

std::int32_t Hero::charmSkillState(std::int32_t slot) const {
  if (!playerWork_) return 0;
  ActiveSkillUser user;
  user.stateFlags = flags3_;
  user.checkFails = isInOverdrive();
  user.state = getActionMode();
  return playerWork_->skills.getUseState(user, slot);
}

bool Hero::useCharmSkill(std::int32_t charmSkillId, std::int32_t slot, bool replay) {
  const BattleState* scene = BattleState::getInstance();
  if ((flags4_ & (kCharmSkillHeld | kRespawnPending | kRespawnHeld)) || (scene && scene->isHolding()) ||
      ActorManager::inEventMode() || (!replay && charmSkillState(slot) != 1)) {
    return false;
  }
  if (charmSkillCaster) charmSkillCaster(charmSkillId, slot, this, replay);
  if (!replay) status_.setBondCounter(status_.bondCounter() + 1);
  if (NetTask::isOnlineActive() || !scoreSender_) return true;

  // Every so many uses at a bond level earn that level's points.
  const std::int32_t level = getKizunaLevel(scoreSender_->bondPoints());
  if (status_.bondCounter() < getKizunaGainInterval(level)) return true;
  status_.setBondCounter(0);
  scoreSender_->addBondPoints(getKizunaGainPoints(level));
  const std::int32_t reached = getKizunaLevel(scoreSender_->bondPoints());
  if (reached > level) {
    flags4_ |= kBondUpShow;
    message::appendData gained;
    gained.intsB.push(reached - level);
    message::sendMessage({0x100, kMessageBondLevelUp, -1}, message::ROUTE_LOCAL, false, gained);
  }
  return true;
}

void Hero::useCharmSkillBySlot(std::int32_t slot) {
  // The slot comes from a message: only 0 to 3 name a slot.
  if (!playerWork_ || !isCurrentPlayer() || static_cast<std::uint32_t>(slot) >= kCharmSkillSlots) return;
  const std::int32_t charmSkillId = playerWork_->charmSkillId(slot);
  if (!useCharmSkill(charmSkillId, slot, false)) return;
  playSkillVoice(charmSkillId);
  if (NetTask::isOnlineActive()) {
    std::uint8_t packet[kCharmSkillPacketSize];
    writeCharmSkillPacket(packet, static_cast<std::uint32_t>(slot), charmSkillId);
    EventPacketManager::send(kProgressAllMembers, kEventTypeCharmSkill, sizeof packet, packet);
  }
  message::appendData used;
  used.intsB.push(slot);
  used.pushBool(false);
  message::sendMessage({0x800, kMessageCharmSkillSlotUsed, -1}, message::ROUTE_LOCAL, false, used);
  message::sendMessageData({0x200, kMessageCharmSkillUsed, -1});
}

void Hero::writeCharmSkillPacket(std::uint8_t* out, std::uint32_t slot, std::int32_t charmSkillId) {
  std::memcpy(out, &slot, sizeof slot);
  std::memcpy(out + 4, &charmSkillId, sizeof charmSkillId);
}

bool Hero::readCharmSkillPacket(const void* payload, std::uint32_t length, std::uint32_t& slot,
                                std::int32_t& charmSkillId) {
  if (!payload || length != kCharmSkillPacketSize) return false;
  std::uint32_t readSlot = 0;
  std::memcpy(&readSlot, payload, sizeof readSlot);
  if (readSlot >= kCharmSkillSlots) return false;
  slot = readSlot;
  std::memcpy(&charmSkillId, static_cast<const std::uint8_t*>(payload) + 4, sizeof charmSkillId);
  return true;
}

void Hero::receiveCharmSkillPacket(std::int32_t sender, const void* payload, std::uint32_t length) {
  std::uint32_t slot = 0;
  std::int32_t charmSkillId = 0;
  if (!readCharmSkillPacket(payload, length, slot, charmSkillId)) return;
  // Only the member that plays the hero casts for it.
  if (Hero* hero = heroOfMember(sender)) hero->useCharmSkill(charmSkillId, static_cast<std::int32_t>(slot), true);
}

// ---- Hits and defeats -----------------------------------------------------------------------

void Hero::registerHit(ActorBase* target, std::uint32_t /*reactionId*/, bool defeated, std::int32_t hitClass,
                       std::uint32_t packed) {
  if ((hitClass & kProgressHitCritical) && bloodDrop_ && target) {
    // The reaction rows carry no blood scale: every critical hit bleeds
    // at scale 1.
    EffectRequest blood;
    blood.effect = ovn::crc32String("xb_ch004_act_006_03");
    blood.offset = target->getPosition();
    blood.offset.y += kBloodRise;
    blood.value = 1.0f;
    blood.attach = EffectRequest::kAttachNone;
    blood.requestFlags = EffectRequest::kRequestPlay;
    playAttachedEffect(blood);
  }
  const bool local = isCurrentPlayer();
  if (local && (hitClass & kHitGivesUltimate) && isInOverdrive() && !ActorManager::inEventMode() &&
      !(flags5_ & kUltimateGainBlocked)) {
    addUltimateGauge(1.0f, false);
  }
  if (!defeated) return;
  // The defeat bookkeeping of the hit class (without bit 0x40 for other
  // heroes) joins with the hero's defeat hook.
  if (!local) hitClass &= ~kHitPlayerOnly;
  if (!local) return;
  status_.addKill(isInOverdrive());
  if (scoreSender_) scoreSender_->totalKill.set(status_.kills());
  defeatList_.push(packed);
}

// ---- Defence and hit points -----------------------------------------------------------------

void Hero::applyDefenceBonus(const ActorBase* attacker, std::int32_t attackKind, float value) {
  // Character 7's own bonus and the overdrive's drive defence join with
  // their parameter rows.
  float bonus = skillDefenceBonus(attacker, attackKind, value);
  if (statusEffects_) bonus += statusEffects_->defenceBonus();
  status_.setDefenceValue(bonus);
}

void Hero::setHpRatio(float ratio) {
  const float max = status_.getMaxHp();
  status_.setHp(ratio > 0.0f ? max * ratio : max, CharaStatus::kHitRevive);
  if (MdlEnemyHP* bar = getHpBar()) {
    bar->setMaxHp(max);
    bar->setValueImmediate(status_.getHp());
  }
}

void Hero::setHpRatioAndClearShield(float ratio) {
  setHpRatio(ratio);
  closeGuardWindow();
}

// ---- The (re)spawn ---------------------------------------------------------------------------

void Hero::resetProgressOnSpawn() {
  status_.reset(true, 100.0f);
  status_.setLevel(1);
  status_.emptyGauge2();
  setStateArmorLevel(kSpawnResistance);
  if (isCurrentPlayer()) {
    status_.setExperience(std::bit_cast<std::int32_t>(spawnInfo_.vectors[1].x));
    status_.updateLevel(true);
  } else {
    status_.setExperience(0);
    status_.loadParameters(heroStatusKind(), true);
  }
  const GameTask* game = GameTask::getInstance();
  const PlayerActor* player = game ? game->getPlayer() : nullptr;
  resetHpBar(player && player->getPlayerTeam() == getTeam() ? kHpBarOwnCamp : kHpBarOtherCamp);
  setHpBarVisible(true);
  resetActionCooldowns();
}

void Hero::resetActionCooldowns() {
  std::int32_t skills[HeroActionTable::kSlotCount] = {};
  for (std::int32_t i = 0; i < HeroActionTable::kSlotCount; ++i) {
    skills[i] = spawnInfo_.skills[i] < 1 ? 0 : spawnInfo_.skills[i];
  }
  actionTable_.setSkills(skills, charaId_);
}

}  // namespace vask
