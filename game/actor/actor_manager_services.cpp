// The actor manager's world services: the end of battle, hit points and
// healing, markers, shots, the decoy's placement and the queries over the
// category lists. The walks that call into actors hold every entry of a
// copy of the list (HeldWalk), so that an actor released by what the walk
// calls is still there until the walk ends, and the list cannot shift under
// the walker.

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

#include "engine/app/message/message_send.h"
#include "engine/collision/physics/collision_hit.h"
#include "engine/collision/physics/collision_manager.h"
#include "engine/core/error_message.h"
#include "engine/core/name_id.h"
#include "game/actor/actor_base.h"
#include "game/actor/actor_decoy.h"
#include "game/actor/actor_major.h"
#include "game/actor/actor_manager.h"
#include "game/actor/effect_request.h"
#include "game/actor/enemy_side.h"
#include "game/chara/control/motion_command_runtime.h"
#include "game/chara/damage/hit_info.h"
#include "game/chara/kind/hero_chara_id.h"
#include "game/chara/status/chara_status.h"
#include "game/event/subtask/event_enemy.h"
#include "game/net/net_task.h"
#include "game/stage/battle_state.h"
#include "game/stage/game_task.h"

namespace vask {

using ovn::math::Vector4;

// Actors that join the category while a walk runs are not visited, and an actor that an earlier
// call in the loop defeated or suspended is still handed out. Loop bodies that care therefore test
// the state of the entry they are on.
class ActorManager::HeldWalk {
public:
  // An out-of-range category gives an empty walk, not an error. Functions that pass a caller's
  // category straight through rely on this: killOwnedActors then does nothing and areHeroesSettled
  // answers true.
  HeldWalk(const ActorManager& manager, std::int32_t category) {
    if (category < 0 || category >= kCategoryCount) return;
    const List& list = manager.lists_[category];
    // The list count is an upper bound. Skipped entries make count() smaller, so an index into the
    // walk is not an index into the list.
    refs_.reserve(list.count());
    for (const Held& held : list) {
      ovn::SharedRef ref;
      // Entries whose count already reached 0 are passed over.
      if (ref.assignFromWeak(held.actor->getSelfHandle())) refs_.push_back(ref);
    }
  }
  std::size_t count() const { return refs_.size(); }
  // There is no bounds check, and the pointer is held only as long as the walk lives. Functions
  // that return an actor found in a walk, such as findNearestOpponent, hand it out without a hold.
  ActorBase* at(std::size_t i) const { return refs_[i].get<ActorBase>(); }

private:
  std::vector<ovn::SharedRef> refs_;
};

namespace {

// Goes into the headers of the battle-end messages; it is not an index into lists_.
constexpr std::int32_t kManagerServicesCategory32 = 0x20;
constexpr std::uint32_t kPlayerCharacter = 0x1000000;  // flags2 and flags
constexpr std::uint32_t kSupportHero = 0x2000000;
constexpr float kDecoyProbeRadius = 0.5f;

bool isDefeated(const ActorBase* actor) { return actor->hasActorFlag(ActorBase::kActorDefeated); }

bool managerServicesIsSuspendedActor(const ActorBase* actor) { return actor->isSuspended(); }

}  // namespace

// ---- End of battle -----------------------------------------------------------------------------------

void ActorManager::beginBattleEnd() {
  // Arms the sequence without hiding anything yet; stepBattleEnd does the work in later calls. The
  // input block set here is taken off by releaseBattleEnd.
  if (ActorBase* player = getPlayerActor(false)) player->addActorFlags(ActorBase::kActorInputBlocked);
  // From here on isDefeatWatchFrozen answers true, whatever the scene says.
  endOfBattleSwitch_ = 1;
  // Step 1 means the actors are still to be hidden, 2 means waiting for the scene to settle, and 0
  // means nothing is left to do.
  freezeStep_ = 1;
  if (EventEnemy* enemies = EventEnemy::getInstance()) enemies->changeHold(false);
}

// Made to be called repeatedly. A call does at most one step, and a condition that is not met
// returns with freezeStep_ unchanged, so the same step is tried again next time. At step 0 the
// call does nothing.
void ActorManager::stepBattleEnd() {
  // Offline, a busy player hero holds the sequence back.
  if (!NetTask::isOnlineActive()) {
    const ActorBase* player = getPlayerActor(true);
    // This stands before both steps, so a busy hero can delay the hiding as well as the closing
    // messages.
    if (player && (player->getClassBits() & ActorBase::kClassHero) && player->isBusy()) return;
  }
  if (freezeStep_ == 1) {
    for (const std::int32_t category : {ActorBase::kCategoryEnemy, ActorBase::kCategoryHero, ActorBase::kCategoryMob}) {
      HeldWalk walk(*this, category);
      for (std::size_t i = 0; i < walk.count(); ++i) walk.at(i)->eventHide();
    }
    // The else-if leaves the settling checks to the next call, so the actors have been told to
    // hide before anyone asks whether they are done.
    freezeStep_ = 2;
  } else if (freezeStep_ == 2) {
    // hook42 without hook43 counts as still busy, the same pair that areHeroesSettled tests on the
    // heroes. The player is asked separately because that function skips suspended actors and ones
    // not of the hero class.
    if (ActorBase* player = getPlayerActor(true); player && player->hook42() && !player->hook43()) return;
    if (const BattleState* scene = BattleState::getInstance(); scene && scene->isDeadCameraActive()) return;
    if (!areHeroesSettled(ActorBase::kCategoryHero)) return;
    // This bullet hold and bit 0 of holdMask_ are a pair that releaseBattleEnd takes back. Both
    // are set before the messages go out, so a receiver that runs during the send already finds
    // them in place.
    setBulletHoldBit(true, 1);
    holdMask_ |= 0x1;
    message::sendMessageData(message::MessageHeader{kManagerServicesCategory32, 100002, -1}, message::ROUTE_LOCAL,
                             false);
    message::sendMessageData(message::MessageHeader{kManagerServicesCategory32, 100003, -1}, message::ROUTE_LOCAL,
                             false);
    // Ends the sequence; without it the holds and both messages would be repeated at the next
    // call.
    freezeStep_ = 0;
  }
}

// Takes back the holds of stepBattleEnd and the input block of beginBattleEnd. finishBattleEnd
// comes before the eventShow calls, so hook126 has run and the decoy is let go before any actor is
// shown again.
void ActorManager::releaseBattleEnd() {
  setBulletHoldBit(false, 1);
  // Clears bit 0 alone; holds recorded in other bits of holdMask_ stay.
  holdMask_ &= ~0x1u;
  if (ActorBase* player = getPlayerActor(false)) player->removeActorFlags(ActorBase::kActorInputBlocked);
  finishBattleEnd();
  for (const std::int32_t category : {ActorBase::kCategoryEnemy, ActorBase::kCategoryHero, ActorBase::kCategoryMob}) {
    HeldWalk walk(*this, category);
    for (std::size_t i = 0; i < walk.count(); ++i) walk.at(i)->eventShow();
  }
  if (EventEnemy* enemies = EventEnemy::getInstance()) enemies->changeHold(true);
  message::sendMessageData(message::MessageHeader{kManagerServicesCategory32, 100006, -1}, message::ROUTE_LOCAL, false);
}

void ActorManager::finishBattleEnd() {
  // Starts at 1, so actors in category 0 do not get hook126.
  for (std::int32_t category = 1; category < kCategoryCount; ++category) {
    HeldWalk walk(*this, category);
    for (std::size_t i = 0; i < walk.count(); ++i) walk.at(i)->hook126();
  }
  // dynamic_cast of a null pointer gives null, so having no current decoy needs no test of its
  // own.
  if (auto* decoy = dynamic_cast<Actor_Decoy*>(currentDecoy_); decoy && decoy->isActive()) decoy->setHeld(false);
}

// Calling this with false does not let the decoy go; of the functions here, finishBattleEnd does
// that.
void ActorManager::setBattleEndHold(bool flag) {
  // The decoy is held whatever the flag.
  if (auto* decoy = dynamic_cast<Actor_Decoy*>(currentDecoy_); decoy && decoy->isActive()) decoy->setHeld(true);
  for (const std::int32_t category : {ActorBase::kCategoryEnemy, ActorBase::kCategoryHero, ActorBase::kCategoryMob}) {
    HeldWalk walk(*this, category);
    for (std::size_t i = 0; i < walk.count(); ++i) walk.at(i)->eventHideIf(flag);
  }
}

// One unsettled actor is enough for false, and an empty category counts as settled, so a battle
// without heroes can still end.
bool ActorManager::areHeroesSettled(std::int32_t category) {
  HeldWalk walk(*this, category);
  for (std::size_t i = 0; i < walk.count(); ++i) {
    ActorBase* actor = walk.at(i);
    if (!(actor->getClassBits() & ActorBase::kClassHero) || managerServicesIsSuspendedActor(actor)) continue;
    // An actor is skipped here only when it is neither active nor hidden. A hidden hero that is
    // not active can therefore still hold up the battle end.
    if (!actor->isActorActive() && !actor->isHidden()) continue;
    if (actor->hook42() && !actor->hook43()) return false;
  }
  return true;
}

// ---- Hit points and healing ----------------------------------------------------------------------

EffectRequest ActorManager::cureEffectRequest() {
  // Shared by setHitPointRatio and healTeamInArea, so both show the same effect. It is returned by
  // value, so a caller may change its copy freely.
  EffectRequest request;
  request.effect = ovn::crc32String("xb_cord_cure_000_00");
  request.joint = 0;
  request.part = static_cast<std::uint32_t>(-1);
  request.value = 1.0f;
  request.key = 656;
  request.attach = EffectRequest::kAttachModel;
  request.advance = -1.0f;
  request.speed = 1.0f;
  return request;
}

// Only the first actor with this name hash is handled; the walk ends there even if it has no
// status. The ratio is not clamped here.
void ActorManager::setHitPointRatio(std::uint32_t nameHash, std::int32_t category, float ratio) {
  HeldWalk walk(*this, category);
  for (std::size_t i = 0; i < walk.count(); ++i) {
    ActorBase* actor = walk.at(i);
    if (actor->getNameHash() != nameHash) continue;
    CharaStatus* status = actor->getStatus();
    if (!status) return;
    const float maximum = status->getMaxHp();
    const float target = maximum * ratio;
    // The change is passed as damage, negative when hit points are to rise. With a maximum of 1000
    // and 300 left, a ratio of 0.5 gives a target of 500 and damage of -200, while 0.1 gives a
    // target of 100 and damage of 200.
    const float current = status->getHp();
    // Non-lethal: the hit points stop at 1.
    status->applyDamage(current - target, CharaStatus::kHitLeaveOne);
    // The cure effect marks a rise only; lowering or keeping the hit points plays nothing.
    if (target > current) actor->playAttachedEffect(cureEffectRequest());
    // No HUD gauge of the heroes or gauge component of the enemies is told:
    // the new ratio shows as it is read.
    return;
  }
}

// Flag 0x1 limits the enemies to named units and has no effect on heroes. Flags 0x2 and 0x4 choose
// how much is healed, as healOf works out. Defeated actors and the excluded one are left out on
// both sides.
void ActorManager::healTeamInArea(std::uint32_t flags, const ActorBase* excluded, std::int32_t team,
                                  std::int32_t areaId, const Vector4& centre, float ratio, float maximumDistance) {
  // With a maximum of 1000 and a ratio of 0.3 the amount is 300. Flag 0x2 heals by 300. Flag 0x4
  // raises the hit points up to 300, so an actor at 200 gets 100 and one at 400 gets nothing. With
  // both flags set, 0x4 replaces the 0x2 figure whenever the actor is below the amount.
  const auto healOf = [&](const CharaStatus& status) {
    const float amount = status.getMaxHp() * ratio;
    float heal = 0.0f;
    if (flags & 0x2) heal = amount;
    if ((flags & 0x4) && amount > status.getHp()) heal = amount - status.getHp();
    return heal;
  };
  const auto within = [&](const ActorBase* actor) {
    // Zero or less means no limit, and centre is then never read. healPlayerTeamInArea relies on
    // this when it passes a zero vector.
    if (maximumDistance <= 0.0f) return true;
    const Vector4 d = actor->getPosition() - centre;
    // The distance includes height, and an actor exactly at the limit is still within it.
    return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z) <= maximumDistance;
  };
  {
    // The inner block ends this walk, and drops its holds on the enemies, before the heroes are
    // walked.
    HeldWalk walk(*this, ActorBase::kCategoryEnemy);
    for (std::size_t i = 0; i < walk.count(); ++i) {
      ActorBase* enemy = walk.at(i);
      if (isDefeated(enemy) || enemy == excluded || enemy->getTeam() != team) continue;
      if ((flags & 0x1) && !enemy->isNamedUnit()) continue;
      if (enemy->getAreaId() != areaId || !within(enemy)) continue;
      CharaStatus* status = enemy->getStatus();
      if (!status) continue;
      const float heal = healOf(*status);
      // Negative damage is a heal. A heal of 0 is not sent, though the effect below plays for the
      // enemy either way.
      if (heal > 0.0f) status->applyDamage(-heal, 1);
      enemy->playAttachedEffect(cureEffectRequest());
    }
  }
  HeldWalk walk(*this, ActorBase::kCategoryHero);
  for (std::size_t i = 0; i < walk.count(); ++i) {
    ActorBase* hero = walk.at(i);
    // Heroes driven over the network are left out; the enemy walk has no such test.
    if (isDefeated(hero) || hero == excluded || hero->isNetworkDriven()) continue;
    if (hero->getTeam() != team || hero->getAreaId() != areaId) continue;
    // With no distance limit, a suspended, absent or uncontrollable hero is still healed but shows
    // no effect. With a limit, such a hero is skipped altogether.
    const bool visible = !managerServicesIsSuspendedActor(hero) && hero->isPresent() &&
                         hero->hasActorFlag(ActorBase::kActorControllable);
    if (maximumDistance > 0.0f && (!visible || !within(hero))) continue;
    CharaStatus* status = hero->getStatus();
    if (!status) continue;
    const float heal = healOf(*status);
    if (heal > 0.0f) status->applyDamage(-heal, 1);
    if (visible) hero->playAttachedEffect(cureEffectRequest());
  }
}

