/*
 * Runs the life cycle of the effect slots: apply starts or changes a slot, update counts it down,
 * and expiry, clear and reduction all finish in endSlot. The slot record is brought to its new
 * state before the virtual hook runs, and the hook comes before the callback, so both see the slot
 * as already started or already ended. The hooks and callbacks look the owner up again through
 * liveOwner, so an owner lost between two steps is skipped.
 */
#include "game/chara/status/status_effect_block.h"

#include <cstring>

#include "engine/core/memory.h"
#include "engine/core/name_id.h"
#include "game/chara/status/chara_status.h"
#include "game/chara/status/status_effect_packets.h"
#include "game/net/event_packet_manager.h"
#include "game/ui/game_timers.h"

namespace vask {
namespace {

constexpr std::int32_t kAllMembers = 8;
constexpr std::int32_t kFirstInstance = 1;

// The name id of a request's name field, which need not be terminated
// within its 32 bytes; 0 for an empty name.
std::uint32_t nameIdOf(const char (&name)[32]) {
  const std::size_t length = strnlen(name, sizeof(name));
  return length ? ovn::crc32Buffer(name, length) : 0u;
}

}  // namespace

StatusEffectBlock::StatusEffectBlock(StatusEffectOwner* owner, SlotCallback onStart, SlotCallback onEnd)
    : onStart_(onStart), onEnd_(onEnd), ownerObject_(owner) {
  if (owner) owner_.assign(owner->getSelfHandle());
}

StatusEffectBlock::~StatusEffectBlock() { owner_.release(); }

void* StatusEffectBlock::operator new(std::size_t size) {
  return ovn::memory::allocateOrDie(size, 16, "ADDBUF", nullptr);
}

void StatusEffectBlock::operator delete(void* block) { ovn::memory::release(block); }

// ---- The slots' own acts -----------------------------------------------------------------------

void StatusEffectBlock::onSlotStarted(std::int32_t slot) {
  StatusEffectOwner* owner = liveOwner();
  if (!owner) return;
  const StatusEffectSlot& s = slots_[slot];
  // Slot 28, for example, uses kind 68. onSlotEnded must build the same kind and instance, or the
  // detach would not name this effect.
  owner->attachStatusEffect(slot + kEffectKindBase, s.effectA, s.nodeA, kFirstInstance);
  if (slot == kRegenerationSlot) {
    if (CharaStatus* status = owner->getStatus()) status->setHoldAtOne(true);
  }
}

void StatusEffectBlock::onSlotEnded(std::int32_t slot) {
  StatusEffectOwner* owner = liveOwner();
  if (!owner) return;
  if (slot == kRegenerationSlot) {
    if (CharaStatus* status = owner->getStatus()) status->setHoldAtOne(false);
  }
  owner->detachStatusEffect(slot + kEffectKindBase, kFirstInstance);
}

// Value 0 is a rate: 50 with a dt of 0.02 takes 1 point. A paused block passes a dt of 0, so
// nothing is taken.
void StatusEffectBlock::updateSlot(std::int32_t slot, float dt) {
  if (slot != kRegenerationSlot) return;
  StatusEffectOwner* owner = liveOwner();
  if (!owner || !owner->statusEffectOwnerInPlay()) return;
  // Leave-one: the drain never kills.
  if (CharaStatus* status = owner->getStatus()) status->applyDamage(dt * slots_[slot].values[0], CharaStatus::kHitLeaveOne);
}

// ---- Applying and ending -------------------------------------------------------------------------

bool StatusEffectBlock::apply(const StatusEffectRequest& request, std::uint32_t flags) {
  if (!valid(request.slot)) return false;
  // The request goes out before the local slot is looked at, so each peer decides from the state
  // of its own slot. Without a live owner no packet is sent, but the local slot still changes.
  if (flags & kBroadcast) {
    if (const StatusEffectOwner* owner = liveOwner()) {
      std::uint8_t packet[kStatusEffectStartPacketSize];
      writeStatusEffectStartPacket(packet, owner->getNetIndex(), request, flags & ~kBroadcast);
      EventPacketManager::send(kAllMembers, kEventTypeStatusEffectStart, sizeof(packet), packet);
    }
  }
  StatusEffectSlot& s = slots_[request.slot];
  if (s.active) {
    // When several flags are set, refresh wins over extend and extend over reduce. With none of
    // them, a running slot falls through to a fresh start and its start hooks run again.
    if (flags & kRefresh) {
      s.remaining = s.duration = request.duration;
      std::memcpy(s.values, request.values, sizeof(s.values));
      return false;
    }
    if (flags & kExtend) {
      s.remaining = GameTimer::advance(s.remaining, request.duration);
      s.duration += request.duration;
      // Extending adds to the values, so 0.2 extended by 0.1 gives 0.3, where a refresh would
      // leave 0.1.
      for (std::int32_t i = 0; i < kValueCount; ++i) s.values[i] += request.values[i];
      return false;
    }
    if (flags & kReduce) {
      reduceSlot(request.slot, request);
      return false;
    }
  } else if (flags & kReduce) {
    // Reducing an idle slot must stop here, or the code below would start the very effect that was
    // to be weakened.
    return false;
  }
  startSlot(request.slot, request, flags);
  onSlotStarted(request.slot);
  if (onStart_) {
    if (StatusEffectOwner* owner = liveOwner()) onStart_(request.slot, owner);
  }
  return true;
}

void StatusEffectBlock::startSlot(std::int32_t slot, const StatusEffectRequest& request, std::uint32_t flags) {
  StatusEffectSlot& s = slots_[slot];
  s.applyFlags = flags;
  s.active = 1;
  s.nodeA = 0;
  s.effectA = 0;
  s.nodeB = 0;
  s.effectB = 0;
  s.sourceValue = request.sourceValue;
  s.requestTag = request.tag;
  s.stateByte = 0;
  // A node is taken over only together with a name; without one, both node and effect stay 0
  // whatever node the request carries.
  if (const std::uint32_t id = nameIdOf(request.effectNameA)) {
    s.effectA = id;
    s.nodeA = request.nodeA;
  }
  if (const std::uint32_t id = nameIdOf(request.effectNameB)) {
    s.effectB = id;
    s.nodeB = request.nodeB;
  }
  s.remaining = s.duration = request.duration;
  std::memcpy(s.values, request.values, sizeof(s.values));
}

void StatusEffectBlock::reduceSlot(std::int32_t slot, const StatusEffectRequest& request) {
  StatusEffectSlot& s = slots_[slot];
  s.remaining = GameTimer::remainingAfter(s.remaining, request.duration);
  s.duration -= request.duration;
  // Either time running out ends the slot. One with a duration of 0 also ends here when reduced by
  // 0 or more seconds, since its duration is still not above 0.
  if (s.remaining <= 0.0f || s.duration <= 0.0f) {
    endSlot(slot, true);
    return;
  }
  for (std::int32_t i = 0; i < kValueCount; ++i) {
    s.values[i] -= request.values[i];
    // A value taken to nothing ends the slot at the next update.
    if (request.values[i] > 0.0f && s.values[i] <= 0.0f) {
      s.values[i] = 0.0f;
      s.remaining = 0.001f;
    }
  }
}

bool StatusEffectBlock::applySimple(std::int32_t slot, float duration, const float* twoValues,
                                    const char* effectNameA, std::int32_t nodeA, std::uint32_t flags) {
  StatusEffectRequest request;
  request.slot = slot;
  request.duration = duration;
  if (twoValues) {
    request.values[0] = twoValues[0];
    request.values[1] = twoValues[1];
  }
  // Copies at most 31 bytes; the request's zeroed array supplies the terminator.
  if (effectNameA) std::strncpy(request.effectNameA, effectNameA, sizeof(request.effectNameA) - 1);
  request.nodeA = nodeA;
  request.nodeB = -1;
  return apply(request, flags);
}

void StatusEffectBlock::endSlot(std::int32_t slot, bool withCallback) {
  StatusEffectSlot& s = slots_[slot];
  // The marks are set before the hooks, so an end callback that applies the same slot again finds
  // it idle and gets a fresh start. Values and effect ids are left in place for the hooks to read.
  s.endedThisFrame = 1;
  s.remaining = 0.0f;
  s.active = 0;
  onSlotEnded(slot);
  if (withCallback && onEnd_) {
    if (StatusEffectOwner* owner = liveOwner()) onEnd_(slot, owner);
  }
}

void StatusEffectBlock::clear(std::int32_t slot, bool toPeers) {
  // Also refuses slots outside the range, so a packet goes out only for a slot that is running
  // here.
  if (!isActive(slot)) return;
  if (toPeers) {
    if (const StatusEffectOwner* owner = liveOwner()) {
      std::uint8_t packet[kStatusEffectEndPacketSize];
      writeStatusEffectEndPacket(packet, owner->getNetIndex(), slot);
      EventPacketManager::send(kAllMembers, kEventTypeStatusEffectEnd, sizeof(packet), packet);
    }
  }
  endSlot(slot, true);
}

void StatusEffectBlock::endAll() {
  for (std::int32_t slot = 0; slot < kSlotCount; ++slot) clear(slot, false);
}

void StatusEffectBlock::resetAll() {
  for (StatusEffectSlot& s : slots_) s = StatusEffectSlot{};
}

void StatusEffectBlock::update(float dt) {
  // The loop below still runs while paused: end marks are cleared and running slots get their
  // updateSlot call, with no time passing.
  if (paused_) dt = 0.0f;
  StatusEffectOwner* owner = liveOwner();
  if (!owner) {
    // The owner has gone: every slot ends, without the end callback.
    for (std::int32_t slot = 0; slot < kSlotCount; ++slot) {
      if (slots_[slot].active) endSlot(slot, false);
    }
    return;
  }
  owner->showAddedEffects();
  for (std::int32_t slot = 0; slot < kSlotCount; ++slot) {
    StatusEffectSlot& s = slots_[slot];
    // Cleared before the countdown, so a mark set by an expiry below, or by a clear between two
    // updates, lasts until the next update.
    s.endedThisFrame = 0;
    if (!s.active) continue;
    if (s.remaining > 0.0f) {
      s.remaining = GameTimer::remainingAfter(s.remaining, dt);
      if (s.remaining <= 0.0f) {
        endSlot(slot, true);
        // An expired slot gets no updateSlot call for its last, partial step.
        continue;
      }
    }
    updateSlot(slot, dt);
  }
}

}  // namespace vask
