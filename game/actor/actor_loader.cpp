/*
 * Turns a list of name ids into load and release calls on placed actors, then answers with one
 * message when the loading is over. A request marks each placement as load, release or leave
 * alone, carries out the releases before the loads, and becomes busy if an enemy actor was asked
 * to load. While busy, step drives the actors' loading each call until none reports loading.
 * setTables has to fill the placements first, because ids are matched against them.
 */
#include "game/actor/actor_loader.h"

#include "engine/app/message/message_send.h"
#include "engine/core/name_id.h"
#include "game/actor/actor_base.h"
#include "game/actor/actor_manager.h"
#include "game/actor/enemy_side.h"

namespace vask {

namespace {

constexpr std::int8_t kRelease = -1;
constexpr std::int8_t kLoad = 1;

// The mob named by the placement's name, or null.
ActorBase* placedMob(const ovn::SimpleString& name) {
  ActorManager* manager = ActorManager::getInstance();
  if (!manager || name.empty()) return nullptr;
  return manager->findActorByNameHash(ActorBase::kCategoryMob, ovn::crc32String(name.c_str()));
}

}  // namespace

void ActorLoader::setTables(const Placement* placements, std::uint32_t count, const char* const* names,
                            std::uint32_t nameCount) {
  placements_.clear();
  placementNames_.clear();
  if (!placements) count = 0;
  for (std::uint32_t i = 0; i < count; ++i) {
    placements_.push(placements[i]);
    // An entry is pushed for every placement, even without a name, so both lists and marks_ share
    // one index.
    placementNames_.push(ovn::SimpleString(names && i < nameCount && names[i] ? names[i] : ""));
  }
  marks_.clear();
  marks_.resize(count);
}

void ActorLoader::finish() {
  busy_ = 0;
  // Scope 0, the scope of the mission script's load request steps, which
  // wait for this answer.
  message::sendMessageData(message::MessageHeader{0x200, kMessageLoaded, 0}, message::ROUTE_LOCAL, false);
}

void ActorLoader::request(const std::int32_t* ids, std::uint32_t count, bool keepOthers, std::uint8_t loadHold) {
  if (!ids) count = 0;
  // These cases answer at once and touch no actor, so nothing is released either.
  if (!enemyManagerExists() || loadHold == 0 || count == 0) {
    finish();
    return;
  }
  const std::uint32_t placed = placements_.count();
  for (std::uint32_t p = 0; p < placed; ++p) {
    // Every mark is rewritten here, so nothing carries over from an earlier request.
    marks_[p] = !keepOthers && !isShadowChara(placements_[p].charaId()) ? kRelease : 0;
  }
  for (std::uint32_t i = 0; i < count; ++i) {
    const auto id = static_cast<std::uint32_t>(ids[i]);
    for (std::uint32_t p = 0; p < placed; ++p) {
      if (placements_[p].nameHash() != id) continue;
      if (!isShadowChara(placements_[p].charaId())) marks_[p] = kLoad;
      // An id marks the first placement that carries it, and the search ends there even if that
      // character is exempt.
      break;
    }
  }
  const std::int32_t enemies = enemyActorCount();
  for (std::uint32_t p = 0; p < placed; ++p) {
    if (marks_[p] != kLoad) continue;
    for (std::int32_t e = 0; e < enemies; ++e) {
      ActorBase* actor = enemyActorAt(e);
      // An actor whose resources are ready needs no load call. With all wanted actors ready, no
      // mark is left, nothing is asked and the answer goes out within the request.
      if (actor && actor->getNameHash() == placements_[p].nameHash() && actor->isResourceReady()) {
        marks_[p] = 0;
        break;
      }
    }
  }
  for (std::uint32_t p = 0; p < placed; ++p) {
    if (marks_[p] != kRelease) continue;
    bool matched = false;
    for (std::int32_t e = 0; e < enemies; ++e) {
      ActorBase* actor = enemyActorAt(e);
      if (!actor || actor->getNameHash() != placements_[p].nameHash()) continue;
      actor->releaseResources(false);
      matched = true;
    }
    // The mob is released only along with at least one enemy actor of the same placement.
    if (!matched) continue;
    if (ActorBase* mob = placedMob(placementNames_[p])) mob->releaseResources(false);
  }
  bool asked = false;
  for (std::uint32_t p = 0; p < placed; ++p) {
    if (marks_[p] != kLoad) continue;
    const std::uint32_t nameHash = placements_[p].nameHash();
    for (std::int32_t e = 0; e < enemies; ++e) {
      ActorBase* actor = enemyActorAt(e);
      if (!actor || actor->getNameHash() != nameHash) continue;
      actor->requestResources(nameHash);
      asked = true;
    }
    if (ActorBase* mob = placedMob(placementNames_[p])) mob->requestResources(nameHash);
  }
  if (asked) {
    busy_ = 1;
  } else {
    finish();
  }
}

void ActorLoader::step(float dt) {
  if (!busy_) return;
  bool mobLoading = false;
  if (ActorManager* manager = ActorManager::getInstance()) {
    const std::int32_t mobs = manager->getActorCount(ActorBase::kCategoryMob);
    for (std::int32_t i = 0; i < mobs; ++i) {
      ActorBase* mob = manager->getActor(ActorBase::kCategoryMob, i, true);
      if (!mob) continue;
      mob->stepResources();
      if (mob->isResourceLoading(dt)) {
        mobLoading = true;
        // Mobs after the first one still loading are not stepped in this call; they get their turn
        // once it is done. The enemies below are stepped regardless.
        break;
      }
    }
  }
  const std::int32_t enemies = enemyActorCount();
  for (std::int32_t e = 0; e < enemies; ++e) {
    ActorBase* actor = enemyActorAt(e);
    if (!actor) continue;
    actor->stepResources();
    // Leaving here keeps busy_ set, so the next call starts over from the first mob.
    if (actor->isResourceLoading(dt)) return;
  }
  if (mobLoading) return;
  finish();
}

}  // namespace vask
