#pragma once
// MenuGalleryCharmSkillManager: the charm-skill gallery's entries, one per
// dress of the item database that the gallery lists, in the database's
// dress order. Unlisted dresses are left out, and so is a dress with a
// bond-level unlock that is the database's default dress (the first
// flagged one); a dress with a bond-level unlock is shown with the raised
// bounds (its instance's bonus bit), every other one with the normal ones.
//
// An entry holds its unlocked and new bytes (both 0 when built, set from
// the save's copy by loadFlags), the text of the dress's name, its
// category (the record's category value, 0-4) and a dress instance made by
// the item database.
//
// The flags are matched to the copy's dress entries by dress id, not by
// position: the copy lists every listed dress, the manager drops the
// default bond dress, so positions would hand the flags of one dress to
// the next. storeFlags only marks seen what was new in the copy and has
// lost its new byte here.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/core/simple_string_wide.h"
#include "engine/core/simple_vector.h"
#include "game/ui/install_skills.h"

namespace vask {

class MenuUserData;

class MenuGalleryCharmSkillManager {
public:
  // The category that stands for all of them.
  static constexpr std::int32_t kAllCategories = 5;

  struct Entry {
    std::uint8_t unlocked = 0;
    std::uint8_t isNew = 0;
    ovn::SimpleStringWide name;
    std::int32_t category = 0;
    DressInstance dress;
    std::uint8_t spare = 0;
  };

  // Empties the entries and makes them from the item database; without it
  // the list stays empty, a notice is added and the answer is false.
  bool build();
  // Builds on first use; true (a page without its database shows an empty
  // list).
  bool ensureBuilt();
  void loadFlags(const MenuUserData& snapshot);
  void storeFlags(MenuUserData& snapshot) const;
  // Nothing outside the entries.
  void clearNew(std::int32_t index);
  std::int32_t countInCategory(std::int32_t category) const;
  // The index of the n-th entry (from 0) of the category; n itself for
  // kAllCategories; -1 when there is none.
  std::int32_t entryIndexInCategory(std::int32_t category, std::int32_t n) const;

  bool isBuilt() const { return built_ != 0; }
  std::int32_t entryCount() const { return static_cast<std::int32_t>(entries_.count()); }
  const ovn::SimpleVector<Entry>& entries() const { return entries_; }
  // Null outside the entries.
  const Entry* entry(std::int32_t index) const;

private:
  ovn::SimpleVector<Entry> entries_;
  std::uint8_t built_ = 0;
};

}  // namespace vask
