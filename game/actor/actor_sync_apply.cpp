/*
 * Carries sync data between raw byte records and actors in both directions. Incoming bytes reach
 * an actor's reader only after the pointers and the actor lookup have passed, and their length is
 * either tested here or handed on to the reader. The outgoing writer gets no length, so its caller
 * must supply a block large enough for the record kind it names.
 */
#include "game/actor/actor_sync_apply.h"

#include "engine/online/matching.h"
#include "game/actor/actor_base.h"
#include "game/net/actor_motion_packet.h"
#include "game/net/net_matching.h"
#include "game/net/online_enemy_table.h"
#include "game/net/sync_state_queue.h"

namespace vask {

void applySyncRecord(std::int32_t netIndex, std::int32_t block, const std::uint8_t* record, std::uint32_t length) {
  const NetMatching* matching = NetMatching::getInstance();
  if (!matching || !record) return;
  // The handle is looked up afresh for each record and tested before use, so no actor pointer is
  // kept between calls.
  const ovn::WeakHandle handle = matching->netActor(netIndex);
  auto* actor = handle.isAlive() ? handle.get<ActorBase>() : nullptr;
  if (!actor) return;
  switch (block) {
    case SyncStateQueue::kTransform:
      if (length == ActorBase::kSyncTransformSize) actor->readSyncTransform(record);
      break;
    case SyncStateQueue::kState:
      if (length >= ActorBase::kSyncMotionSize) actor->readSyncMotion(record);
      break;
    case SyncStateQueue::kStatus:
      actor->readSyncStatus(record, length);
      break;
    default:
      break;
  }
}

void writeSyncRecord(void* object, std::int32_t block, std::uint8_t* record) {
  // A cast from void* checks and adjusts nothing, so callers must pass the ActorBase address
  // itself, not that of a derived object.
  auto* actor = static_cast<ActorBase*>(object);
  if (!actor || !record) return;
  switch (block) {
    case SyncStateQueue::kTransform: actor->writeSyncTransform(record); break;
    case SyncStateQueue::kState: actor->writeSyncMotion(record); break;
    case SyncStateQueue::kStatus: actor->writeSyncStatus(record); break;
    default: break;
  }
}

bool applyEnemyMotionEvent(std::int32_t sender, const void* payload, std::uint32_t length) {
  const ovn::Matching* session = ovn::Matching::getInstance();
  if (!payload || length != kPartsMotionRecordSize || !session || !session->isHostIndex(sender)) return false;
  const auto* event = static_cast<const std::uint8_t*>(payload);
  ActorBase* enemy = OnlineEnemyTable::find(event[0]);
  return enemy && enemy->readSyncMotionB(event);
}

}  // namespace vask