void ActorManager::healPlayerTeamInArea(std::int32_t areaId, float ratio) {
  const ActorBase* player = getPlayerActor(false);
  // Flags 5 are 0x1 and 0x4: named enemies only, and a top-up instead of a fixed heal. At a ratio
  // of 0.5, teammates below half are raised to half and the others keep what they have. The player
  // is the excluded actor and gets nothing.
  if (player) healTeamInArea(5, player, player->getTeam(), areaId, Vector4{}, ratio, 0.0f);
}

// ---- Markers -----------------------------------------------------------------------------------------

namespace {

// Has static lifetime because getMarkers returns a reference and needs something to refer to when
// no record matches.
const ActorManager::MarkerRecord kNoMarkers{};

}  // namespace

// The reference points into tableC_, so it must not be kept across recordMarker or forgetMarker,
// which change that table.
const ActorManager::MarkerRecord& ActorManager::getMarkers(std::uint32_t nameHash) const {
  for (const MarkerRecord& record : tableC_) {
    // The table keeps the hash as a signed number, hence the cast before comparing: 0xFFFFFFFF is
    // stored as -1. The other marker functions do the same.
    if (record.nameHash == static_cast<std::int32_t>(nameHash)) return record;
  }
  return kNoMarkers;
}

bool ActorManager::hasMarker(std::uint32_t nameHash, std::int32_t id) const {
  const MarkerRecord& record = getMarkers(nameHash);
  for (std::uint64_t i = 0; i < record.count; ++i) {
    if (record.ids[i] == id) return true;
  }
  return false;
}

