/*
 * Holds the registered actors in one list per category and owns them through strong references,
 * while other code gets raw pointers or weak handles. Spawning creates actors under container
 * tasks, whose enabled state switches whole groups on and off. Registration adds an actor to its
 * list and to the name and serial indexes; a removal or rename marks that category's index stale,
 * and searches walk the list until execute rebuilds it. The constructor installs the hooks through
 * which packets, damage and floating texts reach actors, and the destructor removes them after
 * releasing the actors.
 */
#include "game/actor/actor_manager.h"

#include <atomic>
#include <cstdio>
#include <new>

#include "engine/app/message/message_system.h"
#include "engine/app/parallel_tasks.h"
#include "engine/collision/physics/collision_manager.h"
#include "engine/core/memory.h"
#include "engine/online/matching.h"
#include "game/actor/actor_base.h"
#include "game/actor/actor_cache_model.h"
#include "game/actor/actor_decoy.h"
#include "game/actor/actor_effect.h"
#include "game/actor/actor_geometry.h"
#include "game/actor/actor_hit_ops.h"
#include "game/actor/actor_mob.h"
#include "game/actor/actor_npc.h"
#include "game/actor/actor_packet_receivers.h"
#include "game/actor/actor_pad_master.h"
#include "game/actor/event_state_requests.h"
#include "game/actor/hit_helper.h"
#include "game/actor/state_base.h"
#include "game/chara/damage/attack_packets.h"
#include "game/actor/special_skill_control.h"
#include "game/chara/damage/collision_shape_pool.h"
#include "game/chara/damage/damage_reaction_data.h"
#include "game/chara/status/effects_hidden.h"
#include "game/chara/status/status_effect_packets.h"
#include "game/chara/status/word_effect.h"
#include "game/actor/actor_major.h"
#include "game/chara/kind/costume_manager.h"
#include "game/chara/kind/hero_chara_id.h"
#include "game/database/hero_db.h"
#include "game/net/net_task.h"
#include "game/resource/animated_model.h"
#include "game/save/user_slot_data.h"
#include "game/stage/game_task.h"

