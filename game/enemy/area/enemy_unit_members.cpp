// The member actors a unit's member record places: the flags a unit's data
// gives them.
#include <cstdint>

#include "engine/core/json.h"
#include "game/actor/actor_base.h"
#include "game/enemy/area/enemy_area_manager.h"

namespace vask {
namespace {

// A key's value as a bool: absent gives fallback, another type false.
bool flagOf(const ovn::JsonElement& flags, const char* key, bool fallback, bool* given) {
  const ovn::JsonElement* value = flags.getMember(key);
  *given = value != nullptr;
  if (!value) return fallback;
  // A number 1 or the text "true" counts as false, and given is still set, so it can clear a flag.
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

// Null or non-object flags leave the actor untouched, drop item included. Otherwise absent
// "no_damage" and "undead" keep the actor's state, while the drop item and the scene and change
// flags are written on every call.
void EnemyAreaManager::applyUnitFlags(ActorBase& actor, const ovn::JsonElement* flags) {
  if (!flags || !flags->asObject()) return;
  bool given = false;
  const bool noDamage = flagOf(*flags, "no_damage", false, &given);
  if (given) setOrClear(actor, ActorBase::kActorNoDamage, noDamage);
  const bool undead = flagOf(*flags, "undead", false, &given);
  if (given) setOrClear(actor, ActorBase::kActorUndead, undead);
  // Only ever added: a "boss" of false doesn't take the flag away.
  if (flagOf(*flags, "boss", false, &given)) actor.addFlags2(kMemberBoss);

  std::int32_t item = -1;
  if (const ovn::JsonElement* drop = flags->getMember("item_drop")) {
    const std::int64_t wide = drop->getInt64();
    // A value outside 32 bits, such as 3000000000, keeps -1 instead of being cut to another item's
    // id.
    if (wide >= INT32_MIN && wide <= INT32_MAX) item = static_cast<std::int32_t>(wide);
  }
  actor.setDropItemId(item);

  // Absent counts as true, so only a written value other than true removes the flag.
  if (flagOf(*flags, "enter_scene", true, &given)) {
    actor.addFlags3(kMemberEntersScene);
  } else {
    actor.removeFlags3(kMemberEntersScene);
  }
  // For other character ids both change flags are removed, whatever the data says.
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

}  // namespace vask