// Keeps one record per name with up to 8 different ids. An id already there is not added twice,
// and a ninth one is not kept.
void ActorManager::recordMarker(std::uint32_t nameHash, std::int32_t id) {
  for (MarkerRecord& record : tableC_) {
    if (record.nameHash != static_cast<std::int32_t>(nameHash)) continue;
    for (std::uint64_t i = 0; i < record.count; ++i) {
      if (record.ids[i] == id) return;
    }
    if (record.count < 8) record.ids[record.count++] = id;
    return;
  }
  // Reached only for a name without a record, so known names can still gain ids while the table is
  // full.
  if (tableC_.count() >= kTableCapacity) {
    noteTableFull("C", tableCFullNoticed_);
    return;
  }
  MarkerRecord record;
  record.nameHash = static_cast<std::int32_t>(nameHash);
  record.count = 1;
  record.ids[0] = id;
  tableC_.push(record);
}

void ActorManager::forgetMarker(std::uint32_t nameHash, std::int32_t id) {
  for (std::uint32_t r = 0; r < tableC_.count(); ++r) {
    MarkerRecord& record = tableC_[r];
    if (record.nameHash != static_cast<std::int32_t>(nameHash)) continue;
    // Closes the gaps in place: 50, 10000, 10001 without 10000 becomes 50, 10001 with kept at 2.
    // kept never runs ahead of i, so no unread id is overwritten.
    std::uint64_t kept = 0;
    for (std::uint64_t i = 0; i < record.count; ++i) {
      if (record.ids[i] != id) record.ids[kept++] = record.ids[i];
    }
    record.count = kept;
    // A record without ids is removed so that its place can go to another name. The return that
    // follows matters, as the erase changes the table being walked.
    if (kept == 0) tableC_.eraseAt(r);
    return;
  }
}

