#pragma once
// MenuGalleryInstallSkillManager: the install-skill gallery's entries, one
// per install skill of the item database that is not unlisted, in the
// database's order: the skill id, its group (the item database's skill
// group, 0-3) and its unlocked and new bytes (0 when built, set from the
// save's copy by loadFlags, matched by skill id as the charm-skill
// gallery's are). storeFlags only marks seen what was new in the copy and
// has lost its new byte here.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/core/simple_vector.h"

namespace vask {

class MenuUserData;

class MenuGalleryInstallSkillManager {
public:
  // The group that stands for all of them.
  static constexpr std::int32_t kAllGroups = 4;

  struct Entry {
    std::uint8_t unlocked = 0;
    std::uint8_t isNew = 0;
    std::int32_t skillId = 0;
    std::int32_t group = 0;
  };

  // Empties the entries and makes them from the item database; without it
  // the list stays empty, a notice is added and the answer is false.
  bool build();
  // Builds on first use; true.
  bool ensureBuilt();
  void loadFlags(const MenuUserData& snapshot);
  void storeFlags(MenuUserData& snapshot) const;
  // Nothing outside the entries.
  void clearNew(std::int32_t index);
  std::int32_t countInGroup(std::int32_t group) const;
  // The skill id of the n-th entry of the group (of entry n for
  // kAllGroups); -1 when there is none.
  std::int32_t idInGroup(std::int32_t group, std::int32_t n) const;
  // The index of the n-th entry of the group; n for kAllGroups; -1 when
  // there is none.
  std::int32_t entryIndexInGroup(std::int32_t group, std::int32_t n) const;

  bool isBuilt() const { return built_ != 0; }
  std::int32_t entryCount() const { return static_cast<std::int32_t>(entries_.count()); }
  // Null outside the entries.
  const Entry* entry(std::int32_t index) const;

private:
  ovn::SimpleVector<Entry> entries_;
  std::uint8_t built_ = 0;
};

}  // namespace vask
