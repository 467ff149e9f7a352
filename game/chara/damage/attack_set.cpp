#include "game/chara/damage/attack_set.h"

#include "engine/core/name_id.h"

namespace vask {

bool parseAttackFlag(std::uint32_t nameId, std::uint32_t& flags) {
  struct Row {
    const char* text;
    std::uint32_t bit;
  };
  static constexpr Row kRows[] = {
      {"IGNORE_GUARD", 0x1},        {"IGNORE_DEAD_VANISH", 0x2}, {"GUARD_BREAK", 0x4},
      {"ENABLE_CANCEL_GUARD", 0x8}, {"IGNORE_KNOCKBACK", 0x10},  {"IGNORE_PASSIVE", 0x20},
      {"IGNORE_REPELL", 0x40},      {"KIYURA_SP", 0x200000},     {"KAVERNE_MANEUVER", 0x4000},
      {"RUSH_FINISH", 0x4000000},   {"SHOT_ROTATION_NODE_FORCE", 0x40000000},
  };
  for (const Row& row : kRows) {
    if (ovn::crc32String(row.text) == nameId) {
      flags |= row.bit;
      return true;
    }
  }
  return false;
}

AttackList::AttackList(const CollisionOwnerRef* owner) : owner_(owner) { entries_.reserve(16); }

std::int32_t AttackList::addAttack(const AttackRequest& request) {
  // Until the per-frame hit test purges ended attacks, a new one does: the
  // list holds no more than the live attacks and those ended since.
  purge();
  AttackEntry entry;
  entry.shapeId = nextId_;
  nextId_ = nextId_ == INT32_MAX ? 0 : nextId_ + 1;
  entry.sourceId = request.sourceId;
  entry.slot = request.slot;
  entry.radius = request.radius;
  entry.flatRatio = request.flatRatio;
  entry.reactionId = request.reactionId;
  entry.attribute = request.attribute;
  entry.attackFlags = request.attackFlags;
  entry.hitSerial = request.hitSerial;
  entry.attackerId = request.attackerId;
  lastRadius_ = request.radius;
  entries_.push(entry);
  return entry.shapeId;
}

void AttackList::remove(std::int32_t shapeId) {
  if (shapeId < 0) return;
  for (AttackEntry& e : entries_) {
    if (e.shapeId == shapeId) {
      e.removeFlag = 1;
      return;
    }
  }
}

void AttackList::purge() {
  for (std::uint32_t i = entries_.count(); i-- > 0;) {
    if (entries_[i].removeFlag) entries_.eraseAt(i);
  }
}

bool AttackList::contains(std::int32_t shapeId) const {
  for (const AttackEntry& e : entries_) {
    if (e.shapeId == shapeId) return !e.removeFlag;
  }
  return false;
}

const AttackEntry* AttackList::findBySerial(std::uint32_t hitSerial) const {
  for (const AttackEntry& e : entries_) {
    if (e.hitSerial == hitSerial) return &e;
  }
  return nullptr;
}

std::int32_t AttackSet::startAttack(const AttackRequest& request, bool /*local*/) {
  if (request.slot < 0 || request.slot >= kSlotCount) return -1;
  AttackSlot& s = slots_[request.slot];
  list_.remove(s.attackId);
  s.elapsed = 0.0f;
  s.attackId = list_.addAttack(request);
  return s.attackId;
}

void AttackSet::endAttack(std::int32_t slot, bool /*sendEnd*/) {
  if (slot < 0 || slot >= kSlotCount || slots_[slot].attackId < 0) return;
  list_.remove(slots_[slot].attackId);
  slots_[slot] = AttackSlot{};
}

void AttackSet::endAll(std::int32_t count) {
  for (std::int32_t i = 0; i < slotCount(count); ++i) {
    if (slots_[i].attackId >= 0) list_.remove(slots_[i].attackId);
    slots_[i] = AttackSlot{};
  }
}

void AttackSet::resetSlots(std::int32_t count) {
  for (std::int32_t i = 0; i < slotCount(count); ++i) slots_[i] = AttackSlot{};
}

void AttackSet::update(float dt) {
  for (AttackSlot& s : slots_) {
    if (s.attackId >= 0) s.elapsed += dt;
  }
}

}  // namespace vask