// The hero must not be null; addMarker and applyPendingMarker see to that. Kind 0 depends on who
// the hero is to the player, while kinds 1 and 2 map straight to a status effect.
void ActorManager::applyMarker(ActorBase* hero, std::int32_t kind) {
  BattleState* scene = BattleState::getInstance();
  // Stays -1 for an unknown kind, and for a kind 0 hero who is neither the player nor on another
  // team. No status effect is added and nothing is recorded then.
  std::int32_t id = -1;
  if (kind == 0) {
    const ActorBase* player = getPlayerActor(false);
    if (hero == player) {
      id = 50;
    } else if (player && hero->getTeam() != player->getTeam()) {
      id = 60;
      if (auto* major = dynamic_cast<ActorMajor*>(hero)) major->setHpBarStatusMark(1);
      if (scene) scene->setMarkerWord(2);
    } else if (scene) {
      // Reached for a teammate of the player, and also when there is no player actor to compare
      // with.
      scene->setMarkerWord(1);
    }
  } else if (kind == 1) {
    id = 10000;
  } else if (kind == 2) {
    id = 10001;
  }
  if (id < 0) return;
  // The effect on the actor and the record under its name are made together. The record is what
  // lets hasMarker answer from a name hash without looking for the actor.
  hero->addStatusEffect(id, 0);
  recordMarker(hero->getNameHash(), id);
}

// Works the id out afresh from the kind and from who the player is now, not from what was recorded
// when the marker was applied.
void ActorManager::unapplyMarker(ActorBase* hero, std::int32_t kind) {
  std::int32_t id = -1;
  if (kind == 1) {
    id = 10000;
  } else if (kind == 2) {
    id = 10001;
  } else if (kind == 0) {
    if (hero == getPlayerActor(false)) {
      id = 50;
    } else {
      id = 60;
      if (auto* major = dynamic_cast<ActorMajor*>(hero)) major->setHpBarStatusMark(0);
    }
    if (BattleState* scene = BattleState::getInstance()) scene->setMarkerWord(0);
  }
  if (id < 0) return;
  hero->removeStatusEffect(id, 0);
  forgetMarker(hero->getNameHash(), id);
}

// Tries three places in order: a hero present now, then a unit of the enemy side, then the pending
// list for a hero still to come.
void ActorManager::addMarker(std::uint32_t nameHash, std::int32_t kind) {
  if (ActorBase* hero = findHeroByNameHash(nameHash)) {
    applyMarker(hero, kind);
    return;
  }
  const EnemySide* side = getEnemySide();
  // The callback may be unset, so it is tested before the call. Its returning true ends the
  // search; false lets the request go on to the pending list.
  if (side && side->setUnitMarker && side->setUnitMarker(nameHash, kind, true)) return;
  if (pendingMarkers_.count() >= kMaxPendingMarkers) {
    noteTableFull("of pending markers", pendingFullNoticed_);
    return;
  }
  pendingMarkers_.push(PendingMarker{nameHash, kind});
}

// The pending entries go first, so a hero who appears later is not given a marker that was already
// taken back.
void ActorManager::removeMarker(std::uint32_t nameHash, std::int32_t kind) {
  // Entries to keep are moved to the front, then the rest is cut off from the end. For names A, B,
  // A with A removed, B lands in slot 0, kept is 1 and two entries are erased.
  std::uint32_t kept = 0;
  for (std::uint32_t i = 0; i < pendingMarkers_.count(); ++i) {
    if (pendingMarkers_[i].nameHash != nameHash) pendingMarkers_[kept++] = pendingMarkers_[i];
  }
  while (pendingMarkers_.count() > kept) pendingMarkers_.eraseAt(pendingMarkers_.count() - 1);
  if (ActorBase* hero = findHeroByNameHash(nameHash)) {
    unapplyMarker(hero, kind);
    return;
  }
  const EnemySide* side = getEnemySide();
  if (side && side->setUnitMarker) side->setUnitMarker(nameHash, kind, false);
}

void ActorManager::applyPendingMarker(ActorBase* hero) {
  if (!hero) return;
  for (std::uint32_t i = 0; i < pendingMarkers_.count(); ++i) {
    if (pendingMarkers_[i].nameHash != hero->getNameHash()) continue;
    // The kind is copied out before the erase, because the slot no longer holds this entry
    // afterwards.
    const std::int32_t kind = pendingMarkers_[i].kind;
    pendingMarkers_.eraseAt(i);
    applyMarker(hero, kind);
    // One call applies one entry, the oldest for the name. A hero with two entries waiting needs
    // two calls.
    return;
  }
}