namespace vask {

namespace {

// Written by createInstance and cleared by the destructor; the plain functions handed out as
// callbacks reach the manager through it.
ActorManager* managerInstance = nullptr;
// The table of hero functions, supplied through setHeroClass. While it is null createHero returns
// null and the support functions do nothing.
const ActorManager::HeroClass* heroClass = nullptr;
// Atomic so that nextSerial can be called from several threads without giving two actors the same
// number.
std::atomic<std::uint32_t> serialCounter{0};
// The hero name counter: changed only on the task tree's thread.
std::uint32_t heroCounter = 0;

// Indexed by category number, so the order must match the categories; entry 0 also answers for
// numbers out of range.
constexpr const char* kCategoryNames[ActorManager::kCategoryCount] = {
    "NONE", "HERO", "ENEMY", "BULLET", "DECOY", "GADGET", "MOB", "NPC", "CACHE",
};
constexpr std::int32_t kAlternateFormChara = 16;
constexpr std::uint32_t kActorFlag4000 = 0x4000;

// 1 after -1 (0 is never given), else + 1.
std::uint32_t stepCounter(std::uint32_t previous) { return previous == 0xFFFFFFFFu ? 1u : previous + 1u; }

// A bare task whose readiness is its enabled byte (0 at creation); its
// children's draw phase is distributed.
class ActorContainer final : public ovn::TaskBase {
public:
  explicit ActorContainer(ovn::TaskBase* parent)
      : ovn::TaskBase(parent, "ACTOR_CONTAINER", 0, 1u << ovn::TaskBase::kPhaseDraw) {}
  bool query() override { return enabled_ != 0; }
  std::uint8_t enabled_ = 0;
};

// The strong reference's release: the actor hears it (and by default is
// killed), unless the tree is already destroying it.
void releaseActor(void* object) {
  auto* actor = static_cast<ActorBase*>(object);
  if (!actor->hasFlags(ovn::TaskBase::kFlagDetached)) actor->onHandleReleased();
}

// The parallel task takes a plain function, and the instance test lets a call between managers
// pass without effect.
void managerParallelUpdate(float dt) {
  if (managerInstance) managerInstance->collisionParallelUpdate(dt);
}

bool validCategory(std::int32_t category) { return category >= 0 && category < ActorManager::kCategoryCount; }

bool isSuspendedActor(const ActorBase* actor) { return actor->isSuspended(); }

// The damage reactions' answers to the major actors' damage helpers.
bool findReactionRow(std::int32_t reactionId, float& yawOffset, float& cone) {
  const DamageReaction* reaction = DamageReactionData::find(static_cast<std::uint32_t>(reactionId));
  // On false both outputs keep the caller's values.
  if (!reaction) return false;
  yawOffset = reaction->knockYawOffset;
  cone = reaction->knockSpread;
  return true;
}
bool reactionAxisScale(const ActorMajor& actor, ovn::math::Vector4& scale) {
  return DamageReactionData::applyCommonScale(&actor, scale);
}
const ActorMajor::DamageReactionSource kReactionSource = {&findReactionRow, &reactionAxisScale};

// A member's status-effect packets act on that member's own hero, while the
// network game runs.
StatusEffectBlock* memberHeroEffects(std::int32_t member) {
  // Outside a session no member number maps to an actor, so the packets find nothing to act on.
  if (!NetTask::isSessionActive()) return nullptr;
  ActorBase* actor = actorHitOps().actorOfNetIndex(member);
  return actor && actor->getCategory() == ActorBase::kCategoryHero ? actor->getStatusEffectBlock() : nullptr;
}

// The floating texts' view of the actors: a node of the actor's current
// model (its position without one), and a member's hero online.
bool wordAnchor(const ovn::WeakHandle& handle, std::uint32_t node, ovn::math::Vector4& out) {
  ActorBase* actor = handle.isAlive() ? static_cast<ActorBase*>(handle.object()) : nullptr;
  if (!actor) return false;
  AnimatedModel* model = actor->getModel(actor->getModelSlot());
  // The actor's own position stands in when it has no model or the model lacks the node, so a live
  // actor always gives an anchor.
  if (!model || !getModelNodePosition(model, node, out)) out = actor->getPosition();
  return true;
}

bool wordMemberActor(std::int32_t member, ovn::WeakHandle& out) {
  if (!NetTask::isSessionActive()) return false;
  ActorBase* actor = actorHitOps().actorOfNetIndex(member);
  if (!actor || actor->getCategory() != ActorBase::kCategoryHero) return false;
  out = actor->getSelfHandle();
  // The handle is assigned before it is tested, so out has already been overwritten when this
  // returns false.
  return out.isAlive();
}

constexpr wordEffect::ActorHooks kWordHooks{&wordAnchor, &wordMemberActor};

}  // namespace

// ---- Instance ---------------------------------------------------------------------------

void ActorManager::setHeroClass(const HeroClass* hooks) { heroClass = hooks; }

// A second call returns the existing manager and ignores its parent. The pointer is stored after
// the constructor has finished, so anything created inside the constructor still gets null from
// getInstance and must use the parent it is passed.
ActorManager* ActorManager::createInstance(ovn::TaskBase* parent) {
  if (!managerInstance && parent) managerInstance = new ("ActorManager") ActorManager(parent);
  return managerInstance;
}

ActorManager* ActorManager::getInstance() { return managerInstance; }

std::uint8_t ActorManager::skillLevel(const ActorBase* hero, std::int32_t skillId) const {
  const HeroDB* db = HeroDB::getInstance();
  // A grade of 0 also stands for a missing hero or database.
  return hero && db ? db->getSkillGradeOf(hero->getCharaId(), skillId) : 0;
}

std::uint32_t ActorManager::nextSerial() {
  // On a failed exchange previous is reloaded with the current value, so the step is worked out
  // again from it. The return value then comes from the previous that won: 0 gives 1, 41 gives 42,
  // and 0xFFFFFFFF gives 1.
  std::uint32_t previous = serialCounter.load(std::memory_order_relaxed);
  while (!serialCounter.compare_exchange_weak(previous, stepCounter(previous), std::memory_order_relaxed)) {
  }
  return stepCounter(previous);
}

const char* ActorManager::getCategoryName(std::int32_t category) {
  return isLookupCategory(category) ? kCategoryNames[category] : kCategoryNames[0];
}

// Builds the parts that live under the manager first, then the shared pools, and then installs the
// static hooks that lead from other systems to the actors. The destructor has to mirror each of
// these.
ActorManager::ActorManager(ovn::TaskBase* parent) : ovn::TaskBase(parent, "ActorManager", 0, 0) {
  ++listChanges_;
  for (List& list : lists_) list.reserve(kReservedEntries);
  resetAreaJumpTuning();
  ActorEffect::create(this);
  HitHelper::create(this);
  for (ovn::TaskBase*& container : containers_) container = new ("ACT_CON") ActorContainer(this);
  stateSender_ = sendStateManager::create(this);
  ovn::CollisionParallelTask::setUpdate(ovn::CollisionParallelTask::kActorManager, &managerParallelUpdate);
  bindResponder();
  // Built in place in engine memory, so the destructor calls ~ActorLoader and releases the block
  // by hand. Without a block there is no loader, which is why its users test the pointer.
  if (void* block = ovn::memory::allocate(sizeof(ActorLoader), "ACT_LOADER", 0)) loader_ = new (block) ActorLoader();
  CollisionShapePool::create();
  SpecialSkillControl::create();
  HitActorOps::install(&actorHitOps());
  ActorMajor::setDamageReactionSource(&kReactionSource);
  installAttackPacketReceivers(true);
  installActorPacketReceivers(true);
  installStatusEffectPacketReceivers(&memberHeroEffects);
  // The lambda looks the instance up at each call, so it answers false before createInstance has
  // stored it and after it is cleared.
  setEffectsHiddenQuery([] { return managerInstance && managerInstance->effectsHidden(); });
  wordEffect::setActorHooks(&kWordHooks);
}

// Takes the instance out of reach first, then releases the actors, and drops the shared pools
// last.
ActorManager::~ActorManager() {
  ++listChanges_;
  // Cleared before releaseAll, so actors that ask getInstance while they are being released get
  // null and cannot reach the half-destroyed manager.
  if (managerInstance == this) {
    ovn::CollisionParallelTask::setUpdate(ovn::CollisionParallelTask::kActorManager, nullptr);
    setEffectsHiddenQuery(nullptr);
    wordEffect::setActorHooks(nullptr);
    managerInstance = nullptr;
  }
  // True includes the cache category, which clearForSceneEnd leaves alone.
  releaseAll(true);
  if (loader_) {
    loader_->~ActorLoader();
    ovn::memory::release(loader_);
    loader_ = nullptr;
  }
  // The hooks and pools are global. They go only if no other manager is the current instance, and
  // after releaseAll, which still uses the shape pool.
  if (!managerInstance) {
    installAttackPacketReceivers(false);
    installActorPacketReceivers(false);
    installStatusEffectPacketReceivers(nullptr);
    ActorMajor::setDamageReactionSource(nullptr);
    HitActorOps::install(nullptr);
    CollisionShapePool::destroy();
    SpecialSkillControl::destroy();
  }
}

// Null for an index outside the containers.
ovn::TaskBase* ActorManager::container(std::int32_t index) const {
  return index >= 0 && index < kContainerCount ? containers_[index] : nullptr;
}

// ---- Registration -------------------------------------------------------------------------

void ActorManager::registerActor(ActorBase* actor, const char* name) {
  if (!actor) return;
  // Named before anything else, because the memory tag and the name index below both draw on it.
  // An actor with an invalid category keeps the name but is not registered.
  actor->setName(name ? name : "");
  const std::int32_t category = actor->getCategory();
  if (!validCategory(category)) return;
  char tag[128];
  std::snprintf(tag, sizeof(tag), "SP_%d %s", category, actor->getName());
  void* block = ovn::memory::allocate(sizeof(StrongRecord), tag, 0);
  // An actor left without a record has no strong reference and no place in the lists.
  if (!block) return;
  auto* record = new (block) StrongRecord{};
  // The record holds the one strong reference, with releaseActor to run when it is released. The
  // self handle bound next is what other code copies to refer to the actor weakly.
  ovn::makeShared(record->ref, actor, &releaseActor);
  actor->bindSelfHandle(record->ref);
  lists_[category].push(Held{actor, record});
  ++listChanges_;
  // The new entry is the last one, so its position is count - 1.
  appendLookup(category, lists_[category].count() - 1);
}

// The name index is keyed by hash, so a new name makes its entry wrong. Marking it stale sends
// searches to the list walk until the next execute.
void ActorManager::actorRenamed(const ActorBase& actor) {
  if (validCategory(actor.getCategory())) lookups_[actor.getCategory()].stale = true;
}

void ActorManager::appendLookup(std::int32_t category, std::uint32_t position) {
  LookupIndex& index = lookups_[category];
  // A stale index waits for the manager's step: a frame's removals and
  // registrations then cost one build.
  if (index.stale) return;
  const ActorBase* actor = lists_[category][position].actor;
  // The indexes store list positions, not pointers. They hold while entries are only added at the
  // end; an erase shifts later positions, which is why releaseAt marks the index stale.
  index.names.append(actor->getNameHash(), static_cast<std::int32_t>(position), "ActorLookup");
  index.serials.append(actor->getSerial(), static_cast<std::int32_t>(position), "ActorLookup");
}

// Adds every entry again with its present position. Only execute calls it, so several removals in
// one frame share a single rebuild.
void ActorManager::rebuildLookup(std::int32_t category) {
  LookupIndex& index = lookups_[category];
  index.stale = false;
  index.names.clear();
  index.serials.clear();
  const List& list = lists_[category];
  for (std::uint32_t i = 0; i < list.count(); ++i) {
    index.names.append(list[i].actor->getNameHash(), static_cast<std::int32_t>(i), "ActorLookup");
    index.serials.append(list[i].actor->getSerial(), static_cast<std::int32_t>(i), "ActorLookup");
  }
}

void ActorManager::releaseAt(List& list, std::uint32_t index) {
  // Copied out before the erase, since afterwards the index refers to the next entry or to none.
  StrongRecord* record = list[index].record;
  // Out of the list before the release, which may reach the actor.
  list.eraseAt(index);
  ++listChanges_;
  // Recovers the category from the reference by pointer difference: &lists_[3] - lists_ is 3. The
  // argument must therefore be an element of lists_, not a copy.
  lookups_[&list - lists_].stale = true;
  // The reference goes first and may run releaseActor; the record block is then destroyed and
  // freed in the same way registerActor built it.
  record->ref.release();
  record->~StrongRecord();
  ovn::memory::release(record);
}

// Matches by pointer within the actor's category, so an actor that was not registered is left
// alone. After a match the caller's pointer may no longer be valid.
void ActorManager::removeActor(ActorBase* actor) {
  if (!actor || !validCategory(actor->getCategory())) return;
  List& list = lists_[actor->getCategory()];
  for (std::uint32_t i = 0; i < list.count(); ++i) {
    if (list[i].actor == actor) {
      releaseAt(list, i);
      return;
    }
  }
}

void ActorManager::releaseAll(bool includeCache) {
  // Each list is emptied from the front, with the count read again every time, because releasing
  // one actor may remove others. The collision shapes are released at the end for all categories,
  // even when the cache is kept.
  for (std::int32_t category = 0; category < kCategoryCount; ++category) {
    if (category == ActorBase::kCategoryCache && !includeCache) continue;
    while (lists_[category].count() > 0) releaseAt(lists_[category], 0);
  }
  CollisionShapePool::releaseAll();
}

// ---- The numbered lists ---------------------------------------------------------------------

namespace {

// Tests for life before reading the pointer, so a handle whose actor has gone matches nothing.
bool holds(const ovn::WeakHandle& handle, const ActorBase* actor) {
  return handle.isAlive() && handle.get<ActorBase>() == actor;
}

}  // namespace

// Puts an actor in a numbered list at most once. It needs a live self handle, so registration has
// to come first.
void ActorManager::enterList(const ActorBase* actor, std::int32_t bit) {
  if (!actor || bit < 0 || bit >= kBitListCount || !actor->getSelfHandle().isAlive()) return;
  std::vector<ovn::WeakHandle>& list = bitLists_[bit];
  // Entries of actors that went are dropped on the way.
  std::erase_if(list, [](const ovn::WeakHandle& handle) { return !handle.isAlive(); });
  for (const ovn::WeakHandle& handle : list) {
    if (holds(handle, actor)) return;
  }
  // A weak handle, so being in a list does not keep the actor alive.
  list.push_back(actor->getSelfHandle());
}

void ActorManager::leaveList(const ActorBase* actor, std::int32_t bit) {
  if (!actor || bit < 0 || bit >= kBitListCount) return;
  // Drops dead entries along with the actor's own.
  std::erase_if(bitLists_[bit], [actor](const ovn::WeakHandle& handle) {
    return !handle.isAlive() || handle.get<ActorBase>() == actor;
  });
}

// Being const, this and getListCount step over dead handles without dropping them.
bool ActorManager::isInList(const ActorBase* actor, std::int32_t bit) const {
  if (!actor || bit < 0 || bit >= kBitListCount) return false;
  for (const ovn::WeakHandle& handle : bitLists_[bit]) {
    if (holds(handle, actor)) return true;
  }
  return false;
}

std::int32_t ActorManager::getListCount(std::int32_t bit) const {
  if (bit < 0 || bit >= kBitListCount) return 0;
  std::int32_t count = 0;
  // Three entries with one dead count as 2, so the result can be lower than the list's size.
  for (const ovn::WeakHandle& handle : bitLists_[bit]) count += handle.isAlive() ? 1 : 0;
  return count;
}

// ---- Lookups --------------------------------------------------------------------------------

std::int32_t ActorManager::getActorCount(std::int32_t category) const {
  // -1 marks a category that cannot be searched, as distinct from 0 for an empty one. Loops that
  // count down from the result - 1 do not run for either.
  return isLookupCategory(category) ? static_cast<std::int32_t>(lists_[category].count()) : -1;
}

std::int32_t ActorManager::getTotalActorCount() const {
  std::int32_t total = 0;
  // Category 0 is left out. A -1 from getActorCount would lower the total, so the categories from
  // 1 up must be searchable ones.
  for (std::int32_t category = 1; category < kCategoryCount; ++category) total += getActorCount(category);
  return total;
}

ActorBase* ActorManager::getActor(std::int32_t category, std::int32_t index, bool allowSuspended) const {
  // The negative test stands before the cast; otherwise -1 would turn into a huge unsigned index.
  if (!isLookupCategory(category) || index < 0 || static_cast<std::uint32_t>(index) >= lists_[category].count()) {
    return nullptr;
  }
  ActorBase* actor = lists_[category][static_cast<std::uint32_t>(index)].actor;
  return allowSuspended || !isSuspendedActor(actor) ? actor : nullptr;
}

void ActorManager::setBulletHoldBit(bool on, std::int32_t bit) {
  // A shot's frozen bit (0x40 of its third flag word) holds it where it is.
  constexpr std::uint32_t kShotHeld = 0x40;
  if (bit >= 0 && bit < 32) {
    // Each bit is a separate reason to hold the shots, and they move again when the last one is
    // cleared. Bits 0 and 3 give mask 9; clearing bit 0 leaves 8, so the shots stay held.
    const std::uint32_t mask = 1u << static_cast<std::uint32_t>(bit);
    bulletHoldMask_ = on ? (bulletHoldMask_ | mask) : (bulletHoldMask_ & ~mask);
  }
  // Runs for an out-of-range bit as well, which leaves the mask as it was and applies it again to
  // the shots now in the list.
  for (const Held& held : lists_[ActorBase::kCategoryShot]) {
    if (bulletHoldMask_ != 0) {
      held.actor->addFlags2(kShotHeld);
    } else {
      held.actor->removeFlags2(kShotHeld);
    }
  }
}

void ActorManager::setAlliesFrozen(const ActorBase* actor, bool on) {
  if (!actor) return;
  for (const std::int32_t category : {ActorBase::kCategoryHero, ActorBase::kCategoryEnemy}) {
    for (const Held& held : lists_[category]) {
      ActorBase* other = held.actor;
      // The actor itself, inactive or suspended actors and other teams are passed over, both when
      // freezing and when letting go.
      if (other == actor || !other->isActorActive() || isSuspendedActor(other) || other->getTeam() != actor->getTeam()) {
        continue;
      }
      // Only the frozen bit changes; other reasons to stop stay as they are.
      const std::uint8_t stop = other->getStopFlags();
      other->setStopFlags(on ? static_cast<std::uint8_t>(stop | ActorBase::kStopFrozen)
                             : static_cast<std::uint8_t>(stop & ~ActorBase::kStopFrozen));
    }
  }
}

void ActorManager::getActorHandle(ovn::WeakHandle& out, std::int32_t category, std::int32_t index) const {
  // Released first, so an unknown category or index leaves a dead handle and not the caller's old
  // one.
  out.release();
  // Categories are checked too: a number from a message must not index
  // past the lists.
  if (ActorBase* actor = getActor(category, index, true)) out.assign(actor->getSelfHandle());
}

ActorBase* ActorManager::findHeroByNameHash(std::uint32_t nameHash) const {
  return findActorByNameHash(ActorBase::kCategoryHero, nameHash);
}

// A miss in a current index is final. The walk is for an index that is stale or not ready, and
// both ways can return a suspended actor.
ActorBase* ActorManager::findActorByNameHash(std::int32_t category, std::uint32_t nameHash) const {
  if (!isLookupCategory(category)) return nullptr;
  const LookupIndex& index = lookups_[category];
  if (!index.stale && index.names.ready()) {
    const std::int32_t at = index.names.find(nameHash);
    return at < 0 ? nullptr : lists_[category][static_cast<std::uint32_t>(at)].actor;
  }
  for (const Held& held : lists_[category]) {
    if (held.actor->getNameHash() == nameHash) return held.actor;
  }
  return nullptr;
}

// Follows the same index-or-walk rule as findActorByNameHash, keyed by serial.
ActorBase* ActorManager::findActorBySerial(std::int32_t category, std::uint32_t serial) const {
  if (!isLookupCategory(category)) return nullptr;
  const LookupIndex& index = lookups_[category];
  if (!index.stale && index.serials.ready()) {
    const std::int32_t at = index.serials.find(serial);
    return at < 0 ? nullptr : lists_[category][static_cast<std::uint32_t>(at)].actor;
  }
  for (const Held& held : lists_[category]) {
    if (held.actor->getSerial() == serial) return held.actor;
  }
  return nullptr;
}

// Walks the lists instead of using the index, because a suspended match must be passed over in
// favour of a later one with the same name hash. Heroes come before enemies.
ActorBase* ActorManager::findHeroOrEnemyByNameHash(std::uint32_t nameHash, bool skipSuspended) const {
  for (std::int32_t category : {ActorBase::kCategoryHero, ActorBase::kCategoryEnemy}) {
    for (const Held& held : lists_[category]) {
      if (held.actor->getNameHash() != nameHash) continue;
      if (skipSuspended && isSuspendedActor(held.actor)) continue;
      return held.actor;
    }
  }
  return nullptr;
}

// The player flag is part of the match, so a hero of the same name without it does not end the
// search.
ActorBase* ActorManager::findPlayerHeroByNameHash(std::uint32_t nameHash, bool skipSuspended) const {
  for (const Held& held : lists_[ActorBase::kCategoryHero]) {
    const ActorBase* actor = held.actor;
    if (actor->getNameHash() != nameHash || !actor->hasActorFlag(ActorBase::kActorPlayer)) continue;
    if (skipSuspended && isSuspendedActor(actor)) continue;
    return held.actor;
  }
  return nullptr;
}

ActorBase* ActorManager::getPlayerActor(bool skipSuspended) const {
  const GameTask* game = GameTask::getInstance();
  // The game task holds the player, not the lists here. The cast gives null when that object is
  // not an ActorBase.
  auto* player = game ? dynamic_cast<ActorBase*>(game->getPlayer()) : nullptr;
  if (!player || (skipSuspended && isSuspendedActor(player))) return nullptr;
  return player;
}

bool ActorManager::hasBossHero(std::int32_t charaId) const {
  for (const Held& held : lists_[ActorBase::kCategoryHero]) {
    const ActorBase* actor = held.actor;
    if ((actor->getClassBits() & ActorBase::kClassHero) && actor->getCharaId() == charaId && actor->isBoss()) {
      return true;
    }
  }
  return false;
}

// Returns the first master character in list order that is not suspended.
ActorBase* ActorManager::findMasterHero() const {
  for (const Held& held : lists_[ActorBase::kCategoryHero]) {
    if (!isSuspendedActor(held.actor) && isMasterCharaId(held.actor->getCharaId())) return held.actor;
  }
  return nullptr;
}

// The cursor starts one past the end and counts down over heroes and enemies as one row. It is a
// single member shared with beginHeroCursor, so two such loops must not be nested or mixed.
bool ActorManager::beginFighterCursor() {
  cursor_ = static_cast<std::int32_t>(lists_[ActorBase::kCategoryHero].count() +
                                      lists_[ActorBase::kCategoryEnemy].count());
  return cursor_ > 0;
}

bool ActorManager::nextFighter(ActorBase*& out) {
  const List& heroes = lists_[ActorBase::kCategoryHero];
  const List& enemies = lists_[ActorBase::kCategoryEnemy];
  // An index that a removal has put past the lists is passed over.
  while (--cursor_ >= 0) {
    const auto index = static_cast<std::uint32_t>(cursor_);
    if (index < heroes.count()) {
      out = heroes[index].actor;
      return true;
    }
    if (index - heroes.count() < enemies.count()) {
      out = enemies[index - heroes.count()].actor;
      return true;
    }
  }
  return false;
}

bool ActorManager::beginHeroCursor() {
  cursor_ = static_cast<std::int32_t>(lists_[ActorBase::kCategoryHero].count());
  return cursor_ > 0;
}

// Uses the shared cursor as nextFighter does, over the heroes alone.
bool ActorManager::nextHero(ActorBase*& out) {
  const List& heroes = lists_[ActorBase::kCategoryHero];
  while (--cursor_ >= 0) {
    if (static_cast<std::uint32_t>(cursor_) < heroes.count()) {
      out = heroes[static_cast<std::uint32_t>(cursor_)].actor;
      return true;
    }
  }
  return false;
}

// This and the two broadcasts after it reach suspended actors too, whereas clearFlag4000 skips
// them.
void ActorManager::broadcastHook36(std::int32_t category) {
  if (!validCategory(category)) return;
  for (Held& held : lists_[category]) held.actor->eventHide();
}

void ActorManager::broadcastHook37(std::int32_t category, bool flag) {
  if (!validCategory(category)) return;
  for (Held& held : lists_[category]) held.actor->eventHideIf(flag);
}

void ActorManager::broadcastHook38(std::int32_t category) {
  if (!validCategory(category)) return;
  for (Held& held : lists_[category]) held.actor->eventShow();
}

void ActorManager::clearFlag4000(std::int32_t category) {
  if (!isLookupCategory(category)) return;
  for (Held& held : lists_[category]) {
    if (!isSuspendedActor(held.actor)) held.actor->removeActorFlags(kActorFlag4000);
  }
}

// ---- Spawning -------------------------------------------------------------------------------

std::int32_t ActorManager::chooseCostume(std::int32_t charaId, std::int32_t costume, bool keepZero) const {
  // Zero means no choice. It takes the costume from the loaded settings unless keepZero forbids
  // that; a result that is still 0, or one the character does not have, becomes the default. A 0
  // with 7 in the settings thus gives 7 if the character has it.
  if (costume == 0 && !keepZero) costume = getCharaCostume(charaId);
  const CostumeManager* costumes = CostumeManager::getInstance();
  if (!costumes) return costume;
  if (costume == 0 || !costumes->hasCostume(charaId, static_cast<std::uint32_t>(costume))) {
    costume = static_cast<std::int32_t>(costumes->getDefaultCostume(charaId));
  }
  return costume;
}

ActorBase* ActorManager::createHero(std::int32_t charaId, std::int32_t containerIndex, std::int32_t value,
                                    std::uint32_t heroFlags, std::int32_t costume, std::int32_t memberNumber,
                                    const SpawnDescription& setup) {
  // Heroes may go only into the containers below the mob container.
  if (!heroClass || !heroClass->create || containerIndex < 0 || containerIndex >= kMobContainer) return nullptr;
  // Must come before the alternate form test, which looks at the costume finally chosen and not
  // the one requested.
  costume = chooseCostume(charaId, costume, (heroFlags & kHeroKeepCostume) != 0);
  const CostumeManager* costumes = CostumeManager::getInstance();
  if (charaId == kAlternateFormChara && costumes && costumes->isDefaultCostume(static_cast<std::uint32_t>(costume))) {
    heroFlags |= kHeroAlternateForm;
  }
  // Stepped for every hero, even when the name ends up using a member number instead.
  heroCounter = stepCounter(heroCounter);

  char name[256];
  if (heroFlags & kHeroSupport) {
    // Supports take the counter, so two of the same character get different names. The forms are
    // "X_SUP_5" for a support, "X_N2" for member 2 and "X_7" for a hero without a member number.
    std::snprintf(name, sizeof(name), "%s_SUP_%u", charaIdName(charaId), heroCounter);
  } else {
    // A negative number means our own hero: the session's own index is used, and if there is no
    // session or that is negative too, the name falls back to the counter.
    if (memberNumber < 0) {
      if (const ovn::Matching* session = ovn::Matching::getInstance()) memberNumber = session->getOwnIndex();
    }
    if (memberNumber >= 0) {
      std::snprintf(name, sizeof(name), "%s_N%d", charaIdName(charaId), memberNumber);
    } else {
      std::snprintf(name, sizeof(name), "%s_%u", charaIdName(charaId), heroCounter);
    }
  }
  ActorBase* hero = heroClass->create(containers_[containerIndex], name, value, heroFlags, charaId, setup);
  if (hero) hero->setCostume(costume);
  return hero;
}

ActorBase* ActorManager::createHeroWithoutSetup(std::int32_t charaId, std::int32_t containerIndex,
                                                std::int32_t value, std::uint32_t heroFlags, std::int32_t costume) {
  return createHero(charaId, containerIndex, value, heroFlags, costume, -1, SpawnDescription{});
}

ActorCacheModel* ActorManager::createCacheActor(const char* name) {
  return new ("AS") ActorCacheModel(containers_[kCacheContainer], name ? name : "");
}

void ActorManager::createMob(ovn::WeakHandle& out, const char* name, const char* modelFile,
                             const char* motionCommandFile, std::int32_t charaId, std::uint32_t modelFlags) {
  MobSpawnDescription description;
  description.name = name;
  description.modelFile = modelFile;
  description.motionCommandFile = motionCommandFile;
  description.charaId = charaId;
  description.modelFlags = modelFlags;
  const Actor_Mob* mob = Actor_Mob::create(containers_[kMobContainer], description);
  // out is overwritten either way, so a failed creation leaves a dead handle.
  out = mob ? mob->getSelfHandle() : ovn::WeakHandle{};
}

void ActorManager::createMobForChara(ovn::WeakHandle& out, const char* name, std::int32_t charaId,
                                     std::int32_t costume, std::uint32_t modelFlags, const char* motionCommandFile,
                                     std::int32_t enemyVariant) {
  // Character 16's models take physics.
  constexpr std::int32_t kPhysicsChara = 16;
  MobSpawnDescription description;
  description.name = name;
  description.motionCommandFile = motionCommandFile;
  description.charaId = charaId;
  description.costume = costume;
  // The physics flag is added to the caller's flags and does not replace them.
  description.modelFlags = modelFlags | (charaId == kPhysicsChara ? ActorSimpleModel::kModelPhysics : 0u);
  description.enemyVariant = enemyVariant;
  const Actor_Mob* mob = Actor_Mob::create(containers_[kMobContainer], description);
  out = mob ? mob->getSelfHandle() : ovn::WeakHandle{};
}

ActorBase* ActorManager::createNpc(std::int32_t charaId, std::int32_t costume, bool padMaster, std::int32_t value) {
  if (charaId == -1) return nullptr;
  costume = chooseCostume(charaId, costume, false);
  char name[64];
  std::snprintf(name, sizeof(name), "BC_NPC_%s", charaIdName(charaId));
  // The pad-controlled form takes no value; the ordinary NPC gets its low 8 bits.
  if (padMaster) return new ("AS") ActorMaster(containers_[0], name, charaId, costume, 0);
  return new ("AS") ActorNpc(containers_[0], name, charaId, costume, 0, static_cast<std::uint8_t>(value));
}

std::uint32_t ActorManager::spawnPlayerAsMaster(std::int32_t charaId, std::int32_t costume) {
  // Runs before the check for -1, so passing -1 simply removes the player. When spawnPlayerActor
  // has already done this, no player is found and the call does nothing.
  removePlayerActor();
  if (charaId == -1) return 0;
  ActorBase* master = createNpc(charaId, costume, true, 0);
  if (!master) return 0;
  if (GameTask* game = GameTask::getInstance()) game->setPlayer(master);
  return master->getNameHash();
}

std::uint32_t ActorManager::spawnPlayerActor(std::int32_t charaId, std::int32_t costume, std::int32_t value,
                                             const SpawnDescription& setup, bool flag, bool forceHero) {
  removePlayerActor();
  if (charaId == -1) return 0;
  // Master characters are built as an NPC under pad control, without a decoy, unless the caller
  // insists on a hero.
  if (isMasterCharaId(charaId) && !forceHero) return spawnPlayerAsMaster(charaId, costume);
  ActorBase* hero = createHero(charaId, 0, value, kHeroPlayerFlags, costume, -1, setup);
  if (!hero) return 0;
  // The decoy and the hook come before setPlayer, so getPlayerActor does not return the new hero
  // until both are done. The result is the hero's name hash, with 0 for failure.
  createDecoy(hero);
  hero->hook212(flag);
  if (GameTask* game = GameTask::getInstance()) game->setPlayer(hero);
  return hero->getNameHash();
}

void ActorManager::removePlayerActor() {
  GameTask* game = GameTask::getInstance();
  ActorBase* player = getPlayerActor(false);
  if (!game || !player) return;
  // Supports and decoys go first because they are found through the player: removeSupportHeroes
  // asks getPlayerActor again, and decoys are matched by their owner.
  removeSupportHeroes();
  removeDecoysOf(player);
  removeActor(player);
  game->clearPlayer(player);
}

Actor_Decoy* ActorManager::createDecoy(const ActorBase* hero) {
  Actor_Decoy* decoy = Actor_Decoy::create(containers_[0]);
  if (!decoy) return nullptr;
  decoy->setName("DECOY");
  if (hero) decoy->setOwnerHandle(hero->getSelfHandle());
  return decoy;
}

void ActorManager::removeDecoysOf(const ActorBase* actor) {
  List& decoys = lists_[ActorBase::kCategoryDecoy];
  // The index moves on only when nothing was removed, since an erase brings the next decoy into
  // the same place. Decoys whose owner has gone are removed as well.
  for (std::uint32_t i = 0; i < decoys.count();) {
    const ovn::WeakHandle owner = decoys[i].actor->getOwnerHandle();
    if (!owner.isAlive() || owner.get<ActorBase>() == actor) {
      releaseAt(decoys, i);
    } else {
      ++i;
    }
  }
}

void ActorManager::removeSupportHeroes() {
  ActorBase* player = getPlayerActor(false);
  // Only a player of the hero class has support slots, and the slots are read through the hero
  // table.
  if (!player || !(player->getClassBits() & ActorBase::kClassHero) || !heroClass || !heroClass->supportCharacter) {
    return;
  }
  for (std::int32_t slot = 0; slot < 2; ++slot) {
    const ovn::WeakHandle* handle = heroClass->supportCharacter(player, slot);
    if (handle && handle->isAlive()) removeActor(handle->get<ActorBase>());
  }
}

ActorBase* ActorManager::spawnSupportHero(std::int32_t slot, std::int32_t charaId, const SpawnDescription& setup) {
  if ((slot != 0 && slot != 1) || charaId == -1 || !heroClass || !heroClass->supportCharacter ||
      !heroClass->setSupportCharacter) {
    return nullptr;
  }
  ActorBase* player = getPlayerActor(false);
  // The returned handle is not used here; a null one means the player has no such slot, and
  // nothing is spawned.
  if (!player || !(player->getClassBits() & ActorBase::kClassHero) || !heroClass->supportCharacter(player, slot)) {
    return nullptr;
  }
  ActorBase* support = createHero(charaId, 0, 0, kHeroSupportFlags, 0, -1, setup);
  if (support) heroClass->setSupportCharacter(player, slot, support);
  return support;
}

// ---- Containers -------------------------------------------------------------------------------

void ActorManager::setContainerEnabled(ovn::TaskBase* container, bool enabled) {
  // The cast is unchecked, so the argument must be one of the manager's own containers. The byte
  // answers query and the flag drives the task tree, so the two are changed together.
  static_cast<ActorContainer*>(container)->enabled_ = enabled ? 1 : 0;
  if (enabled) {
    container->setFlags(kFlagActive);
  } else {
    container->clearFlags(kFlagActive);
  }
}

void ActorManager::setCacheContainerEnabled(bool enabled) {
  setContainerEnabled(containers_[kCacheContainer], enabled);
}

void ActorManager::enableContainers() {
  for (std::int32_t i = 0; i < kContainerCount; ++i) {
    // The cache container is left out here and in disableContainers; setCacheContainerEnabled is
    // its switch.
    if (i != kCacheContainer) setContainerEnabled(containers_[i], true);
  }
}

void ActorManager::enableContainer(std::int32_t index) {
  if (index >= 0 && index < kContainerCount && containers_[index]) setContainerEnabled(containers_[index], true);
}

void ActorManager::suspendContainers() {
  for (std::int32_t i = 0; i <= kMobContainer; ++i) setContainerEnabled(containers_[i], false);
}

void ActorManager::resumeContainers() {
  // Turns these containers on whatever their state was before suspendContainers, so one disabled
  // earlier comes back enabled too.
  for (std::int32_t i = 0; i <= kMobContainer; ++i) setContainerEnabled(containers_[i], true);
}

void ActorManager::disableContainers() {
  for (std::int32_t i = 0; i < kContainerCount; ++i) {
    if (i != kCacheContainer) setContainerEnabled(containers_[i], false);
  }
}

// ---- Character settings -------------------------------------------------------------------------

void ActorManager::loadCharaSettings(const UserSlotData& userData) { buildHeroSummary(charaSettings_, userData); }

const HeroSummaryEntry* ActorManager::findCharaSetting(std::int32_t charaId) const {
  for (const HeroSummaryEntry& setting : charaSettings_) {
    if (setting.charaId == charaId) return &setting;
  }
  return nullptr;
}

std::int32_t ActorManager::getCharaSetting(std::int32_t charaId) const {
  const HeroSummaryEntry* setting = findCharaSetting(charaId);
  // A character without an entry reads as level 0, the same as one whose level is 0.
  return setting ? setting->bondLevel : 0;
}

std::int32_t ActorManager::getCharaCostume(std::int32_t charaId) const { return summaryCostume(charaSettings_, charaId); }

bool ActorManager::isCharaCounterFull(std::int32_t index) const {
  return index >= 0 && index < kCharaCounterCount && charaCounters_[index] >= kCharaCounterFull;
}

// ---- The state batch ----------------------------------------------------------------------------

void ActorManager::postState(const ActorStateRecord& record) {
  if (stateSender_) stateSender_->postState(record);
}

bool ActorManager::getStateRecord(std::int32_t buffer, std::int32_t index, ActorStateRecord& out) const {
  return stateSender_ && stateSender_->getRecord(buffer, index, out);
}

bool ActorManager::findStateRecord(std::int32_t buffer, std::uint32_t nameHash, ActorStateRecord& out) const {
  return stateSender_ && stateSender_->findRecord(buffer, nameHash, out);
}

bool enterEventFloatDamage(ActorBase& actor, const ovn::math::Vector4& point, float speed, std::int32_t gravity,
                           std::int32_t motionSpeed) {
  // The request lives in the state's work memory and is filled before changeState, so the state
  // finds its values on entry. An actor without the state or its work keeps its current state, and
  // the result is false.
  StateBase* state = actor.findState(kEventFloatDamageState);
  auto* request = state ? static_cast<EventFloatRequest*>(state->getWork()) : nullptr;
  if (!request) return false;
  request->sourcePosition = point;
  // The launch is straight up: a speed of 5 gives (0, 5, 0, 0).
  request->launchVelocity = ovn::math::Vector4{0.0f, speed, 0.0f, 0.0f};
  request->gravity = static_cast<float>(gravity);
  request->motionSpeed = static_cast<float>(motionSpeed);
  actor.changeState(kEventFloatDamageState, true, 0);
  return true;
}

void ActorManager::teamChangeState(std::uint32_t nameHash, std::uint32_t state) {
  // From the back: a state's entry may remove its mob.
  for (std::int32_t i = getActorCount(ActorBase::kCategoryMob) - 1; i >= 0; --i) {
    // Looked up afresh each time: if an entry removed several mobs, an index now past the end
    // gives null and is passed over. All mobs with the same name hash take the state.
    ActorBase* mob = getActor(ActorBase::kCategoryMob, i, true);
    if (mob && mob->getNameHash() == nameHash) mob->changeState(state, true, 0);
  }
}

void ActorManager::teamFloatDamage(std::uint32_t nameHash, const ovn::math::Vector4& point, float speed,
                                   std::int32_t gravity, std::int32_t motionSpeed) {
  // Counts down for the same reason as teamChangeState, since entering the float state may shorten
  // the list.
  for (std::int32_t i = getActorCount(ActorBase::kCategoryMob) - 1; i >= 0; --i) {
    ActorBase* mob = getActor(ActorBase::kCategoryMob, i, true);
    if (mob && mob->getNameHash() == nameHash) enterEventFloatDamage(*mob, point, speed, gravity, motionSpeed);
  }
}

// ---- Scenes -------------------------------------------------------------------------------------

void ActorManager::clearForSceneEnd() {
  const List& decoys = lists_[ActorBase::kCategoryDecoy];
  // The first decoy is told to disappear while it still exists; the release below then takes it
  // out with the rest.
  if (decoys.count() > 0 && !isSuspendedActor(decoys[0].actor)) {
    if (auto* decoy = dynamic_cast<Actor_Decoy*>(decoys[0].actor)) decoy->setAppear(false, true, nullptr, nullptr, 0.0f);
  }
  // Cache actors stay across the scene change.
  releaseAll(false);
  if (HitHelper* hits = HitHelper::getInstance()) hits->clearPoints();
  defeatWatch_.clear();
  hintByte_ = 0;
  hintTimer_ = 0.0f;
  if (ActorEffect* effects = ActorEffect::getInstance()) effects->reset();
  drawSwitch_ = 1;
  // Levels read as 0 and saved costumes are gone until loadCharaSettings fills the table again.
  charaSettings_.clear();
  value20007_ = 0;
}

// Resets counters, watches and queues but releases no actors; that is the work of
// clearForSceneEnd.
void ActorManager::resetForStage() {
  defeatWatch_.clear();
  cutInFlag_ = 0;
  if (loader_) loader_->cancel();
  if (stateSender_) stateSender_->clear();
  pendingMarkers_.clear();
  pendingFullNoticed_ = false;
  endOfBattleSwitch_ = 0;
  // Only the mask is cleared; the held flag on existing shots changes in setBulletHoldBit.
  bulletHoldMask_ = 0;
  holdMask_ = 0;
  heroCounter = 0;
  // The next serial is 1 again, so serials are unique only between two resets and must not be kept
  // across them.
  serialCounter.store(0, std::memory_order_relaxed);
  if (SpecialSkillControl* control = SpecialSkillControl::getInstance()) control->reset();
  hintByte_ = 0;
  hintTimer_ = 0.0f;
  tableC_.clear();
  tableCFullNoticed_ = false;
  inputLockTimer_ = 0.0f;
  pauseByte_ = 0;
  stageBossAppeared_ = false;
}

// ---- Per frame ----------------------------------------------------------------------------------

bool ActorManager::query() {
  // The query has a side effect: it sets the freeze step back before the manager's work begins.
  freezeStep_ = 0;
  return true;
}

void ActorManager::execute(float dt) {
  // Comes first, so the searches made by the rest of this step can use current indexes.
  for (std::int32_t category = 0; category < kCategoryCount; ++category) {
    if (lookups_[category].stale) rebuildLookup(category);
  }
  // Worked out anew each step as a raw pointer. Only the first decoy is considered, and a
  // suspended one counts as none.
  currentDecoy_ = nullptr;
  const List& decoys = lists_[ActorBase::kCategoryDecoy];
  if (decoys.count() > 0 && !isSuspendedActor(decoys[0].actor)) currentDecoy_ = decoys[0].actor;
  defeatWatch_.age(dt, isDefeatWatchFrozen());
  // The byte is cleared at the moment the timer runs out. With 0.05 left and a dt of 0.1 the timer
  // passes zero, is set to 0 and takes the byte with it; a timer already at 0 leaves the byte
  // alone.
  if (hintTimer_ > 0.0f) {
    hintTimer_ -= dt;
    if (hintTimer_ <= 0.0f) {
      hintTimer_ = 0.0f;
      hintByte_ = 0;
    }
  }
  stepBattleEnd();
  pollPendingEvent();
  if (SpecialSkillControl* control = SpecialSkillControl::getInstance()) control->update(dt);
  // Counts down to exactly 0 and stays there, so a zero timer means there is no lock.
  if (inputLockTimer_ > 0.0f) {
    inputLockTimer_ -= dt;
    if (inputLockTimer_ <= 0.0f) inputLockTimer_ = 0.0f;
  }
}

void ActorManager::postExecute(float dt) {
  if (jux::CollisionManager* world = jux::CollisionManager::instance_) world->runPostSteps();
  if (loader_) loader_->step(dt);
}

// In a pause the collision world's post steps still run, but the loader does not move on.
void ActorManager::postExecutePaused(float) {
  if (jux::CollisionManager* world = jux::CollisionManager::instance_) world->runPostSteps();
}

void ActorManager::setPlacementTables(const ActorLoader::Placement* placements, std::uint32_t count,
                                      const char* const* names, std::uint32_t nameCount) {
  // Without a loader the tables are dropped.
  if (loader_) loader_->setTables(placements, count, names, nameCount);
}

// Reached from the collision parallel task through managerParallelUpdate. It walks the lists
// directly, so nothing may register or remove actors while it runs.
void ActorManager::collisionParallelUpdate(float dt) {
  constexpr std::uint32_t kSkip = kFlagPauseMirror | kFlagSuspended | kFlagPaused;
  for (const List& list : lists_) {
    for (const Held& held : list) {
      ActorBase* actor = held.actor;
      // An actor must be active and carry none of the three pause or suspend flags; one of them is
      // enough to leave it unanimated.
      if (actor->isActive() && (actor->flags() & kSkip) == 0) actor->animate(dt);
    }
  }
}

}  // namespace vask
