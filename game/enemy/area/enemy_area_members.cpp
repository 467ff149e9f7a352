// The member actors a unit's member record places (the enemy manager's hero
// unit records): made or taken from the pool, placed by the area's
// transform, and the flags a unit's data gives them.
#include <cstdint>

#include "engine/core/json.h"
#include "engine/core/matrix.h"
#include "game/actor/actor_base.h"
#include "game/actor/actor_major.h"
#include "game/actor/actor_manager.h"
#include "game/actor/spawn_description.h"
#include "game/chara/control/controller_base.h"
#include "game/enemy/area/enemy_area_manager.h"
#include "game/enemy/manager/enemy_manager.h"
#include "game/stage/battle_state.h"

namespace vask {
namespace {

// A key's value as a bool: absent gives fallback, another type false.
bool flagOf(const ovn::JsonElement& flags, const char* key, bool fallback, bool* given) {
  // The given out value separates a missing key from one that is present but false, which the
  // return value alone can't show when fallback is false.
  const ovn::JsonElement* value = flags.getMember(key);
  *given = value != nullptr;
  if (!value) return fallback;
  return value->type() == ovn::JsonElement::kBool && value->getBool();
}

void setOrClear(ActorBase& actor, std::uint32_t bit, bool on) {
  if (on) {
    actor.addActorFlags(bit);
  } else {
    actor.removeActorFlags(bit);
  }
}

}  // namespace

// Flags that are null or not an object leave the actor untouched. Otherwise an absent no_damage or
// undead keeps the actor's current bit, while the drop item, scene entry and change flags are
// rewritten on each call, falling back to defaults when their keys are absent.
void EnemyAreaManager::applyUnitFlags(ActorBase& actor, const ovn::JsonElement* flags) {
  if (!flags || !flags->asObject()) return;
  bool given = false;
  const bool noDamage = flagOf(*flags, "no_damage", false, &given);
  if (given) setOrClear(actor, ActorBase::kActorNoDamage, noDamage);
  const bool undead = flagOf(*flags, "undead", false, &given);
  if (given) setOrClear(actor, ActorBase::kActorUndead, undead);
  // Only ever adds the bit, so "boss": false does not undo the boss state setUpMember has already
  // taken from the record.
  if (flagOf(*flags, "boss", false, &given)) actor.addFlags2(kMemberBoss);

  // -1 is stored when the key is absent or its number doesn't fit 32 bits. Without the range test,
  // 4294967297 would be narrowed to 1 and pass for a real id.
  std::int32_t item = -1;
  if (const ovn::JsonElement* drop = flags->getMember("item_drop")) {
    const std::int64_t wide = drop->getInt64();
    if (wide >= INT32_MIN && wide <= INT32_MAX) item = static_cast<std::int32_t>(wide);
  }
  actor.setDropItemId(item);

  // A missing key counts as true, but a value of another type, such as the number 1, counts as
  // false and clears the flag.
  if (flagOf(*flags, "enter_scene", true, &given)) {
    actor.addFlags3(kMemberEntersScene);
  } else {
    actor.removeFlags3(kMemberEntersScene);
  }
  // For other character ids both change flags are cleared whatever the data says.
  const bool changes = actor.getCharaId() == 1 || actor.getCharaId() == 2;
  if (changes && flagOf(*flags, "class_change", false, &given)) {
    actor.addFlags4(kMemberClassChange);
  } else {
    actor.removeFlags4(kMemberClassChange);
  }
  if (changes && flagOf(*flags, "initial_change", false, &given)) {
    actor.addFlags4(kMemberInitialChange);
  } else {
    actor.removeFlags4(kMemberInitialChange);
  }
}

void EnemyAreaManager::spawnUnitMembersNow(std::int32_t unitId, const ovn::math::Matrix4& transform) {
  EnemyManager* enemies = EnemyManager::getInstance();
  EnemyManager::HeroUnitRecord* record = enemies ? enemies->getHeroRecord(unitId) : nullptr;
  // Finding a hero for the record's charaId and nameId ends the call, so repeating it doesn't
  // place that hero again.
  if (!record || record->notLoaded || enemies->findHeroActor(record->charaId, record->nameId)) return;
  record->createFlags = kMemberRequestNow;
  spawnUnitMembers(unitId, transform, nullptr, MemberRequest{kMemberRequestNow, 0});
}

// Returns the pooled or newly created actor, or null when the unit has no record or creation
// fails. Callers must allow for null.
ActorBase* EnemyAreaManager::spawnUnitMembers(std::int32_t unitId, const ovn::math::Matrix4& transform,
                                              const ovn::JsonElement* unitFlags, const MemberRequest& request) {
  EnemyManager* enemies = EnemyManager::getInstance();
  const EnemyManager::HeroUnitRecord* record = enemies ? enemies->getHeroRecord(unitId) : nullptr;
  if (!record) return nullptr;
  const bool allied = record->spawnNow;
  // Side 1 stands when there is no battle state to ask.
  std::int32_t side = 1;
  if (const BattleState* scene = BattleState::getInstance()) side = allied ? scene->getTeam() : scene->getOtherTeam();
  if (!request.noPooling) {
    if (ActorBase* pooled = enemies->takePooledHero(record->charaId)) {
      // The team is assigned again because it follows from this record and the current battle, not
      // from the actor's earlier use.
      pooled->setTeam(side);
      pooled->reset();
      setUpMember(unitId, *pooled, transform, unitFlags);
      return pooled;
    }
  }
  ActorManager* actors = ActorManager::getInstance();
  ActorBase* made = actors ? actors->createHero(record->charaId, allied ? 0 : 1, side,
                                                static_cast<std::uint32_t>(request.kind), 0, -1, SpawnDescription{})
                           : nullptr;
  if (made) setUpMember(unitId, *made, transform, unitFlags);
  return made;
}

// Shared by pooled and new actors, so it must also clear state left from earlier use, not just set
// it.
void EnemyAreaManager::setUpMember(std::int32_t unitId, ActorBase& actor, const ovn::math::Matrix4& transform,
                                   const ovn::JsonElement* unitFlags) {
  EnemyManager* enemies = EnemyManager::getInstance();
  const EnemyManager::HeroUnitRecord* record = enemies ? enemies->getHeroRecord(unitId) : nullptr;
  if (!record) return;
  actor.setName(record->unitName);
  std::uint32_t mask = actor.getAreaMask();
  // The bit is added to the areas already in the mask: index 3 adds 8. An index outside 0 to 31
  // adds nothing, as shifting by it would be undefined.
  if (record->subAreaIndex >= 0 && record->subAreaIndex < 32) mask |= 1u << record->subAreaIndex;
  actor.setArea(record->areaId, mask);
  auto* major = dynamic_cast<ActorMajor*>(&actor);
  if (major) major->applyAiLevel(record->aiLevel);

  const ovn::math::Vector4& local = record->position;
  // w is 1 so that the transform's translation applies: a local (2, 0, 5) under a pure move of
  // (10, 0, 0) lands at (12, 0, 5). The rotation below comes straight from the record, without the
  // transform.
  ovn::math::Vector4 placed = ovn::math::transform(ovn::math::Vector4{local.x, local.y, local.z, 1.0f}, transform);
  placed.w = 0.0f;
  actor.setPosition(placed);
  actor.setRotation(record->rotation);
  if (record->isBoss) {
    actor.addFlags2(kMemberBoss);
  } else {
    actor.removeFlags2(kMemberBoss);
  }
  if (major) {
    // The dress id sits in the low half and bit 32 says whether there is one, so id 0 with a dress
    // differs from no dress. Id 5 with a dress gives 0x100000005.
    major->setSpawnPair(record->dressId | (static_cast<std::uint64_t>(record->hasDress ? 1u : 0u) << 32));
  }
  // Must follow the record's boss setting above, which would otherwise clear a boss bit added by
  // the unit's flags.
  if (unitFlags) applyUnitFlags(actor, unitFlags);
  actor.addActorFlags(kMemberPlaced);
  actor.changeController(CON_NONE);
  // A hero back from the pool may still be listed: never twice.
  for (std::int32_t i = 0; i < enemies->getHeroActorCount(); ++i) {
    // This leaves the whole method, so any step needed for already listed actors has to come
    // before the loop.
    if (enemies->getHeroActor(i) == &actor) return;
  }
  enemies->addHeroActor(&actor);
}

}  // namespace vask