// ---- Shots -----------------------------------------------------------------------------------------

void ActorManager::removeBulletsOf(ActorBase* actor) {
  // A null actor means every shot in the walk vanishes, not none.
  HeldWalk walk(*this, ActorBase::kCategoryShot);
  for (std::size_t i = 0; i < walk.count(); ++i) {
    ActorBase* shot = walk.at(i);
    if (!actor) {
      shot->vanish();
      continue;
    }
    // A shot goes when the actor is its owner or its target. A handle whose actor is gone never
    // matches, so such a shot is left alone.
    for (const ovn::WeakHandle& handle : {shot->getOwnerHandle(), shot->getTargetHandle()}) {
      if (handle.isAlive() && handle.get<ActorBase>() == actor) shot->vanish();
    }
  }
}

void ActorManager::killOwnedActors(const ActorBase* actor, std::int32_t category) {
  if (!actor) return;
  HeldWalk walk(*this, category);
  for (std::size_t i = 0; i < walk.count(); ++i) {
    ActorBase* owned = walk.at(i);
    // Players are spared even when they have an owner, and so are actors that are not of the major
    // class.
    if (owned->hasActorFlag(ActorBase::kActorPlayer) || !(owned->getClassBits() & ActorBase::kClassMajor)) continue;
    const ovn::WeakHandle owner = owned->getOwnerHandle();
    const ActorBase* ownerActor = owner.isAlive() ? owner.get<ActorBase>() : nullptr;
    // Owners are matched by serial, not by address. An actor whose owner no longer exists is not
    // killed.
    if (ownerActor && ownerActor->getSerial() == actor->getSerial()) owned->kill();
  }
}

// ---- The decoy --------------------------------------------------------------------------------------

bool ActorManager::isDecoyActive() const {
  // Looks at currentDecoy_ and does not ask about suspension, unlike getActiveDecoy, which takes
  // the first entry of the decoy list and refuses a suspended one.
  return currentDecoy_ && currentDecoy_->isActorActive();
}

// Works on the first decoy in the list. With an owner, it looks for a free spot one unit away,
// trying the owner's facing first and then the other three sides.
void ActorManager::placeDecoy(bool appear, const ActorBase* owner, float lifetime) {
  const List& decoys = lists_[ActorBase::kCategoryDecoy];
  // The count is tested first because decoys[0] does not exist in an empty list.
  if (decoys.count() == 0 || managerServicesIsSuspendedActor(decoys[0].actor)) return;
  auto* decoy = dynamic_cast<Actor_Decoy*>(decoys[0].actor);
  if (!decoy) return;
  if (!owner) {
    decoy->setAppear(appear, true, nullptr, nullptr, 0.0f);
    return;
  }
  // A yaw of 0 gives the direction (0, 0, 1), so facing is measured from the z axis. The atan2
  // below takes x before z to turn a direction back into such a yaw.
  const float yaw = owner->getRotation().y;
  Vector4 direction{std::sin(yaw), 0.0f, std::cos(yaw), 0.0f};
  const Vector4 from = owner->getPosition();
  // This is the fallback: if all four directions are blocked, the decoy appears where the owner
  // stands.
  Vector4 position = from;
  jux::CollisionManager* collision = jux::CollisionManager::instance_;
  for (std::int32_t attempt = 0; attempt < 4; ++attempt) {
    const Vector4 start{from.x, from.y + 0.7f, from.z, 0.0f};
    const Vector4 end{start.x + 2.0f * direction.x, start.y, start.z + 2.0f * direction.z, 0.0f};
    jux::CollisionHitList hits;
    bool blocked = false;
    // Without a collision manager nothing counts as blocked, and the first direction is taken.
    if (collision && collision->sweepSphereNearest(start, end, 3, kDecoyProbeRadius, nullptr, &hits) &&
        hits.count() > 0) {
      const Vector4 d = hits.at(0).position - start;
      // The sweep reaches 2 units, but only a hit within 1 unit of the start blocks the direction,
      // since the decoy will stand 1 unit out. The squares are compared: a hit 1.5 units away
      // gives 2.25 and leaves the way free.
      blocked = d.x * d.x + d.y * d.y + d.z * d.z <= 1.0f;
    }
    if (!blocked) {
      position = Vector4{from.x + direction.x, from.y, from.z + direction.z, from.w};
      break;
    }
    // A right angle about the vertical axis.
    direction = Vector4{direction.z, 0.0f, -direction.x, 0.0f};
  }
  // From (0, 0, 1) the blocked tries turn to (1, 0, 0), (0, 0, -1), (-1, 0, 0) and back to the
  // start. After four of them the decoy therefore faces the same way as its owner.
  const Vector4 rotation{0.0f, std::atan2(direction.x, direction.z), 0.0f, 0.0f};
  decoy->setAppear(appear, true, &position, &rotation, lifetime);
  decoy->setArea(owner->getAreaId(), owner->getAreaMask());
}

// ---- Queries -----------------------------------------------------------------------------------------

