// An enemy back to its unspawned state (reset), its defeat (drops, magic
// residue, cue, effect, messages and counters), the quiet removal (vanish)
// and leaving its unit: back to the enemy manager's free list, or removed
// by the actor manager.
#include <bit>

#include "engine/app/message/message_send.h"
#include "engine/core/random.h"
#include "engine/online/matching.h"
#include "game/actor/actor_manager.h"
#include "game/chara/status/magic_residue.h"
#include "game/database/difficulty_db.h"
#include "game/database/item_data.h"
#include "game/enemy/actor/actor_enemy_base.h"
#include "game/enemy/manager/enemy_manager.h"
#include "game/enemy/state/enemy_states.h"
#include "game/enemy/unit/enemy_unit_base.h"
#include "game/event/runtime/event_manager.h"
#include "game/net/net_matching.h"
#include "game/net/net_task.h"
#include "game/net/online_enemy_table.h"
#include "game/net/onetime_packet_manager.h"
#include "game/rules/territory_main_area.h"
#include "game/rules/territory_manager.h"
#include "game/rules/territory_post.h"
#include "game/rules/sp_chara_info.h"
#include "game/rules/territory_sector.h"
#include "game/sound/sound_manager.h"
#include "game/stage/battle_state.h"

namespace vask {
namespace {

const Actor_EnemyBase::ItemDrops* itemDrops = nullptr;

constexpr std::int32_t kMessageEnemyDefeated = 200002;
constexpr std::int32_t kMessageKeptMemberDefeated = 200018;
// The random drop that asks for a second roll at a scattered point.
constexpr std::int32_t kDropRetry = 23;
// The drone's scout levels and their drops (gold, and the scout's item).
constexpr std::int32_t kKindDrone = 505;
constexpr std::int32_t kScoutLevel = 300;
constexpr std::int32_t kCarrierLevel = 301;
constexpr std::int32_t kDropGold = 40;
constexpr std::int32_t kDropScoutItem = 50;
// The gold pieces' value tier.
constexpr std::int32_t kGoldValueKey = 3;
// Destination 8: every other member of the session.
constexpr std::int32_t kDefeatAllMembers = 8;
constexpr std::int32_t kKindQueen = 605;
constexpr std::int32_t kKindGateKeeper = 603;
constexpr std::int32_t kQueenJammerLevel = 200;

void postDefeated(std::int32_t area) {
  message::appendData data;
  data.pushInt(area);
  // The message's value entry carries the integer 1 bit for bit (its
  // readers take it as a count, not as 1.0).
  data.intsB.push(1);
  message::sendMessage({territory::categoryOf(kMessageEnemyDefeated), kMessageEnemyDefeated, -1},
                       message::ROUTE_LOCAL, false, std::move(data));
}

}  // namespace

void Actor_EnemyBase::setItemDrops(const ItemDrops* drops) { itemDrops = drops; }

void Actor_EnemyBase::reset() {
  ActorMajor::reset();
  if (ControllerBase* controller = getController()) controller->reset();
  target_.release();
  spawnValue_ = 0.0f;
  // The spawning state's guard keeps a spawning enemy in its state; a reset
  // always ends it.
  ActorMajor::changeState(0, false, 0);
  setActionMode(0);
  updateFlags_ = kUpdateFlagsAtStart;
  // A life that ended fading itself (a vanishing drone) must not hand the
  // switch-off to the next one, which would never fade in again.
  fadeEnabled_ = 1;
  fadeOut_ = 0;
  setLifePhase(kLifeNormal);
  setActive(false);
  removeActorFlags(kActorDefeated | kUntouchable);
  removeFlags3(kRemovalFlags);
  // A bomb planted on a life that ended without dying where it lay does not
  // go off at the end of the next one.
  clearPlantedBomb();
  clearLifeFlags(kLifeResidue | kLifeResidueKind1 | kLifeResidueKind2 | kLifeResidueKind3 |
                 kLifeResidueKind4 | kLifeLargeResidue | kLifeDefeatedByPlayer | kLifeLeaveAtOnce | kLifeQuietDefeat |
                 kLifeSectorAlly | kLifeUnitMark1 | kLifeUnitMark2 | kLifeUnitMark3);
  setCollisionEnabled(false);
  status_.reset();
  // The runtime's reset lets go of its list sources: the set is bound again,
  // as the registration does after its reset, or no state could play a label.
  if (MotionCommandRuntime* runtime = getMotionCommand()) runtime->reset();
  bindMotionCommandSet();
  controllerValue_ = 0;
  // The last command is kept: a respawned enemy still avoids repeating it.
  currentAttackId_ = 0;
  currentAttackRange_ = AttackPair{};
  counterWindowTimer_ = 0.0f;
  counterDamage_ = 0.0f;
  if (unit_) {
    if (unit_->hasOptionBit(15) && unit_->hasOptionBit(7) && unit_->getSector()) addLifeFlags(kLifeSectorAlly);
    if (unit_->hasOptionBit(15)) addLifeFlags(kLifeUnitMark1);
    if (unit_->hasOptionBit(16)) addLifeFlags(kLifeUnitMark2);
    if (unit_->hasOptionBit(17)) addLifeFlags(kLifeUnitMark3);
  }
  refreshHpBar();
  respawnDelay_ = 0.0f;
  defeatedTime_ = 0.0f;
  overlapLimit_ = 0.0f;
  ovn::math::Vector4 rotation = getRotation();
  rotation.x = 0.0f;
  rotation.z = 0.0f;
  setRotation(rotation);
  joinMatch();
  // Online (the step of the online session), an area of the territory
  // decides the enemy's camp by its owner. Offline the camp its unit gave
  // stands: an area the player holds keeps its enemy units hostile.
  const TerritoryManager* territory = NetTask::isSessionActive() ? TerritoryManager::instance() : nullptr;
  const BattleState* battle = BattleState::getInstance();
  const TerritoryManager::MainAreaInfo* main =
      territory ? territory->findMainArea(static_cast<std::uint32_t>(getAreaId())) : nullptr;
  if (main && battle) setTeam(main->getOwner() == 1 ? battle->getTeam() : battle->getOtherTeam());
  setArmorLevel(unit_ ? unit_->armourValue : 3);
}

void Actor_EnemyBase::joinMatch() {
  // Only the member of a unit bound to a territory sector is one of the
  // match's network enemies: the territory numbered the sector's special
  // character (its name is the unit's) on every machine alike.
  const TerritorySector* sector = unit_ ? unit_->getSector() : nullptr;
  const ovn::Matching* session = ovn::Matching::getInstance();
  const TerritoryManager* territory = TerritoryManager::instance();
  if (!sector || !session || !territory || !NetTask::isSessionActive()) return;
  const SpCharaInfo* chara = territory->findInAreas(sector->nameId);
  if (!chara || chara->netId < NetMatching::kFirstEnemyIndex) return;
  setNetIndices(chara->netId, session->getOwnIndex());
  addActorFlags(kActorNetworkSynced);
  // The host drives the match's enemies; every other machine follows its
  // states.
  if (!session->isHost()) changeController(CON_NETWORK);
  OnlineEnemyTable::registerEnemy(getSelfHandle(), chara->netId);
}

void Actor_EnemyBase::defeat(std::uint32_t reasonId, bool effect) {
  (void)reasonId;  // the reason reaches the death hooks of the kinds
  EnemyManager* enemies = EnemyManager::getInstance();
  stopRegenerating();
  if (charaId_ == kKindDrone && (level_ == kScoutLevel || level_ == kCarrierLevel) && unit_) {
    unit_->setOptionBit(0);
    unit_->clearStatusBits(16);
  }
  const ovn::math::Vector4 at = getPosition();
  if (hasLifeFlag(kLifeDropsItems)) {
    clearLifeFlags(kLifeDropsItems);
    dropItems(at);
  }
  if (hasLifeFlag(kLifeResidue)) {
    std::int32_t kind = 1;
    if (hasLifeFlag(kLifeResidueKind1)) {
      kind = 5;
    } else if (hasLifeFlag(kLifeResidueKind2)) {
      kind = 4;
    } else if (hasLifeFlag(kLifeResidueKind3)) {
      kind = 3;
    } else if (hasLifeFlag(kLifeResidueKind4)) {
      kind = 2;
    }
    if (MagicResidue* residue = MagicResidue::getInstance()) {
      residue->spawn(this, at, kind, lastAttackerId_, hasLifeFlag(kLifeLargeResidue));
    }
  }
  if (charaId_ == kKindQueen && level_ >= kQueenJammerLevel) {
    if (SoundManager* sound = SoundManager::getInstance()) {
      sound->playCueByName(SoundManager::kStageSheet, "BG_JAMMER_DOWN", &at.x, 0, 1.0f);
    }
  }
  status_.resetModifiers();
  if (effect) playDeathEffect(false);
  addActorFlags(kActorDefeated);
  setLifePhase(kLifeDefeated);
  changeState(0, false, 0);
  setActive(false);
  setCollisionEnabled(false);
  if (MotionCommandRuntime* runtime = getMotionCommand()) runtime->reset();
  target_.release();
  // The held shot and the status-effect visuals are not touched here.
  if (enemies) enemies->countEnemyDefeat();
  if (!hasLifeFlag(kLifeQuietDefeat) && TerritoryManager::instance() && hasLifeFlag(kLifeDefeatedByPlayer) &&
      !hasLifeFlag(kLifeUnitMark1 | kLifeUnitMark3)) {
    postDefeated(getAreaId());
  }
  if (unit_ && !unit_->hasOptionBit(7) && enemies) enemies->countDefeat(charaId_);
  // The defeat's damage flags: 3 for the player's hit, else 1.
  if (ActorManager* actors = ActorManager::getInstance()) {
    actors->onActorDefeated(this, hasLifeFlag(kLifeDefeatedByPlayer) ? 3u : 1u);
  }
  suspend();
  if (!hasLifeFlag(kLifeLeaveAtOnce) && unit_) {
    if (unit_->keepsDefeatedMembers()) {
      if (unit_->getSector()) {
        message::sendMessageWithInt(
            {territory::categoryOf(kMessageKeptMemberDefeated), kMessageKeptMemberDefeated, -1},
            message::ROUTE_LOCAL, false, static_cast<std::int32_t>(unit_->getNameId()));
      }
      onDisengaged();
      return;
    }
    const std::int32_t area = getAreaId();
    leaveUnit(true);
    if (enemies) enemies->armSpawnRequests(area, -1, true);
    return;
  }
  leaveUnit(true);
}

void Actor_EnemyBase::playDeathEffect(bool forPeer) {
  if (EnemyManager* enemies = EnemyManager::getInstance()) {
    std::int32_t kind = charaId_ == kKindQueen ? 5 : (charaId_ == kKindGateKeeper ? 6 : 4);
    const EventManager* events = EventManager::getInstance();
    if (enemies->isEventEffect() && !(events && events->isEventPlaying())) {
      kind = events && events->isTriggerEventPlaying() ? 4 : 7;
    }
    enemies->playEnemyEffect(kind, getPosition(), this, false, getRotation());
  }
  const std::int32_t netIndex = getNetIndex();
  if (forPeer || netIndex < 0 || !isNetworkLocal() || !NetTask::isSessionActive()) return;
  const std::uint8_t packet[kDeathEffectPacketSize] = {static_cast<std::uint8_t>(netIndex), 0, 0, 0};
  OnetimePacketManager::send(kDefeatAllMembers, kDeathEffectPacket, kDeathEffectPacketSize, packet);
}

void Actor_EnemyBase::dropItems(const ovn::math::Vector4& at) {
  if (!itemDrops) return;
  const std::int32_t area = getAreaId();
  const std::uint32_t mask = getAreaMask();
  if (charaId_ == kKindDrone && level_ == kScoutLevel) {
    const ItemData* items = ItemData::getInstance();
    const DifficultyDB* difficulty = DifficultyDB::getInstance();
    const BattleState* battle = BattleState::getInstance();
    const std::int32_t index = battle ? battle->getDifficultyIndex() : 0;
    const std::int32_t key = difficulty ? difficulty->rowDifficultyKind(index) : 0;
    const std::int32_t count = items ? items->getBigEnemyGoldCount(key) : 0;
    const auto value = static_cast<std::int32_t>(items ? items->getGoldValue(kGoldValueKey) : 0.0f);
    if (!itemDrops->dropItemKind) return;
    for (std::int32_t i = 0; i < count; ++i) {
      ovn::math::Vector4 point = at;
      point.x += ovn::randomFloatRange(-1.0f, 1.0f);
      point.z += ovn::randomFloatRange(-1.0f, 1.0f);
      itemDrops->dropItemKind(point, area, mask, kDropGold, value);
    }
    return;
  }
  if (charaId_ == kKindDrone && level_ == kCarrierLevel) {
    if (itemDrops->dropItemKind) itemDrops->dropItemKind(at, area, mask, kDropScoutItem, -1);
    return;
  }
  const std::int32_t table = unit_ ? unit_->dropTableId : -1;
  if (table >= 0) {
    if (itemDrops->dropItemKind) itemDrops->dropItemKind(at, area, mask, table, -1);
    return;
  }
  if (!itemDrops->dropRandomItem) return;
  const bool column27 = (getFlags4() & kColumn27Flag) != 0;
  if (itemDrops->dropRandomItem(charaId_, at, area, mask, column27, false) == kDropRetry) {
    ovn::math::Vector4 point = at;
    point.x += ovn::randomFloatRange(-0.4f, 0.4f);
    point.z += ovn::randomFloatRange(-0.4f, 0.4f);
    itemDrops->dropRandomItem(charaId_, point, area, mask, column27, true);
  }
}

void Actor_EnemyBase::vanish() {
  addActorFlags(kActorDefeated);
  setLifePhase(kLifeDefeated);
  setActive(false);
  setDamageCollisionHold(false);
  setCollisionEnabled(false);
  if (MotionCommandRuntime* runtime = getMotionCommand()) runtime->reset();
  target_.release();
  suspend();
  const std::int32_t area = getAreaId();
  leaveUnit(true);
  if (EnemyManager* enemies = EnemyManager::getInstance()) enemies->armSpawnRequests(area, -1, true);
}

void Actor_EnemyBase::leaveUnit(bool pool) {
  if (unit_) unit_->removeMember(this);
  stopRegenerating();
  onDisengaged();
  setActive(false);
  unit_ = nullptr;
  setAwake(false);
  status_.resetModifiers();
  suspend();
  // The life-cycle marks go (the respawn and stay-in-place marks stay), and
  // with them the marks the pool and the requests gave it.
  lifeFlags_ &= kLifeKeptOnLeave;
  removeFlags3(kSpawnedFlag | kRemovalFlags | EnemyManager::kEnemyPlaced | EnemyManager::kEnemyUnitOption);
  setArea(-1, 0);
  status_.reset();
  setCollisionEnabled(false);
  EnemyManager* enemies = EnemyManager::getInstance();
  if (enemies) enemies->removeLiveEnemy(*this);
  if (hasLifeFlag(kLifeStayInPlace)) return;
  // A pool bucket's enemy stays in its bucket; handed to a free list as
  // well, one actor would serve two members.
  if (pool && (getFlags5() & EnemyManager::kEnemyPooledOnly)) {
    removeFlags4(EnemyManager::kEnemyInUse);
    return;
  }
  if (pool && enemies && enemies->releaseToFreeList(this)) {
    removeFlags4(EnemyManager::kEnemyInUse);
    return;
  }
  if (ActorManager* actors = ActorManager::getInstance()) actors->removeActor(this);
}

}  // namespace vask
