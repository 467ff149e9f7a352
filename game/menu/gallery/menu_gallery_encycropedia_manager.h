#pragma once
// MenuGalleryEncycropediaManager: the terms of the gallery's encyclopedia
// table (the gallery database's items, in table order), built once. A
// term: its two text keys (the name's and the explanation's), its
// character (-1 for a term of no character), its name (the unprocessed
// text, tags kept, so a ruby tag reaches the panel) and its explanation
// (the processed text), and its unlocked and new bytes, which loadFlags
// takes from the main menu's copy of the save data by position.
//
// storeFlags gives back only the step from new to seen: a position whose
// copy is new and whose term's new mark was cleared becomes seen. Nothing
// else of the copy is written.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/core/simple_string.h"
#include "engine/core/simple_string_wide.h"
#include "engine/core/simple_vector.h"
#include "game/basecamp/data/basecamp_data.h"

namespace vask {

class MenuGalleryEncycropediaManager {
public:
  struct Term {
    std::int32_t unusedA = -1;
    std::int32_t unusedB = 0;
    std::uint8_t unlocked = 0;
    std::uint8_t isNew = 0;
    ovn::SimpleString key;
    ovn::SimpleString secondKey;
    std::int32_t charaId = -1;
    ovn::SimpleStringWide name;
    ovn::SimpleStringWide explanation;
  };
  using Flags = ovn::SimpleVector<MenuUserData::StateEntry>;

  // Empties the list and makes one term per row; nothing without the
  // gallery database (the list stays empty).
  void build();
  // Builds on first use; true.
  bool ensureBuilt();
  // Term j takes entry j of the copy, for j below both counts; terms past
  // the copy keep their bytes.
  void loadFlags(const Flags& flags);
  void storeFlags(Flags& flags) const;
  void clearNew(std::int32_t index);

  std::int32_t termCount() const { return static_cast<std::int32_t>(terms_.count()); }
  // Null outside the list.
  const Term* term(std::int32_t index) const;
  bool isBuilt() const { return built_ != 0; }

private:
  ovn::SimpleVector<Term> terms_;
  std::uint8_t built_ = 0;
};

}  // namespace vask