std::int32_t ActorManager::countHostilesInArea(const ActorBase* actor) {
  if (!actor) return 0;
  // Only a player character gets a real count. Any other actor gets a flat 1, so the result is not
  // a number to add up over actors.
  if (!actor->hasActorFlag(kPlayerCharacter)) return 1;
  std::int32_t count = 0;
  for (const std::int32_t category : {ActorBase::kCategoryHero, ActorBase::kCategoryEnemy}) {
    HeldWalk walk(*this, category);
    for (std::size_t i = 0; i < walk.count(); ++i) {
      const ActorBase* other = walk.at(i);
      if (isDefeated(other) || managerServicesIsSuspendedActor(other) || !other->isActorActive()) continue;
      if (other->getTeam() == actor->getTeam() || other->getAreaId() != actor->getAreaId()) continue;
      // The masks need one bit in common: 0x6 and 0x4 meet, 0x3 and 0x4 do not. An actor with an
      // empty mask counts no one.
      if (!(other->getAreaMask() & actor->getAreaMask())) continue;
      ++count;
    }
  }
  return count;
}

bool ActorManager::isAreaOpen(std::int32_t areaId) const {
  if (!NetTask::isOnlineActive()) return true;
  const BattleState* scene = BattleState::getInstance();
  // Online, a missing scene makes the area closed, while offline every area is open.
  return scene && scene->isAreaOpen(areaId);
}

// ---- Queries over the heroes and enemies -----------------------------------------------------------

namespace {

constexpr std::int32_t kControllerHidden = 15;  // a hero kept out of the fight

// Alive (held), not dead, not suspended, present, not a support hero and
// not on the hidden controller.
bool isOpponentCandidate(const ActorBase* actor) {
  return !isDefeated(actor) && !managerServicesIsSuspendedActor(actor) && actor->isPresent() &&
         !actor->hasActorFlag(kSupportHero) && actor->getControllerKind() != kControllerHidden;
}

// Left squared because the order of distances stays the same without the root. Anything compared
// with the result must be squared too.
float distanceSq(const Vector4& a, const Vector4& b) {
  const Vector4 d = a - b;
  return d.x * d.x + d.y * d.y + d.z * d.z;
}

}  // namespace

// Opponents are those not of the given team, which need not be the actor's own team.
ActorBase* ActorManager::findNearestOpponent(const ActorBase* actor, bool includeEnemies, std::int32_t team) {
  if (!actor || actor->getAreaMask() == 0) return nullptr;
  ActorBase* best = nullptr;
  float bestSq = 0.0f;
  for (const std::int32_t category : {ActorBase::kCategoryHero, ActorBase::kCategoryEnemy}) {
    // The heroes come first in the list, so breaking here leaves out just the enemies.
    if (category == ActorBase::kCategoryEnemy && !includeEnemies) break;
    HeldWalk walk(*this, category);
    for (std::size_t i = 0; i < walk.count(); ++i) {
      ActorBase* other = walk.at(i);
      if (!isOpponentCandidate(other) || other->getTeam() == team || other->getAreaId() != actor->getAreaId()) continue;
      const float d = distanceSq(other->getPosition(), actor->getPosition());
      // The first candidate is taken whatever its distance, as bestSq means nothing until then. On
      // a tie the earlier one stays, so a hero wins over an enemy equally far away.
      if (!best || d < bestSq) {
        best = other;
        bestSq = d;
      }
    }
  }
  return best;
}

ActorBase* ActorManager::findNearestHeroInArea(std::int32_t areaId, const Vector4& position, std::int32_t team,
                                               float limit) {
  ActorBase* best = nullptr;
  float bestSq = 0.0f;
  HeldWalk walk(*this, ActorBase::kCategoryHero);
  for (std::size_t i = 0; i < walk.count(); ++i) {
    ActorBase* hero = walk.at(i);
    if (!isOpponentCandidate(hero) || hero->getTeam() == team || hero->getAreaId() != areaId) continue;
    const float d = distanceSq(hero->getPosition(), position);
    // The limit is held against a squared distance, so a value of 100 reaches 10 units. Zero or
    // less means no limit.
    if (limit > 0.0f && d > limit) continue;
    if (!best || d < bestSq) {
      best = hero;
      bestSq = d;
    }
  }
  return best;
}

ActorBase* ActorManager::findNearestHeroInAreaAny(std::int32_t areaId, const Vector4& position) {
  ActorBase* best = nullptr;
  float bestSq = 0.0f;
  HeldWalk walk(*this, ActorBase::kCategoryHero);
  for (std::size_t i = 0; i < walk.count(); ++i) {
    ActorBase* hero = walk.at(i);
    // Takes heroes of any team, unlike findNearestHeroInArea, and has no distance limit.
    if (!isOpponentCandidate(hero) || hero->getAreaId() != areaId) continue;
    const float d = distanceSq(hero->getPosition(), position);
    if (!best || d < bestSq) {
      best = hero;
      bestSq = d;
    }
  }
  return best;
}

// Counts like countHostilesInArea, but takes the area and the team from the arguments. Only the
// area mask still comes from the named hero.
std::int32_t ActorManager::countHostilesNear(std::uint32_t nameHash, std::int32_t areaId, std::int32_t team) {
  const ActorBase* hero = findHeroByNameHash(nameHash);
  // An unknown hero or area -1 gives 0, whereas a known hero who is not a player character gives 1
  // below without any counting.
  if (!hero || areaId == -1) return 0;
  if (!hero->hasActorFlag(kPlayerCharacter)) return 1;
  std::int32_t count = 0;
  for (const std::int32_t category : {ActorBase::kCategoryHero, ActorBase::kCategoryEnemy}) {
    HeldWalk walk(*this, category);
    for (std::size_t i = 0; i < walk.count(); ++i) {
      const ActorBase* other = walk.at(i);
      if (isDefeated(other) || managerServicesIsSuspendedActor(other) || !other->isActorActive() ||
          other->getTeam() == team)
        continue;
      if (other->getAreaId() != areaId || !(other->getAreaMask() & hero->getAreaMask())) continue;
      ++count;
    }
  }
  return count;
}

