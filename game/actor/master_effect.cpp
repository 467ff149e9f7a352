/*
 * Keeps a set of stage area ids from gadget messages and turns it, once per frame, into a battle
 * flag in the master's wait work record. handleMessage only edits areas_; postExecute reads the
 * set later, so a message shows its effect at the next post-execute step. The marker effect is
 * asked for again or removed on each pass that finds the actor manager, so no shown or hidden
 * state is kept here.
 */
#include "game/actor/master_effect.h"

#include "engine/core/name_id.h"
#include "game/actor/actor_add_effect.h"
#include "game/actor/actor_base.h"
#include "game/actor/actor_manager.h"
#include "game/actor/state_base.h"

namespace vask {

namespace {

bool isDefeatedOrSuspended(const ActorBase& actor) {
  return actor.hasActorFlag(ActorBase::kActorDefeated) || actor.isSuspended();
}

// Alive, not suspended, controllable and active, and no end of battle.
bool isMasterInPlay(const ActorBase* master, const ActorManager& manager) {
  return master && !isDefeatedOrSuspended(*master) && master->hasActorFlag(ActorBase::kActorControllable) &&
         master->hasActorFlag(ActorBase::kActorActive) && manager.getEndOfBattleSwitch() == 0;
}

}  // namespace

masterEffect::masterEffect(ovn::TaskBase* parent)
    : InstanceTask(parent),
      subscription_(kCategoryMask, [this](const message::messageData& message) { handleMessage(message); }) {}

masterEffect::~masterEffect() { areas_.clear(); }

bool masterEffect::isListed(std::int32_t areaId) const {
  for (const std::int32_t listed : areas_) {
    if (listed == areaId) return true;
  }
  return false;
}

void masterEffect::handleMessage(const message::messageData& message) {
  if (message.code != kMessageGadgetArea) return;
  const std::int32_t operation = message.data.intsA.at(0);
  const std::int32_t areaId = message.data.intsA.at(1);
  if (operation == kOperationAdd) {
    // A repeated add leaves no second entry, so one remove undoes any number of adds: operations
    // 7, 7, 8 for one area leave it unlisted.
    if (!isListed(areaId)) areas_.push(areaId);
  } else if (operation == kOperationRemove) {
    for (std::uint32_t i = 0; i < areas_.count(); ++i) {
      if (areas_[i] == areaId) {
        areas_.eraseAt(i);
        break;
      }
    }
  }
}

void masterEffect::postExecute(float) {
  ActorManager* manager = ActorManager::getInstance();
  if (!manager) return;
  ActorBase* master = manager->findMasterHero();
  const ActorBase* player = manager->getPlayerActor(false);
  // isMasterInPlay also rejects a null master, so the block may dereference it.
  if (player && !isDefeatedOrSuspended(*player) && isMasterInPlay(master, *manager)) {
    const bool listed = isListed(master->getAreaId());
    StateBase* wait = master->findState(kWaitStateId);
    if (auto* work = wait ? static_cast<MasterWaitWork*>(wait->getWork()) : nullptr) {
      // Compared before the overwrite, since the old flag is what reveals a change.
      if (work->battle != listed) work->oneShot = true;
      work->battle = listed;
    }
    if (master->getAreaId() == player->getAreaId()) {
      if (ActorAddEffect* effects = ActorAddEffect::getInstance()) {
        // One entry per (actor, kind): asking every frame keeps one marker.
        AddEffectRequest request;
        request.kind = kMarkerKind;
        request.actor = master;
        request.entryFlags = ActorAddEffect::kCounted;
        request.effectId = ovn::crc32String(kMarkerEffect);
        request.partId = -1;
        effects->add(request);
      }
      return;
    }
  }
  // Also reached when both are in play but in different areas. The return above keeps this from
  // removing a marker just asked for.
  if (ActorAddEffect* effects = ActorAddEffect::getInstance()) effects->removeKind(kMarkerKind, false);
}

}  // namespace vask
