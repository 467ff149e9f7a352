#pragma once
// TextRotationManager: named lists of text ids, each with the index of the
// text shown now, so that a caller can show the next line of a rotating set
// (hints, chatter lines shown one after another). A list is addressed by
// the name id (crc32String) of its name; the first list with a key is the
// one used. The event manager and the mission-script host own one each.
//
// Threads: the owner's.

#include <cstdint>

#include "engine/core/simple_vector.h"

namespace vask {

class TextRotationManager {
public:
  struct Entry {
    std::int32_t textId = 0;  // 0: nothing
    std::int32_t extra = 0;
  };

  bool find(std::int32_t key) const { return group(key) != nullptr; }
  // Appends a group even when one with the key exists (callers ask find).
  void addGroup(const char* name);
  // Nothing when no group has the key.
  void addEntry(std::int32_t key, std::int32_t textId, std::int32_t extra);
  // The next entry, back to the first after the last (an empty group stays
  // at 0).
  void next(std::int32_t key);
  // The entry shown now; the zero entry for an unknown key or an empty group.
  Entry current(std::int32_t key) const;
  // Every group goes.
  void clear() { groups_.clear(); }

private:
  struct Group {
    std::int32_t key = 0;
    ovn::SimpleVector<Entry> entries;
    std::int32_t index = 0;
  };
  const Group* group(std::int32_t key) const;
  Group* group(std::int32_t key) { return const_cast<Group*>(static_cast<const TextRotationManager*>(this)->group(key)); }

  ovn::SimpleVector<Group> groups_;
};

}  // namespace vask