bool ActorManager::isOnlyPlayerCharacterOfTeam(const ActorBase* actor) {
  if (!actor) return false;
  const ActorBase* player = getPlayerActor(false);
  if (player && player->getTeam() != actor->getTeam()) return false;
  // An actor that is out of play gets true at once, without a look at its teammates.
  if (!actor->isActorActive() || managerServicesIsSuspendedActor(actor) || isDefeated(actor)) return true;
  HeldWalk walk(*this, ActorBase::kCategoryHero);
  for (std::size_t i = 0; i < walk.count(); ++i) {
    const ActorBase* other = walk.at(i);
    // The others are not tested for defeat or suspension, so a defeated teammate who is a player
    // character still makes the answer false.
    if (other != actor && other->hasActorFlag(kPlayerCharacter) && other->getTeam() == actor->getTeam()) return false;
  }
  return true;
}

bool ActorManager::hasTeamHeroAccepting(ActorBase* actor, std::int32_t value) {
  if (!actor) return false;
  HeldWalk walk(*this, ActorBase::kCategoryHero);
  for (std::size_t i = 0; i < walk.count(); ++i) {
    ActorBase* hero = walk.at(i);
    if (hero->getTeam() != actor->getTeam() || isDefeated(hero) || managerServicesIsSuspendedActor(hero) ||
        !hero->isPresent())
      continue;
    // Teammates need hook185 before they are asked; the actor itself is asked hook180 without it.
    if ((hero->hook185() || hero == actor) && hero->hook180(value)) return true;
  }
  return false;
}

bool ActorManager::isHeroWithin100m(const ActorBase* actor) {
  if (!actor) return false;
  // The distance matters only for actors of the enemy class; the rest always get true.
  if (!(actor->getClassBits() & ActorBase::kClassEnemy)) return true;
  HeldWalk walk(*this, ActorBase::kCategoryHero);
  for (std::size_t i = 0; i < walk.count(); ++i) {
    const ActorBase* hero = walk.at(i);
    if (!hero->isActorActive() || !hero->isPresent() || managerServicesIsSuspendedActor(hero)) continue;
    // 10000 is 100 squared, and height counts towards the distance.
    if (distanceSq(hero->getPosition(), actor->getPosition()) < 10000.0f) return true;
  }
  return false;
}

bool ActorManager::isPlayerTeamHidden() {
  if (const ActorBase* player = getPlayerActor(false); player && player->isHidden()) return true;
  HeldWalk walk(*this, ActorBase::kCategoryHero);
  for (std::size_t i = 0; i < walk.count(); ++i) {
    const ActorBase* hero = walk.at(i);
    // Support heroes and those on the hidden controller are looked at whatever their team.
    if ((hero->hasActorFlag(kSupportHero) || hero->getControllerKind() == kControllerHidden) && hero->isHidden()) {
      return true;
    }
  }
  return false;
}

bool ActorManager::hasActiveHook76(std::int32_t category) {
  HeldWalk walk(*this, category);
  for (std::size_t i = 0; i < walk.count(); ++i) {
    ActorBase* actor = walk.at(i);
    if ((actor->getClassBits() & ActorBase::kClassHero) && actor->isActorActive() && !isDefeated(actor) &&
        actor->hook76()) {
      return true;
    }
  }
  return false;
}

bool ActorManager::hasActorWithFlagBit(std::int32_t category, std::int32_t bit) const {
  // Rejected before use, because a bad category would index outside lists_ and a negative bit
  // would make the shift below undefined.
  if (category < 0 || category >= kCategoryCount || bit < 0 || bit >= 6 * 32) return false;
  // The bits run on through six words of 32, from 0 to 191. Bit 37 is bit 5 of the second word,
  // which getFlags2 supplies.
  const std::uint32_t mask = 1u << (bit % 32);
  for (const Held& held : lists_[category]) {
    const ActorBase* actor = held.actor;
    if (!(actor->getClassBits() & ActorBase::kClassHero)) continue;
    const std::uint32_t words[6] = {actor->getActorFlags(), actor->getFlags2(), actor->getFlags3(),
                                    actor->getFlags4(), actor->getFlags5(), actor->getFlags6()};
    if (words[bit / 32] & mask) return true;
  }
  return false;
}

bool ActorManager::hasMasterInArea(std::int32_t areaId) {
  HeldWalk walk(*this, ActorBase::kCategoryHero);
  for (std::size_t i = 0; i < walk.count(); ++i) {
    const ActorBase* hero = walk.at(i);
    if (!isMasterCharaId(hero->getCharaId()) || isDefeated(hero) || !hero->isPresent()) continue;
    if (hero->getAreaId() != areaId || hero->hasActorFlag(kSupportHero)) continue;
    if (hero->getControllerKind() != kControllerHidden) return true;
  }
  return false;
}

bool ActorManager::isHeroNear(const Vector4& position) const {
  for (const Held& held : lists_[ActorBase::kCategoryHero]) {
    const Vector4 d = held.actor->getPosition() - position;
    // Height is left out, so a hero far above or below the position still counts as near. Defeated
    // and suspended heroes count too.
    if (d.x * d.x + d.z * d.z < 1.0f) return true;
  }
  return false;
}

