#pragma once
// How a sync record from a peer reaches its actor: the applier the network
// task's record queue (SyncStateQueue) calls on the task thread. The actor
// is the one the record's network index names (NetMatching); without a
// match, or once that actor is gone, the record is dropped.
//
// A transform record applies only at its exact size, a state record only
// when it holds the whole motion record; a status record goes to the
// actor's reader with its length, which refuses what does not hold.
//
// Threads: the main task thread.

#include <cstdint>

namespace vask {

void applySyncRecord(std::int32_t netIndex, std::int32_t block, const std::uint8_t* record, std::uint32_t length);

// How a network object's sending block is filled: the actor (its ActorBase
// address, alive while it runs) writes its transform, motion or status
// record into the block (NetObject::setSyncWriter).
void writeSyncRecord(void* actor, std::int32_t block, std::uint8_t* record);

// A network enemy's motion event (event packet 47 whose first byte, the
// network index, is 16 or more) from member sender: applied only at its
// exact length, only when the sender hosts the session (the host drives
// the network enemies, the other members show them) and only by the enemy
// registered under that index (OnlineEnemyTable); false when nothing took
// it.
bool applyEnemyMotionEvent(std::int32_t sender, const void* payload, std::uint32_t length);

}  // namespace vask
