/*
 * Keeps copies of install skills in a fixed array where id 0 marks a free entry, so a removal
 * leaves a gap and the other copies keep their index. addItems ties the two ways of storing
 * together: it tries mergeItem first and hands what is left over to addItem. Level limits are read
 * from installSkillData() on each call and are not kept in the entries.
 */
#include "game/ui/item_slot_table.h"

#include <limits>

#include "engine/app/message/message_send.h"
#include "engine/core/random.h"
#include "engine/online/steam_achievement.h"
#include "game/ui/install_skill_data.h"

namespace vask {

void ItemSlotTable::clear() {
  for (Entry& entry : entries) entry = Entry{};
}

void ItemSlotTable::removeItem(std::int32_t index) {
  if (index >= 0 && index < kSlotCount) entries[index] = Entry{};
}

// The test comes before the addition, so the counter never overflows: after the largest value, or
// from a negative restored one, it starts again at 1, and 0 is never given out.
std::int32_t ItemSlotTable::nextSerial() {
  serialCounter_ = serialCounter_ >= std::numeric_limits<std::int32_t>::max() || serialCounter_ < 0 ? 1
                                                                                                    : serialCounter_ + 1;
  return serialCounter_;
}

std::int32_t ItemSlotTable::addItem(std::int32_t id, std::int32_t level) {
  const InstallSkillData& data = installSkillData();
  if (!data.isInstallSkill(id)) return 0;
  Entry* empty = nullptr;
  for (Entry& entry : entries) {
    if (entry.id == 0) {
      empty = &entry;
      break;
    }
  }
  // Leaving here, before the random draw and nextSerial(), means that a failed add uses up
  // neither.
  if (!empty) return -1;
  const std::int32_t maxLevel = data.getMaxLevel(id);
  if (level < 0) level = ovn::randomInt(maxLevel);
  if (level > maxLevel) level = maxLevel;
  if (level < 0) level = 0;
  empty->id = id;
  empty->level = level;
  empty->serial = nextSerial();
  empty->flags = kFlagAdded;
  return 0;
}

std::int32_t ItemSlotTable::mergeItem(std::int32_t id, std::int32_t level) {
  if (id == 0) return -2;
  const InstallSkillData& data = installSkillData();
  const std::int32_t maxLevel = data.getMaxLevel(id);
  // A negative level (a random one for an add) would lower the copy.
  if (level < 0 || level >= maxLevel || data.isComposite(id)) return -1;
  for (Entry& entry : entries) {
    if (entry.id != id || (entry.flags & kFlagNoMerge) || entry.level >= maxLevel) continue;
    // With a maximum of 10, an entry at 8 and a level of 3 the sum is 12: the entry stops at 10
    // and 2 is returned. A sum of exactly 10 returns 0.
    const std::int64_t merged = static_cast<std::int64_t>(entry.level) + level + 1;
    entry.flags |= kFlagMerged;
    if (merged < maxLevel) {
      entry.level = static_cast<std::int32_t>(merged);
      return 0;
    }
    entry.level = maxLevel;
    if (auto* achievements = jux::userservice::SteamAchievement::getInstance()) {
      achievements->unlock(kAchievementMaxLevel);
    }
    return static_cast<std::int32_t>(merged - maxLevel);
  }
  return -1;
}

std::int32_t ItemSlotTable::addItems(const ovn::SimpleVector<Pair>& items) {
  const InstallSkillData& data = installSkillData();
  std::int32_t dropped = 0;
  for (const Pair& item : items) {
    // Only an install skill can be stored; anything else is no loss.
    if (!data.isInstallSkill(item.id)) continue;
    const std::int32_t merged = mergeItem(item.id, item.level);
    bool stored = merged >= 0;
    // An excess that finds no free entry counts as dropped, yet stored stays true from the merge,
    // so the message still goes out.
    if (merged == -1 || merged > 0) {
      if (addItem(item.id, merged == -1 ? item.level : merged) == 0) {
        stored = true;
      } else {
        ++dropped;
      }
    }
    if (stored) {
      message::sendMessageWithInt({1, kMessageAdded, -1}, message::ROUTE_LOCAL, false, item.id);
    }
  }
  return dropped;
}

std::int32_t ItemSlotTable::findLevel(std::int32_t id, bool belowMaxOnly) const {
  // Free entries have id 0 too, so without this test they would be taken for copies.
  if (id == 0) return -1;
  const std::int32_t maxLevel = belowMaxOnly ? installSkillData().getMaxLevel(id) : 0;
  for (const Entry& entry : entries) {
    if (entry.id != id) continue;
    if (!belowMaxOnly || entry.level < maxLevel) return entry.level;
  }
  return -1;
}

const ItemSlotTable::Entry& ItemSlotTable::entryAt(std::int32_t index) const {
  static const Entry kEmpty;
  return index >= 0 && index < kSlotCount ? entries[index] : kEmpty;
}

}  // namespace vask
