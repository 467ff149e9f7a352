// The targeting passes of one camp: the entries over units and heroes, the
// rebuild of both lists and the hand-out of targets.
#include "game/enemy/manager/targeting_system.h"

#include <algorithm>
#include <vector>

#include "engine/core/memory.h"
#include "engine/core/random.h"
#include "game/actor/actor_base.h"
#include "game/actor/actor_manager.h"
#include "game/chara/control/controller_base.h"
#include "game/chara/kind/hero_chara_id.h"
#include "game/enemy/manager/enemy_manager.h"
#include "game/enemy/unit/enemy_unit_base.h"

namespace vask {

namespace {

// Either bit is enough to make a unit a gadget, since the test is for a non-zero overlap.
constexpr std::uint64_t kGadgetOptions = EnemyUnitBase::kOptionLockOnA | EnemyUnitBase::kOptionLockOnB;
// The unit flag of the units that follow the area's member budget.
constexpr std::uint32_t kBudgetUnit = EnemyUnitBase::kStatusSingleRespawn;
constexpr std::uint32_t kTargetingSystemSupportCharacter = 0x2000000;  // flag word 1
constexpr std::uint32_t kBossHero = 0x40000000;         // flag word 2
constexpr std::int32_t kBossUnitKind = 701;
// Heroes of the ordinary roster have kind ids below this one.
constexpr std::int32_t kFirstExtraHeroKind = 290;
// The master rule looks for a hero of at least this kind id.
constexpr std::int32_t kMasterRuleKind = 301;
constexpr float kHeroRadius = 200.0f;

bool isGadgetUnit(const EnemyUnitBase& unit) { return (unit.getOptionBits() & kGadgetOptions) != 0; }

// Decides whether a unit enters a pass at all: one active, undefeated member is enough, and null
// member slots are skipped.
bool hasLiveMember(const EnemyUnitBase& unit) {
  for (std::int32_t i = 0; i < unit.getMemberCount(); ++i) {
    const ActorBase* member = unit.getMember(i);
    if (member && member->isActorActive() && !member->hasActorFlag(ActorBase::kActorDefeated)) return true;
  }
  return false;
}

// Picks the member that stands for the whole unit as actor and position. It tests isPresent(), not
// the live test above, so callers handle null even for a unit that was admitted.
ActorBase* firstPresentMember(const EnemyUnitBase& unit) {
  for (std::int32_t i = 0; i < unit.getMemberCount(); ++i) {
    ActorBase* member = unit.getMember(i);
    if (member && member->isPresent()) return member;
  }
  return nullptr;
}

}  // namespace

// Being noexcept, a null result makes the new expression skip the constructor and yield null,
// which callers must check before using the entry.
void* TargetingSystem::Entry::operator new(std::size_t size, const char* tag) noexcept {
  return ovn::memory::allocate(size, tag, 0);
}
void TargetingSystem::Entry::operator delete(void* block) { ovn::memory::release(block); }
// Matches the tagged new; the language calls it if a constructor throws. Ordinary deletes use the
// overload above.
void TargetingSystem::Entry::operator delete(void* block, const char*) { ovn::memory::release(block); }

// Keeps a borrowed pointer into the opposing list, valid until clear() destroys the entries. The
// actor passed on may be null even for a non-null target, if that target has gone or has no
// present member.
void TargetingSystem::Entry::setTarget(Entry* target) {
  target_ = target;
  onTargetChosen(target ? target->getActor() : nullptr);
}

// ---- Unit entries ----

TargetingSystem::UnitEntry::UnitEntry(EnemyUnitBase& unit) : Entry(unit.getSelfHandle()) {}

// Resolves the weak handle anew on each call, so every getter below must test for null and answer
// its default.
EnemyUnitBase* TargetingSystem::UnitEntry::unit() const {
  return ref_.isAlive() ? ref_.get<EnemyUnitBase>() : nullptr;
}

std::int32_t TargetingSystem::UnitEntry::getCamp() const {
  const EnemyUnitBase* u = unit();
  return u ? u->getCamp() : -1;
}

std::int32_t TargetingSystem::UnitEntry::getPriority() const {
  const EnemyUnitBase* u = unit();
  if (!u) return 0;
  // The gadget test comes first, so a unit with both gadget and budget bits gets 5, not 3.
  if (isGadgetUnit(*u)) return 5;
  return (u->getStatusBits() & kBudgetUnit) ? 3 : 4;
}

std::int32_t TargetingSystem::UnitEntry::getMode() const {
  const EnemyUnitBase* u = unit();
  if (!u) return 1;
  // Here the budget bit is tested first, the reverse of getPriority(): a unit with both kinds of
  // bits has priority 5 but mode 0.
  if (u->getStatusBits() & kBudgetUnit) return 0;
  return isGadgetUnit(*u) ? 1 : 0;
}

ActorBase* TargetingSystem::UnitEntry::getActor() const {
  const EnemyUnitBase* u = unit();
  return u ? firstPresentMember(*u) : nullptr;
}

float TargetingSystem::UnitEntry::getRadius() const {
  const EnemyUnitBase* u = unit();
  return u ? u->getRadius() * 1.5f : 0.0f;
}

ovn::math::Vector4 TargetingSystem::UnitEntry::getPosition() const {
  const EnemyUnitBase* u = unit();
  if (!u) return {};
  const ActorBase* member = firstPresentMember(*u);
  // Falls back to the unit's own position when no member is present.
  return member ? member->getPosition() : u->getPosition();
}

float TargetingSystem::UnitEntry::getCoolDown() const {
  const EnemyUnitBase* u = unit();
  return u ? u->getTargetCoolDown() : 0.0f;
}

// The cool-down lives on the unit, not the entry, so it survives the rebuild that replaces every
// entry.
void TargetingSystem::UnitEntry::setCoolDown(float seconds) {
  if (EnemyUnitBase* u = unit()) u->setTargetCoolDown(seconds);
}

void TargetingSystem::UnitEntry::onTargetChosen(ActorBase* actor) {
  EnemyUnitBase* u = unit();
  if (!u) return;
  // A null actor becomes an empty handle, which replaces the unit's previous target.
  u->setTarget(actor ? actor->getSelfHandle() : ovn::WeakHandle{});
}

// ---- Hero entries ----

TargetingSystem::HeroEntry::HeroEntry(ActorBase& hero) : Entry(hero.getSelfHandle()) {}

ActorBase* TargetingSystem::HeroEntry::getActor() const {
  return ref_.isAlive() ? ref_.get<ActorBase>() : nullptr;
}

bool TargetingSystem::HeroEntry::isAvailable() const {
  const ActorBase* hero = getActor();
  // Only AI-controlled heroes are handed targets. Others on the attacker list are skipped, though
  // their cool-downs still run down.
  return hero && hero->getControllerKind() == CON_AI;
}

std::int32_t TargetingSystem::HeroEntry::getCamp() const {
  const ActorBase* hero = getActor();
  return hero ? hero->getTeam() : -1;
}

std::int32_t TargetingSystem::HeroEntry::getPriority() const {
  const ActorBase* hero = getActor();
  if (!hero) return 0;
  // The player flag outranks the boss flag, so a hero with both gets 10.
  if (hero->hasActorFlag(ActorBase::kActorPlayer)) return 10;
  if (hero->getFlags2() & kBossHero) return 9;
  return hero->getCharaId() < kFirstExtraHeroKind ? 8 : 7;
}

std::int32_t TargetingSystem::HeroEntry::getMode() const {
  const ActorBase* hero = getActor();
  if (!hero) return 1;
  // Mode 3 matches neither general rule in assign(), so such a hero can get a target only through
  // the camp-1 master rule.
  return (hero->getFlags2() & kBossHero) ? 0 : 3;
}

std::int32_t TargetingSystem::HeroEntry::getTargetClass() const {
  const ActorBase* hero = getActor();
  return hero && hero->hasActorFlag(ActorBase::kActorPlayer) ? 0 : 1;
}

float TargetingSystem::HeroEntry::getRadius() const { return kHeroRadius; }

ovn::math::Vector4 TargetingSystem::HeroEntry::getPosition() const {
  const ActorBase* hero = getActor();
  return hero ? hero->getPosition() : ovn::math::Vector4{};
}

float TargetingSystem::HeroEntry::getCoolDown() const {
  const ActorBase* hero = getActor();
  return hero ? hero->getTargetCoolDown() : 0.0f;
}

void TargetingSystem::HeroEntry::setCoolDown(float seconds) {
  if (ActorBase* hero = getActor()) hero->setTargetCoolDown(seconds);
}

// ---- The passes ----

TargetingSystem::TargetingSystem() {
  attackers_.setGrowth(2.0f);
  targets_.setGrowth(2.0f);
}

const TargetingSystem::Entry* TargetingSystem::getAttacker(std::int32_t index) const {
  // The range check precedes the unsigned cast, which would turn a negative index into a huge one.
  return index >= 0 && index < getAttackerCount() ? attackers_[static_cast<std::uint32_t>(index)] : nullptr;
}

const TargetingSystem::Entry* TargetingSystem::getTargetEntry(std::int32_t index) const {
  return index >= 0 && index < getTargetCount() ? targets_[static_cast<std::uint32_t>(index)] : nullptr;
}

void TargetingSystem::destroyEntries(ovn::SimpleVector<Entry*>& list) {
  // The list owns its entries through raw pointers, so each is deleted before the pointers are
  // dropped.
  for (Entry* entry : list) delete entry;
  list.clear();
}

// Both lists go together because attackers hold pointers to entries of the target list.
void TargetingSystem::clear() {
  destroyEntries(attackers_);
  destroyEntries(targets_);
}

void TargetingSystem::store(ovn::SimpleVector<Entry*>& list, Entry* entry) {
  if (entry) list.push(entry);
}

void TargetingSystem::update(float dt) {
  // Runs every frame, before the rebuild can replace the list. A cool-down of 3.0 s is used up
  // after two 1.5 s intervals, so an attacker that stays listed normally chooses again on every
  // second pass.
  for (Entry* attacker : attackers_) attacker->setCoolDown(attacker->getCoolDown() - dt);
  const ActorManager* actors = ActorManager::getInstance();
  const ActorBase* player = actors ? actors->getPlayerActor(false) : nullptr;
  if (!player) {
    clear();
    return;
  }
  rebuildTimer_ -= dt;
  if (rebuildTimer_ > 0.0f) return;
  const std::int32_t area = player->getAreaId();
  rebuild(area);
  // Reset to the full interval rather than increased by it, so a long frame causes one pass, not
  // several to catch up.
  rebuildTimer_ = kRebuildInterval;
  assign(area);
}

void TargetingSystem::rebuild(std::int32_t area) {
  clear();
  if (const EnemyManager* manager = EnemyManager::getInstance()) {
    // A copy: handing out targets never changes the list, but a pass must
    // not depend on that.
    std::vector<EnemyUnitBase*> units;
    for (std::int32_t i = 0; i < manager->getBattleUnitCount(); ++i) units.push_back(manager->getBattleUnit(i));
    for (EnemyUnitBase* unit : units) {
      if (!unit || unit->getAreaId() != area || unit->isSuspended() || unit->getMemberCount() == 0 ||
          !hasLiveMember(*unit) || unit->getUnitKind() == kBossUnitKind || manager->isTargetRemoved(unit->getNameId())) {
        continue;
      }
      // Units of the own camp attack. For camp 1, opposing units become targets only if they are
      // gadgets; any other opposing unit joins neither list. Other camps accept all opposing
      // units.
      if (unit->getCamp() == camp_) {
        store(attackers_, new ("TargetingSystem") UnitEntry(*unit));
      } else if (camp_ != 1 || isGadgetUnit(*unit)) {
        store(targets_, new ("TargetingSystem") UnitEntry(*unit));
      }
    }
  }
  const ActorManager* actors = ActorManager::getInstance();
  if (!actors) return;
  const EnemyManager* manager = EnemyManager::getInstance();
  const std::int32_t count = actors->getActorCount(ActorBase::kCategoryHero);
  for (std::int32_t i = 0; i < count; ++i) {
    ActorBase* hero = actors->getActor(ActorBase::kCategoryHero, i, true);
    if (!hero || hero->getAreaId() != area || hero->isSuspended() ||
        hero->hasActorFlag(ActorBase::kActorDefeated | kTargetingSystemSupportCharacter) ||
        hero->getControllerKind() == CON_SUPPORT_HERO || hero->isExcludedFromTargeting(0) ||
        isMasterCharaId(hero->getCharaId()) || (manager && manager->isTargetRemoved(hero->getNameHash()))) {
      continue;
    }
    Entry* entry = new ("TargetingSystem") HeroEntry(*hero);
    // The null test must come first because getCamp() is called to choose the list, before store()
    // could drop a null entry.
    if (entry) store(entry->getCamp() == camp_ ? attackers_ : targets_, entry);
  }
}

void TargetingSystem::sortByPriority(ovn::SimpleVector<Entry*>& list) {
  // Stable, so entries of equal priority keep the order of the walk.
  std::stable_sort(list.begin(), list.end(),
                   [](const Entry* a, const Entry* b) { return a->getPriority() > b->getPriority(); });
}

void TargetingSystem::assign(std::int32_t area) {
  if (area == -1) return;
  sortByPriority(attackers_);
  sortByPriority(targets_);
  for (Entry* attacker : attackers_) {
    if (!attacker->isAvailable()) continue;
    const std::int32_t mode = attacker->getMode();
    if (attacker->getCoolDown() > 0.0f) continue;
    // Set before any target is sought, so an attacker that finds none also waits 3 s.
    attacker->setCoolDown(kCoolDown);
    // The master rule: camp-1 attackers now and then go for a hero of the
    // master kinds or above.
    if (attacker->getCamp() == 1 && ovn::randomFloat() < kMasterChance) {
      Entry* found = nullptr;
      for (Entry* target : targets_) {
        const ActorBase* actor = target->getActor();
        // A hero that has gone still reports class 1, so the actor test is needed before reading
        // its kind.
        if (target->getTargetClass() == 1 && actor && actor->getCharaId() >= kMasterRuleKind) {
          found = target;
          break;
        }
      }
      if (found) {
        attacker->setTarget(found);
        // Replaces the 3 s just set with 9 s, and the continue keeps the mode rules from
        // overwriting this choice. Without a match, the attacker falls through to them with 3 s.
        attacker->setCoolDown(kMasterCoolDown);
        continue;
      }
    }
    // If the player's actor is not among the targets, setTarget() is not called and the unit keeps
    // the target it had.
    if (mode == 0) {
      for (Entry* target : targets_) {
        if (target->getTargetClass() == 0) {
          attacker->setTarget(target);
          break;
        }
      }
    } else if (mode == 1 && targets_.count() > 0) {
      // After sorting, index 0 holds the highest priority; the count test guards against an empty
      // list.
      attacker->setTarget(targets_[0]);
    }
  }
}

}  // namespace vask
