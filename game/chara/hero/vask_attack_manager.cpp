/*
 * Turns position checks made once a frame into a short list of allied partners and reports each
 * change by message. The battle-start message sets running_; from then on execute runs
 * updatePartners, which first frees the entries of vanished heroes and then tests the heroes that
 * are present. Messages arrive through the subscription at onMessage, which also empties entries
 * on request and passes ally hits to the player's hero. Entries hold name hashes, not pointers,
 * and 0 marks a free one.
 */
#include "game/chara/hero/vask_attack_manager.h"

#include "engine/app/message/message_send.h"
#include "game/actor/actor_manager.h"
#include "game/chara/control/controller_base.h"
#include "game/chara/hero/hero.h"
#include "game/database/hero_db.h"
#include "game/stage/game_task.h"

namespace vask {
namespace {

constexpr std::int32_t kMessageCategory = 0x200;
constexpr std::int32_t kMasterKindA = 301;
constexpr std::int32_t kMasterKindB = 302;

void postName(std::int32_t code, std::uint32_t nameHash) {
  message::appendData data;
  data.pushId(nameHash);
  message::sendMessage(message::MessageHeader{kMessageCategory, code, -1}, message::ROUTE_LOCAL, false, data);
}

ActorBase* currentPlayer() {
  const GameTask* game = GameTask::getInstance();
  // The cast gives null for a missing player and for one that is no ActorBase, so callers need one
  // null test for all cases.
  return game ? dynamic_cast<ActorBase*>(game->getPlayer()) : nullptr;
}

// Heroes that are never partners: support heroes, heroes their support
// controller drives, masters and other camps.
bool isCandidate(const ActorBase& hero, const ActorBase& player) {
  // Compared by name hash, not by address, so another hero object with the player's hash is left
  // out too.
  if (hero.getNameHash() == player.getNameHash()) return false;
  if (hero.hasActorFlag(Hero::kActorSupport)) return false;
  const ControllerBase* controller = hero.getController();
  if (controller && controller->getKind() == CON_SUPPORT_HERO) return false;
  const std::int32_t kind = hero.getCharaId();
  if (kind == kMasterKindA || kind == kMasterKindB) return false;
  return hero.getTeam() == player.getTeam();
}

bool passesPartnerTest(const ActorBase& hero, const ActorBase& player) {
  return !hero.hasActorFlag(ActorBase::kActorDefeated) && hero.getAreaId() == player.getAreaId() &&
         hero.getTeam() == player.getTeam() && !hero.isSuspended() && hero.hasActorFlag(ActorBase::kActorPresent);
}

// The result must be compared with squared ranges only: an offset of 9, 0, 12 gives 81 + 144 =
// 225, exactly the default enter limit.
float distanceSq(const ovn::math::Vector4& a, const ovn::math::Vector4& b) {
  const float x = a.x - b.x;
  const float y = a.y - b.y;
  const float z = a.z - b.z;
  return x * x + y * y + z * z;
}

}  // namespace

VaskAttackManager::VaskAttackManager(ovn::TaskBase* parent)
    : InstanceTask(parent),
      subscription_(kCategoryMask, [this](const message::messageData& m) { onMessage(m.code, &m.data); }) {
  if (const HeroDB* db = HeroDB::getInstance()) {
    const float enter = db->heroTableInt(kCommonEnterRange);
    const float leave = db->heroTableInt(kCommonLeaveRange);
    enterRangeSq_ = enter * enter;
    leaveRangeSq_ = leave * leave;
  }
}

void VaskAttackManager::execute(float) {
  if (running_ == 1) updatePartners();
}

std::int32_t VaskAttackManager::entryOf(std::uint32_t nameHash) const {
  // Free entries hold 0, so a search for 0 would otherwise report the first free entry as a match.
  if (nameHash == 0) return -1;
  for (std::int32_t i = 0; i < kPartnerCount; ++i) {
    if (partners_[i] == nameHash) return i;
  }
  return -1;
}

bool VaskAttackManager::isPartner(const ActorBase* actor) const {
  if (!actor) return false;
  if (entryOf(actor->getNameHash()) >= 0) return true;
  // isCandidate keeps the player's hero out of the list, so it gets its own answer here: it counts
  // as a partner while at least one entry is taken.
  bool any = false;
  for (std::uint32_t id : partners_) any = any || id != 0;
  return any && actor == currentPlayer();
}

void VaskAttackManager::updatePartners() {
  const ActorBase* player = currentPlayer();
  const ActorManager* actors = ActorManager::getInstance();
  if (!player || !actors) return;
  // A partner whose hero has left the battle would hold its entry (and its
  // place on the panel) for good.
  for (std::uint32_t& id : partners_) {
    if (id == 0 || actors->findHeroByNameHash(id)) continue;
    // id is a reference into the array, so the hash is saved before the entry is cleared; the
    // message needs it.
    const std::uint32_t gone = id;
    id = 0;
    postName(kMessagePartnerRemoved, gone);
  }
  const std::int32_t count = actors->getActorCount(ActorBase::kCategoryHero);
  for (std::int32_t index = 0; index < count; ++index) {
    ovn::WeakHandle handle;
    actors->getActorHandle(handle, ActorBase::kCategoryHero, index);
    if (!handle.isAlive()) continue;
    const ActorBase* hero = handle.get<ActorBase>();
    if (!hero || !isCandidate(*hero, *player)) continue;
    const float d = distanceSq(player->getPosition(), hero->getPosition());
    const bool passes = passesPartnerTest(*hero, *player);
    const std::int32_t entry = entryOf(hero->getNameHash());
    // The gap between the limits stops a hero at the edge from being added and removed in turn.
    // With the defaults, a hero at distance 17 has d = 289: above 225 it cannot enter, below 400
    // it is not dropped.
    if (entry >= 0) {
      if (d >= leaveRangeSq_ || !passes) {
        partners_[entry] = 0;
        postName(kMessagePartnerRemoved, hero->getNameHash());
      }
    } else if (d <= enterRangeSq_ && passes) {
      // With all entries taken the loop ends without a write or a message, and the hero is tried
      // again on the next pass.
      for (std::uint32_t& id : partners_) {
        if (id != 0) continue;
        id = hero->getNameHash();
        postName(kMessagePartnerAdded, id);
        break;
      }
    }
  }
}

// running_ stays as it is, so the next updatePartners may add the same heroes again if they still
// stand within the enter range.
void VaskAttackManager::dropPartners() {
  const ActorManager* actors = ActorManager::getInstance();
  for (std::uint32_t& id : partners_) {
    // An entry whose hero is gone stays: nothing on the panel names it any
    // more, and its hero cannot be told apart from a new one of that name.
    if (id == 0 || !actors || !actors->findHeroByNameHash(id)) continue;
    const std::uint32_t dropped = id;
    id = 0;
    postName(kMessagePartnerRemoved, dropped);
  }
}

void VaskAttackManager::onMessage(std::int32_t code, const void* payload) {
  // The constructor's lambda passes the address of the message's own data, so payload is not null
  // here.
  const auto& data = *static_cast<const message::appendData*>(payload);
  switch (code) {
    case kMessageBattleStart:
      running_ = 1;
      break;
    case kMessageAllyHit: {
      auto* player = dynamic_cast<ActorMajor*>(currentPlayer());
      const std::uint32_t hero = message::intToId(data.intsA.at(0));
      // The player's own hero counted the hit already.
      if (player && hero != player->getNameHash()) player->countHit(0);
      break;
    }
    case kMessageDropPartners:
      dropPartners();
      break;
    default:
      break;
  }
}

}  // namespace vask
