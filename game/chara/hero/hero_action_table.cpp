/*
 * Holds the run-time state of a hero's skill slots and skill chain. Filling a slot looks up the
 * skill's record for its cool-down value, startCooldown loads that value into the slot, and step
 * counts it down until isSkillReady accepts the slot. Commands reach slots through commandSlot,
 * which the readiness test and the current-slot queries share. The chain runs beside this with its
 * own level, kind and hit count, and step only reports that it should end, leaving its state
 * untouched.
 */
#include "game/chara/hero/hero_action_table.h"

#include <algorithm>
#include <cstring>

#include "engine/app/message/message_send.h"
#include "game/chara/hero/hero.h"
#include "game/database/hero_db.h"
#include "game/database/hero_skill_levels.h"
#include "game/ui/game_timers.h"

namespace vask {
namespace {

constexpr std::uint32_t kCooldownOffset = 48;
constexpr std::uint32_t kFloatOffset = 96;

// Copies the bytes because the record pointer promises no alignment for an int32. The record must
// not be null.
std::int32_t readI32(const std::uint8_t* record, std::uint32_t offset) {
  std::int32_t value = 0;
  std::memcpy(&value, record + offset, sizeof(value));
  return value;
}

// Gives 0 for an empty slot or an id without a record, so startCooldown leaves such a skill ready
// at once.
std::int32_t cooldownOf(std::int32_t skillId) {
  const std::uint8_t* record = skillId != 0 ? findHeroRecord(skillId) : nullptr;
  return record ? readI32(record, kCooldownOffset) : 0;
}

}  // namespace

void HeroActionTable::setSkills(const std::int32_t (&skills)[kSlotCount], std::int32_t charaId) {
  for (std::int32_t i = 0; i < kSlotCount; ++i) setSkillSlot(i, skills[i]);
  message::appendData data;
  data.pushId(nameKey_);
  data.intsB.push(charaId);
  for (const std::int32_t skill : skills) data.intsB.push(skill);
  message::sendMessageCopy({0x800, kMessageSkillsSet, -1}, data);
}

std::int32_t HeroActionTable::setSkillSlot(std::int32_t slot, std::int32_t skillId) {
  if (!valid(slot)) return 0;
  // Overwrites the whole slot, so a cool-down still running there is dropped, even when the same
  // skill is set again.
  slots_[slot] = {skillId, cooldownOf(skillId), 0.0f};
  return slots_[slot].cooldownTime;
}

void HeroActionTable::startCooldown(std::int32_t slot) {
  if (!valid(slot)) return;
  slots_[slot].cooldownLeft = static_cast<float>(cooldownOf(slots_[slot].skillId));
}

void HeroActionTable::resetCooldowns() {
  for (SkillSlot& slot : slots_) {
    if (slot.skillId != 0) slot.cooldownLeft = 0.0f;
  }
}

bool HeroActionTable::isSkillReady(std::int32_t command, bool needEnabled) const {
  if (needEnabled && !skillsEnabled_) return false;
  const std::int32_t slot = commandSlot(command);
  if (slot < 0 || slots_[slot].skillId == 0) return false;
  return slots_[slot].cooldownLeft <= 0.0f;
}

std::int32_t HeroActionTable::getSlotLevelValue(std::int32_t slot, std::int32_t table, std::int32_t level) const {
  return valid(slot) ? skillLevelValue(slots_[slot].skillId, table, level) : 0;
}

std::int32_t HeroActionTable::skillLevelValue(std::int32_t skillId, std::int32_t table, std::int32_t level) {
  return heroSkillLevelValue(skillId, table, level);
}

float HeroActionTable::getSlotFloat(std::int32_t slot, std::int32_t index) const {
  if (!valid(slot) || index < 0 || index >= kFloatCount) return 0.0f;
  const std::uint8_t* record = slots_[slot].skillId != 0 ? findHeroRecord(slots_[slot].skillId) : nullptr;
  if (!record) return 0.0f;
  float value = 0.0f;
  // Index 3 reads the four bytes from 96 + 12 = 108.
  std::memcpy(&value, record + kFloatOffset + 4u * static_cast<std::uint32_t>(index), sizeof(value));
  return value;
}

std::int32_t HeroActionTable::commandSlot(std::int32_t command) {
  // Bits above the low 12 are ignored: 0x1019 gives 0x19 = 25, hence slot 1, while 28 gives -1.
  const std::int32_t low = command & 0xfff;
  return low >= kFirstSkillCommand && low < kFirstSkillCommand + kSlotCount ? low - kFirstSkillCommand : -1;
}

std::int32_t HeroActionTable::currentSkill() const {
  const std::int32_t slot = currentSlot();
  return slot >= 0 ? slots_[slot].skillId : -1;
}

std::int32_t HeroActionTable::continueChain(std::int32_t kind, bool hold) {
  chainKind_ = static_cast<std::uint8_t>(kind);
  chainHold_ = hold ? 1 : 0;
  if (chainActive_) {
    chainLevel_ = std::min(chainLevel_ + 1, chainMax_);
    return 3;
  }
  chainActive_ = 1;
  chainHits_ = 0;
  // Builds on the stored level, which endChain and clearChain leave at 0, so the next chain starts
  // at level 1.
  ++chainLevel_;
  return 1;
}

void HeroActionTable::setChain(std::int32_t level, std::int32_t kind, std::int32_t hits) {
  chainActive_ = 1;
  chainLevel_ = level;
  chainKind_ = static_cast<std::uint8_t>(kind);
  chainHits_ = hits;
}

// Kind and hits survive here, so the hit count can still be read until the next chain starts;
// clearChain wipes them too.
void HeroActionTable::endChain() {
  chainActive_ = 0;
  chainLevel_ = 0;
}

void HeroActionTable::clearChain() {
  chainLevel_ = 0;
  chainKind_ = 0;
  chainActive_ = 0;
  chainHits_ = 0;
}

void HeroActionTable::addChainHits(std::int32_t n) {
  // Adds in 64 bits, since a full count plus a large n would overflow 32 bits before the clamp. A
  // negative n stops at 0.
  const std::int64_t sum = static_cast<std::int64_t>(chainHits_) + n;
  chainHits_ = static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, 0, kChainHitsCap));
}

bool HeroActionTable::step(const Hero& hero, bool skipCurrent, bool statusTimerRunning, float dt) {
  if (dt > 0.0f) {
    // -1 matches no index, so every slot may run.
    const std::int32_t current = skipCurrent ? currentSlot() : -1;
    for (std::int32_t i = 0; i < kSlotCount; ++i) {
      SkillSlot& slot = slots_[i];
      if (slot.skillId == 0 || slot.cooldownLeft <= 0.0f || i == current) continue;
      slot.cooldownLeft = std::max(GameTimer::remainingAfter(slot.cooldownLeft, dt * hero.dashFactor()), 0.0f);
    }
  }
  return chainActive_ && !chainHold_ && !statusTimerRunning;
}

}  // namespace vask
