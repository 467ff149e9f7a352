/*
 * Keeps groups of text entries, each with its own position, and finds them by a linear search on
 * the CRC of the group's name. A group has to be added before its entries, since an entry for an
 * unknown key is dropped.
 */
#include "game/rules/values/text_rotation_manager.h"

#include "engine/core/name_id.h"

namespace vask {

const TextRotationManager::Group* TextRotationManager::group(std::int32_t key) const {
  for (const Group& candidate : groups_) {
    if (candidate.key == key) return &candidate;
  }
  return nullptr;
}

void TextRotationManager::addGroup(const char* name) {
  Group fresh;
  fresh.key = static_cast<std::int32_t>(ovn::crc32String(name ? name : ""));
  groups_.push(fresh);
}

void TextRotationManager::addEntry(std::int32_t key, std::int32_t textId, std::int32_t extra) {
  if (Group* found = group(key)) found->entries.push(Entry{textId, extra});
}

void TextRotationManager::next(std::int32_t key) {
  Group* found = group(key);
  if (!found) return;
  ++found->index;
  // With three entries the index goes 0, 1, 2, then 3 is out of range and becomes 0.
  if (found->index < 0 || static_cast<std::uint32_t>(found->index) >= found->entries.count()) found->index = 0;
}

TextRotationManager::Entry TextRotationManager::current(std::int32_t key) const {
  const Group* found = group(key);
  if (!found || found->index < 0 || static_cast<std::uint32_t>(found->index) >= found->entries.count()) return Entry{};
  return found->entries[static_cast<std::uint32_t>(found->index)];
}

}  // namespace vask