// For a given actor exactly one of 0x4 (same side) and 0x8 (other side) is set; a null actor
// leaves all flags at 0. Bits 0x10 and 0x2 are added independently of the side.
void ActorManager::computeHitFlags(std::uint32_t& out, const ActorBase* actor, const ActorBase* other) const {
  out = 0;
  if (!actor) return;
  if ((actor->getClassBits() & ActorBase::kClassMajor) && actor->isBoss()) out |= 0x10;
  bool sameSide;
  if (other) {
    sameSide = actor->getTeam() == other->getTeam();
  } else {
    const GameTask* game = GameTask::getInstance();
    // With no other actor to compare with, the player's team stands in as the other side. Without
    // a game task the answer is the other side, 0x8.
    sameSide = game && game->isPlayerTeam(actor->getTeam());
  }
  out |= sameSide ? 0x4u : 0x8u;
  if ((actor->getClassBits() & ActorBase::kClassEnemy) && (actor->getFlags5() & 0x8)) out |= 0x2;
}

void ActorManager::deliverHitRequest(const HitInfo& hit) const {
  ActorBase* target = hit.target;
  if (!target) return;
  const std::int32_t mode = target->getActionMode();
  // In action modes 1 and 14, or while hook76 holds, the hit is dropped before onDamage sees it.
  if (mode == 1 || mode == 14 || target->hook76()) return;
  // onDamage needs somewhere to write its result, but nothing is passed back to the caller.
  HitResult result;
  target->onDamage(hit, result);
}

ActorBase* ActorManager::getActiveDecoy() const {
  const List& decoys = lists_[ActorBase::kCategoryDecoy];
  if (decoys.count() == 0) return nullptr;
  ActorBase* decoy = decoys[0].actor;
  return !managerServicesIsSuspendedActor(decoy) && decoy->isActorActive() ? decoy : nullptr;
}

bool ActorManager::getDecoyPosition(Vector4& out, bool checkArea, std::int32_t areaId, std::uint32_t areaMask) const {
  if (!isDecoyActive()) return false;
  // currentDecoy_ may be used here because isDecoyActive has already ruled out null. On either
  // false return, out keeps its old value.
  if (checkArea && !currentDecoy_->isInArea(areaId, areaMask)) return false;
  out = currentDecoy_->getPosition();
  return true;
}

void ActorManager::showHint(std::uint32_t argument) {
  if (argument & 1) setHint(1, 3.0f);
}

void ActorManager::resetSkillTargets() {
  cutInFlag_ = 0;
  for (const std::int32_t category : {ActorBase::kCategoryEnemy, ActorBase::kCategoryHero, ActorBase::kCategoryMob}) {
    HeldWalk walk(*this, category);
    for (std::size_t i = 0; i < walk.count(); ++i) {
      walk.at(i)->hook215(false);
      walk.at(i)->show();
    }
  }
}

bool ActorManager::findPlayerState(ActorStateRecord& out, std::int32_t buffer) const {
  return stateSender_ && stateSender_->findPlayerRecord(buffer, out);
}

bool ActorManager::findPadControlledState(ActorStateRecord& out, std::int32_t buffer) const {
  return stateSender_ && stateSender_->findPadControlledRecord(buffer, out);
}

void ActorManager::resetAreaJumpTuning() {
  // The array is sized by kAreaJumpTuningCount. If that count grows, the new entries at the end
  // silently default to 0; if it shrinks below the values listed, this no longer compiles.
  static constexpr float kDefaults[kAreaJumpTuningCount] = {0.15f, 80.0f,  0.3f, 1.2f, 1.0f, 60.0f, 180.0f, 0.38f, 30.0f,
                                                            90.0f, 0.0f,   90.0f, 5.0f, 0.0f, 0.0f,  2.5f,   2.5f,  10.0f};
  std::copy(std::begin(kDefaults), std::end(kDefaults), areaJumpTuning_);
}

void ActorManager::setMobState50(std::uint32_t nameHash) {
  HeldWalk walk(*this, ActorBase::kCategoryMob);
  for (std::size_t i = 0; i < walk.count(); ++i) {
    // There is no stop at the first match, so all mobs sharing the name change state.
    if (walk.at(i)->getNameHash() == nameHash) walk.at(i)->changeState(50, true, 0);
  }
}

void ActorManager::setMobState51(std::uint32_t nameHash) {
  HeldWalk walk(*this, ActorBase::kCategoryMob);
  for (std::size_t i = 0; i < walk.count(); ++i) {
    if (walk.at(i)->getNameHash() == nameHash) walk.at(i)->changeState(51, true, 0);
  }
}

void ActorManager::resetHeroesForEnemySpawn() {
  HeldWalk walk(*this, ActorBase::kCategoryHero);
  for (std::size_t i = 0; i < walk.count(); ++i) {
    ActorBase* hero = walk.at(i);
    if (managerServicesIsSuspendedActor(hero) || isMasterCharaId(hero->getCharaId()) ||
        hero->hasActorFlag(kSupportHero) || hero->getControllerKind() == kControllerHidden) {
      continue;
    }
    // Comes before the defeat test on purpose of order: a defeated hero's shots are removed as
    // well, though the hero is not reset.
    removeBulletsOf(hero);
    if (isDefeated(hero)) continue;
    hero->resetToIdle(false);
    // The runtime may be missing, so it is tested; the hero is already back in idle by then.
    if (MotionCommandRuntime* runtime = hero->getMotionCommand()) runtime->stop(0, false, 0);
  }
}

bool ActorManager::isDefeatWatchFrozen() const {
  if (endOfBattleSwitch_) return true;
  const BattleState* scene = BattleState::getInstance();
  // With the battle-end switch off and no scene, the watch is not frozen.
  return scene && (scene->getFreezeWord() != 0 || scene->isDeadCameraActive());
}

}  // namespace vask
